// bench/run phoneta: the real recorder (WinMain, its dialog, the wave devices over SDL's disk
// driver) records a long sound, plays it, and reports the process's peak memory against the
// sound's size and its CPU time per second of sound while recording and while playing.
//   phoneta_bench SECONDS_OF_SOUND INPUT_FILE
// The input file and SDL_DISKAUDIOFILE / SDL_DISKAUDIODELAY come from the caller.
#include "driver.h"
#include "platform/win/testing.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <sys/resource.h>

namespace {

// User and system time are added over all threads of the process, so work done on an audio thread
// counts too. Only the difference of two readings is used.
double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double WallSeconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// A line of /proc/self/status in kB (VmHWM: peak resident set, VmRSS: now).
long StatusKb(const char* key) {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (f == nullptr) {
        return -1;
    }
    char line[256];
    long kb = -1;
    const size_t n = std::strlen(key);
    while (std::fgets(line, sizeof line, f)) {
        // The colon after the key makes it match a whole field name: "Rss" would not match
        // "RssAnon:". When strncmp finds n equal characters, line[n] is still inside the string.
        if (std::strncmp(line, key, n) == 0 && line[n] == ':') {
            // strtol skips the blanks before the number and stops at the unit. A key that is not
            // found leaves kb at -1.
            kb = std::strtol(line + n + 1, nullptr, 10);
        }
    }
    std::fclose(f);
    return kb;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: phoneta_bench SECONDS INPUT_FILE\n");
        return 2;
    }
    // One second of sound counts as NORMAL_RATE bytes, here and in the conversion back to seconds
    // below.
    const DWORD bytes = static_cast<DWORD>(std::atoi(argv[1])) * NORMAL_RATE;
    // SDL reads its driver choice from the environment when it starts audio and video, so these
    // are set first. The last argument 1 replaces values the caller may have set.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILEIN", argv[2], 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    wintest::Layer layer;
    RECORDERSTATE& s = RecorderState;
    // The steps below capture these by reference and fill them in while RunRecorder runs; they are
    // printed after it returns.
    long baselineKb = 0, baselineAnonKb = 0, baselineFileKb = 0, anonKb = 0, fileKb = 0;
    double cpu0 = 0, wall0 = 0, recordCpu = 0, recordWall = 0, playCpu = 0, playWall = 0;
    std::string failure;
    using phoneta_driver::Press;
    using phoneta_driver::Step;
    phoneta_driver::RunRecorder(
        {
            {"dialog", [] { return phoneta_driver::Dialog() != 0; },
             [&] {
                 // Memory is read with the dialog up but before Record is pressed, so it is the
                 // level without any sound.
                 baselineKb = StatusKb("VmRSS");
                 baselineAnonKb = StatusKb("RssAnon");
                 baselineFileKb = StatusKb("RssFile");
                 cpu0 = CpuSeconds();
                 wall0 = WallSeconds();
                 Press(IDC_RECORD);
             }},
            {"recorded", [&] { return s.SoundLength >= bytes; }, [] { Press(IDC_RECORDEND); }},
            {"input closed", [&] { return !s.Recording; },
             [&] {
                 // The recording span ends when Recording clears, not when the length is reached,
                 // so it includes closing the input.
                 recordCpu = CpuSeconds() - cpu0;
                 recordWall = WallSeconds() - wall0;
                 cpu0 = CpuSeconds();
                 wall0 = WallSeconds();
                 // The step after this one has no action: it waits for Playing to be set. Without
                 // it, "played" could hold before playback had begun.
                 Press(IDC_PLAY);
             }},
            {"playing", [&] { return s.Playing != 0; }, nullptr},
            {"played", [&] { return !s.Playing; },
             [&] {
                 // CPU time is taken first, so reading the status file twice is not charged to
                 // playback.
                 playCpu = CpuSeconds() - cpu0;
                 anonKb = StatusKb("RssAnon");
                 fileKb = StatusKb("RssFile");
                 playWall = WallSeconds() - wall0;
                 wintest::CloseButton(phoneta_driver::Dialog());
             }},
        },
        &failure, 600000);
    if (!failure.empty()) {
        std::fprintf(stderr, "phoneta_bench: stuck at %s\n", failure.c_str());
        return 1;
    }
    // Uses the length really recorded, which can exceed the request because the step tests for at
    // least that many bytes.
    const double seconds = static_cast<double>(s.SoundLength) / NORMAL_RATE;
    // VmHWM is a high-water mark, so reading it after the run still gives the peak.
    std::printf("sound_bytes=%lu sound_seconds=%.1f baseline_rss_kb=%ld peak_rss_kb=%ld\n",
                static_cast<unsigned long>(s.SoundLength), seconds, baselineKb, StatusKb("VmHWM"));
    // These are totals: 3 s of CPU for 60 s of sound is 0.05 per second.
    std::printf("record_cpu_s=%.3f record_wall_s=%.2f play_cpu_s=%.3f play_wall_s=%.2f\n",
                recordCpu, recordWall, playCpu, playWall);
    std::printf("start_anon_kb=%ld start_file_kb=%ld end_anon_kb=%ld end_file_kb=%ld\n",
                baselineAnonKb, baselineFileKb, anonKb, fileKb);
    return 0;
}
