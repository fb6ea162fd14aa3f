# The browser's own text rules (TAVLIX.INI read and written back, the path helpers, the
# information dialog's texts) over any bytes.
suite_fuzz(tavlix_text_fuzz
    SOURCES text_fuzz.cpp
    LIBS tavlix_core)
if(SUITE_FUZZ)
    # Stopped by SIGINT or SIGTERM, the target leaves no folder behind.
    suite_script_test(tavlix_text_fuzz_signals LABEL fuzz
        COMMAND ${CMAKE_CURRENT_LIST_DIR}/text_fuzz_signals.sh $<TARGET_FILE:tavlix_text_fuzz>)
endif()
