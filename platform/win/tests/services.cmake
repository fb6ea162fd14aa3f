# Tests of the layer's services over the core and the controls: profiles, memory, program
# start and the program entry, resources, menus, accelerators, dialogs, message boxes,
# directory lists and files.
suite_gtest(win_kernel_tests LABEL unit
    SOURCES profile_test.cpp
            memory_test.cpp
            exec_test.cpp
    LIBS win_testing)

# Menus, dialogs and directory lists, on the predefined controls and the DOS layer; the tests'
# modal-loop driver.
suite_gtest(win_dialog_tests LABEL unit
    SOURCES menu_test.cpp
            dialog_test.cpp
            modal_script_test.cpp
    LIBS win_testing)
suite_gtest(win_dirlist_tests LABEL unit
    SOURCES dirlist_test.cpp
    LIBS win_testing dos)

suite_fuzz(win_profile_fuzz
    SOURCES profile_fuzz.cpp
    LIBS win_testing)

# The demo's menus, dialog and message box on a real X server, driven by xdotool.
suite_script_test(windemo_menus_e2e LABEL e2e
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/demo_menus_e2e.sh $<TARGET_FILE:windemo>)

# The program entry of the Windows-style programs.
add_executable(win_entry_probe ${CMAKE_CURRENT_LIST_DIR}/entry_probe.cpp)
set_target_properties(win_entry_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY
                      ${CMAKE_BINARY_DIR}/tests)
target_link_libraries(win_entry_probe PRIVATE win_entry)
suite_script_test(win_entry_e2e LABEL e2e
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/entry_e2e.sh $<TARGET_FILE:win_entry_probe> ${PROJECT_VERSION})
