# bench/run tavlix-copy: the browser's file copy and tree routines beside cp, cp -r and rm -rf.
if(TARGET tavlix_core)
    add_executable(tavlix_copy_bench ${CMAKE_CURRENT_LIST_DIR}/tavlix_copy_bench.cpp)
    target_link_libraries(tavlix_copy_bench PRIVATE tavlix_core win_testing testkit)

    # The tool answers the message box of a failed copy and ends instead of waiting.
    suite_script_test(tavlix_copy_bench_failures LABEL e2e
        COMMAND ${CMAKE_CURRENT_LIST_DIR}/tests/tavlix_copy_bench_test.sh
                $<TARGET_FILE:tavlix_copy_bench>)
endif()
