# console_textout: the run-time text output of the console programs (counters).
add_library(console_textout STATIC ${CMAKE_CURRENT_LIST_DIR}/textout.cpp)
target_include_directories(console_textout PUBLIC ${CMAKE_SOURCE_DIR})

suite_gtest(textout_test LABEL unit
    SOURCES tests/textout_test.cpp
    LIBS console_textout)

# Runs the built console programs through pipes for their end-to-end tests.
add_library(console_program_runner STATIC ${CMAKE_CURRENT_LIST_DIR}/tests/console_program_runner.cpp)
target_include_directories(console_program_runner PUBLIC ${CMAKE_CURRENT_LIST_DIR}/tests)
