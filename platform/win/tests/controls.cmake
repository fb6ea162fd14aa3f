# Tests of the predefined controls: the pure models (item store, edit text, scroll arithmetic)
# and the controls themselves driven headless through real input events.
suite_gtest(win_control_models LABEL unit
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/control_models_test.cpp
    LIBS win)
suite_gtest(win_controls LABEL unit
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/listbox_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/edit_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/button_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/scrollbar_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/combobox_test.cpp
    LIBS win)

# The screenshots in docs/: build/bin/wincontrols_gallery docs
add_executable(wincontrols_gallery ${CMAKE_CURRENT_LIST_DIR}/controls_gallery.cpp)
target_link_libraries(wincontrols_gallery PRIVATE win)
