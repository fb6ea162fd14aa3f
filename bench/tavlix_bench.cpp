// bench/run tavlix: the browser's own start-up and RefreshAll, headless (SDL's dummy video), over
// a host folder mapped as drive D:, the current directory given as a path below it.
//   tavlix_bench FOLDER SUBDIRECTORY RUNS
// The window is made wide enough that every level of the path is on screen, so each refresh
// reads every directory along the path. Prints "levels=", "entries=" (of the deepest level),
// then the medians "refresh_s=" (RefreshAll alone) and "refresh_paint_s=" (RefreshAll and the
// repaint it causes, what a user waits for).
#include "platform/dos/windir.h"
#include "platform/win/testing.h"
#include "tavlix.h"
#include "tests/support/temp_dir.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: tavlix_bench FOLDER SUBDIRECTORY RUNS\n");
        return 2;
    }
    std::string folder = argv[1], sub = argv[2];
    int runs = std::max(1, std::atoi(argv[3]));
    testkit::TempDir windir("tavlix-bench-win");
    std::ofstream(windir.str() + "/DRIVES.INI") << "[Drives]\nD=" << folder << "\n";
    // Seven columns: room for every level of a path six levels deep.
    std::ofstream(windir.str() + "/TAVLIX.INI") << "[Tavlix]\nx=0\ny=0\ncx=1300\ncy=600\n";
    setenv(WINDOWS_DIR_ENV, windir.str().c_str(), 1);
    if (chdir((folder + "/" + sub).c_str()) != 0) {
        std::perror(sub.c_str());
        return 1;
    }
    wintest::Layer layer;
    if (DosStartup() != 0) return 1;
    HWND window = StartBrowser(1, 0, SW_SHOWNORMAL);
    if (!window) return 1;
    wintest::Pump();

    int deepest = RefreshAll(window);
    wintest::Pump();
    std::printf("levels=%d visible_columns=%d\n", deepest + 1, int(BrowserState.VisibleColumns));
    std::printf("entries=%d\n", int(LevelSend(deepest, LB_GETCOUNT, 0, 0)));
    std::vector<double> refresh, withPaint;
    for (int i = 0; i < runs; ++i) {
        Clock::time_point t0 = Clock::now();
        RefreshAll(window);
        Clock::time_point t1 = Clock::now();
        wintest::Pump();
        Clock::time_point t2 = Clock::now();
        refresh.push_back(Seconds(t0, t1));
        withPaint.push_back(Seconds(t0, t2));
    }
    std::printf("refresh_s=%.4f\nrefresh_paint_s=%.4f\n", Median(refresh), Median(withPaint));
    DestroyWindow(window);
    return 0;
}
