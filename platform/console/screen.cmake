# The text screen, keys, speaker and timer ticks of the DOS screen programs.
#   console_screen_core  the pure parts: screen memory, key decoder, timer
#   console_screen       the services of screen.h over ncurses and the tone of platform/audio
find_package(PkgConfig REQUIRED)
pkg_check_modules(CONSOLE_NCURSESW REQUIRED IMPORTED_TARGET GLOBAL ncursesw)
find_package(Threads REQUIRED)

add_library(console_screen_core STATIC
    ${CMAKE_CURRENT_LIST_DIR}/text_cells.cpp
    ${CMAKE_CURRENT_LIST_DIR}/key_decoder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/bios_clock.cpp)
target_include_directories(console_screen_core PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(console_screen_core PUBLIC platform_text)

add_library(console_screen STATIC
    ${CMAKE_CURRENT_LIST_DIR}/screen.cpp
    ${CMAKE_CURRENT_LIST_DIR}/terminal_curses.cpp
    ${CMAKE_CURRENT_LIST_DIR}/speaker.cpp)
target_link_libraries(console_screen PUBLIC console_screen_core
    PRIVATE PkgConfig::CONSOLE_NCURSESW audio Threads::Threads)

suite_gtest(console_screen_tests LABEL unit
    SOURCES tests/screen_core_test.cpp
    LIBS console_screen_core)

# The speaker through SDL's disk audio driver: the samples it wrote are analysed.
suite_gtest(console_speaker_tests LABEL program THREADS
    SOURCES tests/speaker_test.cpp
    LIBS console_screen)
