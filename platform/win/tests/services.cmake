# Tests of the layer's services over the core and the controls: profiles, memory, program
# start and the program entry, resources, menus, accelerators, dialogs, message boxes,
# directory lists and files.
suite_gtest(win_kernel_tests LABEL unit
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/profile_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/memory_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/exec_test.cpp
    LIBS win_testing)

# Menus, dialogs and directory lists, on the predefined controls and the DOS layer; the tests'
# modal-loop driver.
suite_gtest(win_dialog_tests LABEL unit
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/menu_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/dialog_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/modal_script_test.cpp
    LIBS win_testing)
suite_gtest(win_dirlist_tests LABEL unit
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/dirlist_test.cpp
    LIBS win_testing dos)

suite_fuzz(win_profile_fuzz
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/profile_fuzz.cpp
    LIBS win_testing)

# The demo's menus, dialog and message box on a real X server, driven by xdotool.
find_program(XVFB Xvfb)
find_program(XDOTOOL xdotool)
if(XVFB AND XDOTOOL)
    suite_script_test(windemo_menus_e2e LABEL e2e
        COMMAND ${CMAKE_CURRENT_LIST_DIR}/demo_menus_e2e.sh $<TARGET_FILE:windemo>)
endif()

# The program entry of the Windows-style programs.
add_executable(win_entry_probe ${CMAKE_CURRENT_LIST_DIR}/entry_probe.cpp)
set_target_properties(win_entry_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY
                      ${CMAKE_BINARY_DIR}/tests)
target_link_libraries(win_entry_probe PRIVATE win_entry)
suite_script_test(win_entry_e2e LABEL e2e
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/entry_e2e.sh $<TARGET_FILE:win_entry_probe> ${PROJECT_VERSION})
