# Tests of the predefined controls: the pure models (item store, edit text, scroll arithmetic)
# and the controls themselves driven headless through real input events.
suite_gtest(win_control_models LABEL unit
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/control_models_test.cpp
    LIBS win)
