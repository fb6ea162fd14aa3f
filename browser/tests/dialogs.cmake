# The attribute, information and configuration dialogs and the About box: their texts as
# tables (unit); the dialogs with real keys over temporary drives, and their commands through
# the real main window (program).
suite_gtest(tavlix_dialog_texts_test LABEL unit
    SOURCES dialogs_texts_test.cpp
    LIBS tavlix_core win_testing)
suite_gtest(tavlix_dialogs_test LABEL program
    SOURCES dialogs_config_test.cpp
            dialogs_files_test.cpp
            dialogs_commands_test.cpp
    LIBS tavlix_core win_testing)
# The four dialogs from the menu and the buttons of the built program under Xvfb, with the
# helpers of the browser's end-to-end test.
suite_script_test(tavlix_dialogs_e2e LABEL e2e TIMEOUT 180
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/dialogs_e2e.sh $<TARGET_FILE:tavlix>
            $<TARGET_FILE:tavlix_metrics> $<TARGET_FILE:xwd2png>)
