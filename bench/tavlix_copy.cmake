# bench/run tavlix-copy: the browser's file copy and tree routines beside cp, cp -r and rm -rf.
if(TARGET tavlix_core)
    add_executable(tavlix_copy_bench ${CMAKE_CURRENT_LIST_DIR}/tavlix_copy_bench.cpp)
    target_link_libraries(tavlix_copy_bench PRIVATE tavlix_core testkit)
endif()
