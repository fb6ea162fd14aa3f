# The busy state of a file operation and its progress window: the texts as a table, the window,
# Cancel and the input typed meanwhile through real input events (headless); end to end under
# Xvfb with the real binary and a long copy on a temporary drive.
suite_gtest(tavlix_progress_test LABEL program
    SOURCES progress_test.cpp
    LIBS tavlix_core win_testing)
suite_script_test(tavlix_progress_e2e LABEL e2e TIMEOUT 240
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/progress_e2e.sh $<TARGET_FILE:tavlix>
            $<TARGET_FILE:tavlix_metrics> $<TARGET_FILE:xwd2png>)
