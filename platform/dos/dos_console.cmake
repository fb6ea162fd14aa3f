# dos_console: the DOS console handles (write, read a line, terminate) of sinecalc.
add_library(dos_console STATIC ${CMAKE_CURRENT_LIST_DIR}/console.cpp)
target_include_directories(dos_console PUBLIC ${CMAKE_SOURCE_DIR})

suite_gtest(dos_console_test LABEL unit
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/dos_console_test.cpp
    LIBS dos_console console_program_runner)
