# Commands typed ahead through the real main window: bursts of menu keys and accelerators.
suite_gtest(tavlix_typeahead_test LABEL program
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/commands_typeahead_test.cpp
    LIBS tavlix_core win_testing)
