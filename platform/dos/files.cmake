# The DOS file services over host folders: library `dos`, its tests and its fuzz target.
add_library(dos STATIC
    ${CMAKE_CURRENT_LIST_DIR}/files.cpp
    ${CMAKE_CURRENT_LIST_DIR}/folders.cpp
    ${CMAKE_CURRENT_LIST_DIR}/watch.cpp
    ${CMAKE_CURRENT_LIST_DIR}/names.cpp
    ${CMAKE_CURRENT_LIST_DIR}/host.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ini.cpp
    ${CMAKE_CURRENT_LIST_DIR}/windir.cpp)
target_include_directories(dos PUBLIC ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_SOURCE_DIR})
target_link_libraries(dos PUBLIC platform_text)

set(dos_test_sources
    ${CMAKE_CURRENT_LIST_DIR}/tests/names_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/host_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/files_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/copy_services_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/watch_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/ini_test.cpp)
suite_gtest(dos_tests LABEL unit SOURCES ${dos_test_sources} LIBS dos)
# Once more with the host's notification turned off: the layer's own checks alone.
suite_gtest(dos_tests_nowatch LABEL unit PREFIX "nowatch." ENV CLASSIC_NOWATCH=1
    SOURCES ${dos_test_sources} LIBS dos)

suite_fuzz(dos_path_fuzz
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/path_fuzz.cpp
    LIBS dos)

suite_fuzz(dos_names_fuzz
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/names_fuzz.cpp
    LIBS dos)
