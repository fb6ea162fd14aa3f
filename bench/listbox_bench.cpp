// Times filling a list box with 100,000 entries by LB_INSERTSTRING at computed positions (runs
// inserted near the top of what is already there, as a directory reader does), next to appending
// the same strings to a std::vector, and times a full repaint at 100 and at 100,000 items.
// Prints "name_s=seconds" lines, each the median of several runs.
#include "windows.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kItems = 100000;
constexpr int kRuns = 7;

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

std::vector<std::string> Names() {
    std::vector<std::string> names;
    char buf[32];
    for (int i = 0; i < kItems; ++i) {
        std::snprintf(buf, sizeof buf, "file%05d.txt", (i * 7919) % kItems);
        names.emplace_back(buf);
    }
    return names;
}

// Position of entry i: runs of 50 entries, each run placed from a point among the first few
// entries, one after another (the reader keeps the run in order below where it started).
int PositionOf(int i, int count) {
    int run = i / 50, within = i % 50;
    int start = (run * 3) % 8;
    return std::min(count, start + within);
}

double FillOnce(HWND list, const std::vector<std::string>& names) {
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    SendMessage(list, WM_SETREDRAW, FALSE, 0);
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kItems; ++i)
        SendMessage(list, LB_INSERTSTRING, WPARAM(PositionOf(i, i)),
                    reinterpret_cast<LPARAM>(names[i].c_str()));
    double s = Seconds(t0);
    SendMessage(list, WM_SETREDRAW, TRUE, 0);
    return s;
}

double VectorOnce(const std::vector<std::string>& names) {
    auto t0 = std::chrono::steady_clock::now();
    std::vector<std::string> v;
    for (int i = 0; i < kItems; ++i)
        v.push_back(names[i].c_str());
    double s = Seconds(t0);
    if (v.size() != size_t(kItems)) std::abort();
    return s;
}

double PaintOnce(HWND list) {
    InvalidateRect(list, nullptr, TRUE);
    auto t0 = std::chrono::steady_clock::now();
    UpdateWindow(list);
    return Seconds(t0);
}

} // namespace

int main() {
    std::vector<std::string> names = Names();
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.hbrBackground = HBRUSH(COLOR_BTNFACE + 1);
    wc.lpszClassName = "ListBench";
    RegisterClass(&wc);
    HWND top =
        CreateWindow("ListBench", "bench", WS_OVERLAPPEDWINDOW, 0, 0, 400, 600, 0, 0, 0, nullptr);
    HWND list = CreateWindow(
        "listbox", "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_HASSTRINGS,
        5, 5, 300, 560, top, 0, 0, nullptr);
    if (!top || !list) {
        std::fprintf(stderr, "listbox_bench: no window\n");
        return 1;
    }
    ShowWindow(top, SW_SHOW);
    UpdateWindow(top);

    std::vector<double> fill, floor, paintSmall, paintLarge;
    for (int r = 0; r < kRuns; ++r) {
        floor.push_back(VectorOnce(names));
        fill.push_back(FillOnce(list, names));
    }
    if (SendMessage(list, LB_GETCOUNT, 0, 0) != kItems) {
        std::fprintf(stderr, "listbox_bench: wrong count\n");
        return 1;
    }
    SendMessage(list, LB_SETCURSEL, 40000, 0);
    for (int r = 0; r < 21; ++r)
        paintLarge.push_back(PaintOnce(list));
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    for (int i = 0; i < 100; ++i)
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(names[i].c_str()));
    SendMessage(list, LB_SETCURSEL, 40, 0);
    for (int r = 0; r < 21; ++r)
        paintSmall.push_back(PaintOnce(list));

    std::printf("fill_s=%.6f\n", Median(fill));
    std::printf("vector_s=%.6f\n", Median(floor));
    std::printf("paint_100_s=%.6f\n", Median(paintSmall));
    std::printf("paint_100000_s=%.6f\n", Median(paintLarge));
    DestroyWindow(top);
    return 0;
}
