# Tests of the predefined controls: the pure models (item store, edit text, scroll arithmetic)
# and the controls themselves driven headless through real input events.
suite_gtest(win_control_models LABEL unit
    SOURCES control_models_test.cpp
    LIBS win_testing)
suite_gtest(win_controls LABEL unit
    SOURCES listbox_test.cpp
            edit_test.cpp
            button_test.cpp
            scrollbar_test.cpp
            combobox_test.cpp
    LIBS win_testing)

# The edit box once more on a real X server, where cut, copy and paste go through the X
# selection (the dummy driver keeps SDL's clipboard inside the process).
suite_script_test(win_controls_edit_x11 LABEL e2e
    COMMAND ${CMAKE_SOURCE_DIR}/tests/with_xvfb.sh env SDL_VIDEODRIVER=x11
            $<TARGET_FILE:win_controls> --gtest_filter=EditTest.*)
