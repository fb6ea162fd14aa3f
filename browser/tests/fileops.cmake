# The file operations: error reporting, the copy of one file, tree copy and delete, and the
# Copy, Move, Rename, Make Directory and Delete commands with their dialogs, over temporary
# folders mapped as drives.
suite_gtest(tavlix_fileops_test LABEL program
    SOURCES doserror_test.cpp
            filecopy_test.cpp
            tree_test.cpp
            fileops_commands_test.cpp
            fileops_safety_test.cpp
            fileops_plan_test.cpp
            fileops_busy_test.cpp
    LIBS tavlix_core win_testing)
suite_script_test(tavlix_fileops_e2e LABEL e2e
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/fileops_e2e.sh $<TARGET_FILE:tavlix>
            $<TARGET_FILE:tavlix_metrics> $<TARGET_FILE:xwd2png>)
