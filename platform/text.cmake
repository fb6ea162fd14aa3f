# Character sets and ASCII case folding (text.h), header only: every layer and program may use it.
add_library(platform_text INTERFACE)
target_include_directories(platform_text INTERFACE ${CMAKE_SOURCE_DIR})

suite_gtest(platform_text_tests LABEL unit
    SOURCES tests/text_test.cpp
    LIBS platform_text)

suite_fuzz(platform_text_fuzz
    SOURCES tests/text_fuzz.cpp
    LIBS platform_text)
