# The attribute, information and configuration dialogs and the About box: their texts as
# tables (unit); the dialogs with real keys over temporary drives, and their commands through
# the real main window (program).
suite_gtest(tavlix_dialog_texts_test LABEL unit
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/dialogs_texts_test.cpp
    LIBS tavlix_core)
suite_gtest(tavlix_dialogs_test LABEL program
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/dialogs_config_test.cpp
            ${CMAKE_CURRENT_SOURCE_DIR}/tests/dialogs_files_test.cpp
            ${CMAKE_CURRENT_SOURCE_DIR}/tests/dialogs_commands_test.cpp
    LIBS tavlix_core)
