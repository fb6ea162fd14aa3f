# bench/run tavlix: the browser's RefreshAll over a deep path, beside ls -lU of its directories.
if(TARGET tavlix_core)
    add_executable(tavlix_bench ${CMAKE_CURRENT_LIST_DIR}/tavlix_bench.cpp)
    target_link_libraries(tavlix_bench PRIVATE tavlix_core win_testing dos testkit)
endif()
