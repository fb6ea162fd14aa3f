# Tests of the second half of the layer: profiles, memory, program start, resources, menus,
# accelerators, dialogs, message boxes, directory lists and files.
suite_gtest(win_kernel_tests LABEL unit
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/profile_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/memory_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/exec_test.cpp
    LIBS win)

# Menus, dialogs and directory lists stand on the predefined controls.
if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/controls/listbox.cpp)
    suite_gtest(win_dialog_tests LABEL unit
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/menu_test.cpp
                ${CMAKE_CURRENT_LIST_DIR}/dialog_test.cpp
        LIBS win)
    if(TARGET dos)
        suite_gtest(win_dirlist_tests LABEL unit
            SOURCES ${CMAKE_CURRENT_LIST_DIR}/dirlist_test.cpp
            LIBS win dos)
    endif()
endif()

suite_fuzz(win_profile_fuzz
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/profile_fuzz.cpp
    LIBS win)
