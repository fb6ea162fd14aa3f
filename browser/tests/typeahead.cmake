# Commands typed ahead through the real main window: bursts of menu keys and accelerators.
suite_gtest(tavlix_typeahead_test LABEL program
    SOURCES commands_typeahead_test.cpp
    LIBS tavlix_core win_testing)
