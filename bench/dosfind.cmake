# The directory search of the DOS layer, timed by bench/dosfind.sh beside ls -lU.
if(TARGET dos AND EXISTS ${CMAKE_CURRENT_LIST_DIR}/dosfind_bench.cpp)
    add_executable(dosfind_bench ${CMAKE_CURRENT_LIST_DIR}/dosfind_bench.cpp)
    target_link_libraries(dosfind_bench PRIVATE dos testkit)
endif()
