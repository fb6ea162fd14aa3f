# The browser's own text rules (TAVLIX.INI read and written back, the path helpers, the
# information dialog's texts) over any bytes.
suite_fuzz(tavlix_text_fuzz
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/text_fuzz.cpp
    LIBS tavlix_core)
