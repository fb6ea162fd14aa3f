# Wave device tests over SDL's disk audio driver (files in a temporary folder per test).
suite_gtest(wave_test LABEL unit THREADS
    SOURCES wave_test.cpp
    LIBS wave wave_testing win_testing
    ENV "SDL_AUDIODRIVER=disk")
