# Tests of the core of the Windows-style layer: windows, messages, input, painting and GDI,
# driven headless through real input events.
suite_gtest(win_core_test LABEL unit THREADS
    SOURCES core_test.cpp
            core_gdi_test.cpp
            core_loop_test.cpp
            core_typeahead_test.cpp
    LIBS win_testing)

# The system font through fontconfig, also with configurations of the test's own.
suite_gtest(win_font_test LABEL unit
    SOURCES systemfont_test.cpp
    LIBS win_testing)

# Crisp scaling: the factor's rule, a window's pixels at factors 2 and 3, clicks at device pixels.
suite_gtest(win_scale_test LABEL unit
    SOURCES scale_test.cpp
    LIBS win_testing)
# ... and on a real X server: xwd's dumps of the demo compared, clicks by xdotool, the factor
# from the desktop's settings.
suite_script_test(win_scale_e2e LABEL e2e
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/scale_e2e.sh $<TARGET_FILE:windemo> $<TARGET_FILE:xwd2png>)

# The demo on a real X server, driven by xdotool.
suite_script_test(windemo_e2e LABEL e2e
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/demo_e2e.sh $<TARGET_FILE:windemo>)

# Without a display: one line and exit code 1, for the demo and a program on the entry (the
# recorder's target is defined later; the expression is read once every target is known).
suite_script_test(no_display_e2e LABEL e2e
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/no_display_e2e.sh $<TARGET_FILE:windemo>
            $<TARGET_FILE:phoneta>)

# The programs make only the OS windows they show (tavlix, phoneta and the demo under Xvfb).
suite_script_test(os_windows_e2e LABEL e2e
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/os_windows_e2e.sh
            ${CMAKE_BINARY_DIR}/bin)

# Top-level windows under window managers that draw frames (twm, openbox): tavlix's placement
# kept from start to start, transient and modal hints, the icon's sizes.
suite_script_test(window_manager_e2e LABEL e2e
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/window_manager_e2e.sh ${CMAKE_BINARY_DIR}/bin)

# An idle program on a real X server sleeps, and X input still wakes it.
suite_script_test(idle_e2e LABEL e2e
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/idle_e2e.sh
            $<TARGET_FILE:windemo>)
