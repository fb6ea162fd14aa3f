# bench/run listbox: filling a list box with 100,000 entries, against appending to a vector.
if(TARGET win)
    add_executable(listbox_bench ${CMAKE_CURRENT_LIST_DIR}/listbox_bench.cpp)
    target_link_libraries(listbox_bench PRIVATE win)
endif()
