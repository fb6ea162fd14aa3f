# bench/run phoneta: the recorder's own dialog and devices, driven as in its tests.
if(TARGET phoneta_core)
    add_executable(phoneta_bench ${CMAKE_CURRENT_LIST_DIR}/phoneta_bench.cpp)
    target_include_directories(phoneta_bench PRIVATE ${CMAKE_SOURCE_DIR}/recorder/tests)
    target_link_libraries(phoneta_bench PRIVATE phoneta_core win_testing)
endif()
