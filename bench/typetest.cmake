# typetest's reference for bench/typetest.sh: the same program and layer, but with a key test
# that never waits (the loop polls flat out).
find_package(Threads REQUIRED)
add_library(console_screen_busy STATIC
    ${CMAKE_SOURCE_DIR}/platform/console/screen.cpp
    ${CMAKE_SOURCE_DIR}/platform/console/terminal_curses.cpp
    ${CMAKE_SOURCE_DIR}/platform/console/speaker.cpp)
target_compile_definitions(console_screen_busy PRIVATE CONSOLE_KEY_WAIT_NS=0)
target_link_libraries(console_screen_busy PUBLIC console_screen_core
    PRIVATE PkgConfig::CONSOLE_NCURSESW audio Threads::Threads)
add_executable(typetest_busy ${CMAKE_SOURCE_DIR}/typetest/main.cpp)
target_link_libraries(typetest_busy PRIVATE typetest_module console_screen_busy)
