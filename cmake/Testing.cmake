# Helpers to declare tests. Labels:
#   unit     GoogleTest binaries over pure logic and the layers (also run under the sanitizers)
#   program  a program's real procedures through the layers, or a GoogleTest binary that runs a
#            built program (also run under the sanitizers)
#   e2e      the built binaries through pipes, tmux or Xvfb
#   fuzz     libFuzzer targets, run for a few seconds (sanitizer build only)
#   lint     formatting and other checks of the sources
#   threads  tests that run code on more than one thread (also run under the thread sanitizer)
#   sanitized  beside e2e: a test of built programs that runs once more in the build with the
#            address and undefined-behaviour sanitizers (a leak or a fault at their exit fails it)
# Every test runs headless: SDL's dummy video driver and no real audio unless a test sets its own.

find_package(GTest REQUIRED)
include(GoogleTest)

# Builds every test binary labelled threads (the thread-sanitizer build builds only these).
add_custom_target(threaded_tests)

# What the tests share and the programs never link (tests/support): temporary folders, and
# tables of cases (cases.h, header only). Every GoogleTest binary links it.
add_library(testkit STATIC ${CMAKE_SOURCE_DIR}/tests/support/temp_dir.cpp
                           ${CMAKE_SOURCE_DIR}/tests/support/test_dir.cpp)
target_include_directories(testkit PUBLIC ${CMAKE_SOURCE_DIR})

# suite_default(VAR VALUE): VALUE for an argument the caller left out.
macro(suite_default var value)
    if(NOT ${var})
        set(${var} ${value})
    endif()
endmacro()

# suite_sources(VAR FILES...): the files, each one that is relative taken from the folder of the
# list file that declares the test.
function(suite_sources var)
    set(out)
    foreach(f IN LISTS ARGN)
        cmake_path(ABSOLUTE_PATH f BASE_DIRECTORY ${CMAKE_CURRENT_LIST_DIR})
        list(APPEND out ${f})
    endforeach()
    set(${var} ${out} PARENT_SCOPE)
endfunction()

set(SUITE_TEST_ENV
    "SDL_VIDEODRIVER=dummy"
    "SDL_AUDIODRIVER=dummy"
    "CLASSIC_SCALE=1"
    "SUITE_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
    "SUITE_BIN_DIR=${CMAKE_BINARY_DIR}/bin")

# suite_gtest(NAME LABEL label [THREADS] SOURCES ... LIBS ... [ENV NAME=VALUE ...] [TIMEOUT s]
#             [PREFIX text])
# One GoogleTest binary; each TEST becomes its own CTest test with the given label (and the label
# threads with THREADS, for a binary whose tests start threads or are called from them). The test
# environment (SUITE_TEST_ENV, then ENV) is compiled into the binary's main(), so it holds when
# the binary is started by hand too. PREFIX goes before each test's name (the same sources built
# twice, in another environment). SOURCES are relative to the folder of the list file.
function(suite_gtest name)
    cmake_parse_arguments(A "THREADS" "LABEL;TIMEOUT;PREFIX" "SOURCES;LIBS;ENV" ${ARGN})
    suite_default(A_LABEL unit)
    suite_default(A_TIMEOUT 120)
    suite_sources(sources ${A_SOURCES})
    add_executable(${name} ${sources} ${CMAKE_SOURCE_DIR}/cmake/suite_gtest_main.cpp)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    target_link_libraries(${name} PRIVATE ${A_LIBS} testkit GTest::gtest GTest::gmock)
    set(env ${SUITE_TEST_ENV} ${A_ENV})
    string(REPLACE ";" "\\037" env_text "${env}")
    target_compile_definitions(${name} PRIVATE "SUITE_TEST_ENVIRONMENT=\"${env_text}\"")
    gtest_discover_tests(${name}
        TEST_PREFIX "${A_PREFIX}"
        DISCOVERY_TIMEOUT 60
        PROPERTIES LABELS ${A_LABEL} TIMEOUT ${A_TIMEOUT})
    if(A_THREADS)
        add_dependencies(threaded_tests ${name})
        # The second label is given once the tests are known: gtest_discover_tests would pass
        # a property that is a list on as separate words.
        set(labels_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake)
        file(WRITE ${labels_file}
             "foreach(t IN LISTS ${name}_TESTS)\n"
             "    set_tests_properties(\"\${t}\" PROPERTIES LABELS \"${A_LABEL};threads\")\n"
             "endforeach()\n")
        set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${labels_file})
    endif()
endfunction()

# suite_script_test(NAME LABEL label [SANITIZED] COMMAND cmd args... [TIMEOUT s] [ENV ...])
# A test that runs a command (usually a shell script under tests/ driving a built binary); with
# SANITIZED it also has the label sanitized.
function(suite_script_test name)
    cmake_parse_arguments(A "SANITIZED" "LABEL;TIMEOUT" "COMMAND;ENV" ${ARGN})
    suite_default(A_LABEL e2e)
    suite_default(A_TIMEOUT 120)
    if(A_SANITIZED)
        list(APPEND A_LABEL sanitized)
    endif()
    add_test(NAME ${name} COMMAND ${A_COMMAND})
    set_tests_properties(${name} PROPERTIES LABELS "${A_LABEL}" TIMEOUT ${A_TIMEOUT}
                         ENVIRONMENT "${SUITE_TEST_ENV};${A_ENV}")
endfunction()

# In a fuzz build all code is compiled with the fuzzer's coverage counters (fuzzer-no-link: the
# counters without libFuzzer's main), so that a target is guided by what it reaches in the
# libraries it links as well as in its own sources; in the other binaries they count for nobody.
if(SUITE_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link)
    add_link_options(-fsanitize=fuzzer-no-link)
endif()

# suite_fuzz(NAME SOURCES ... LIBS ... [SECONDS n])
# A libFuzzer target; in a SUITE_FUZZ build it also runs for SECONDS (default 5) as a test.
# Longer by hand: build-san/tests/NAME -max_total_time=600. SOURCES as for suite_gtest.
function(suite_fuzz name)
    cmake_parse_arguments(A "" "SECONDS" "SOURCES;LIBS" ${ARGN})
    if(NOT SUITE_FUZZ)
        return()
    endif()
    suite_default(A_SECONDS 5)
    suite_sources(sources ${A_SOURCES})
    add_executable(${name} ${sources})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name} PRIVATE ${A_LIBS} testkit -fsanitize=fuzzer)
    add_test(NAME ${name} COMMAND ${name} -max_total_time=${A_SECONDS} -rss_limit_mb=2048)
    set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 300
                         ENVIRONMENT "${SUITE_TEST_ENV}")
endfunction()
