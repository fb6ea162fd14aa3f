# Tests of the second half of the layer: profiles, memory, program start, resources, menus,
# accelerators, dialogs, message boxes, directory lists and files.
suite_gtest(win_kernel_tests LABEL unit
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/profile_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/memory_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/exec_test.cpp
    LIBS win)

suite_fuzz(win_profile_fuzz
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/profile_fuzz.cpp
    LIBS win)
