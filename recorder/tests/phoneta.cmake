# The recorder's tests: its real dialog over the layer and SDL's disk audio driver (program),
# and the built binary under Xvfb (e2e).
suite_gtest(phoneta_test LABEL program THREADS
    SOURCES phoneta_test.cpp
    LIBS phoneta_core wave_testing win_testing
    ENV "SDL_AUDIODRIVER=disk")
suite_script_test(phoneta_e2e LABEL e2e
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/phoneta_e2e.sh)
