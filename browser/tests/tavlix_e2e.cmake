# tavlix end to end: the built program on a real X server (Xvfb), driven by xdotool; with the
# two helpers it needs: where the controls lie (here), and PNG screenshots from xwd's window
# dumps (xwd2png, tests/).
add_executable(tavlix_metrics ${CMAKE_CURRENT_LIST_DIR}/tavlix_metrics.cpp)
target_link_libraries(tavlix_metrics PRIVATE tavlix_core win_testing)
suite_script_test(tavlix_e2e LABEL e2e TIMEOUT 180
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/tavlix_e2e.sh $<TARGET_FILE:tavlix> $<TARGET_FILE:tavlix_metrics>
            $<TARGET_FILE:xwd2png>)
# ... and following the disk while another process changes the folder on screen.
suite_script_test(tavlix_follow_e2e LABEL e2e TIMEOUT 120
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/follow_e2e.sh $<TARGET_FILE:tavlix> $<TARGET_FILE:tavlix_metrics>
            $<TARGET_FILE:xwd2png>)
