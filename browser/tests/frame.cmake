# The browser's window, columns, directory reader, navigation, commands and keyboard: its real
# start-up and window procedure over a temporary Windows directory and drive, driven by real
# input events.
suite_gtest(tavlix_frame LABEL program
    SOURCES frame_startup_test.cpp
            frame_reader_test.cpp
            frame_navigation_test.cpp
            frame_commands_test.cpp
            frame_follow_test.cpp
    LIBS tavlix_core win_testing)
# The sort keys and the order of a pass as a unit, without a window.
suite_gtest(tavlix_sortkeys_test LABEL unit
    SOURCES sortkeys_test.cpp
    LIBS tavlix_core win_testing)
