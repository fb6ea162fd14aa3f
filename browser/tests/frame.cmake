# The browser's window, columns, directory reader, navigation, commands and keyboard: its real
# start-up and window procedure over a temporary Windows directory and drive, driven by real
# input events.
suite_gtest(tavlix_frame LABEL program
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/frame_startup_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/frame_reader_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/frame_navigation_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/frame_commands_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/frame_follow_test.cpp
    LIBS tavlix_core win_testing)
# The sort keys and the order of a pass as a unit, without a window.
suite_gtest(tavlix_sortkeys_test LABEL unit
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/sortkeys_test.cpp
    LIBS tavlix_core win_testing)
