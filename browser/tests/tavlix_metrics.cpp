// tavlix_metrics: prints what the end-to-end test needs to find the browser's controls on a real
// display, as shell assignments: the system font's average character width and line height
// (from which the browser lays out its controls), the frame and title bar, and where in the OS
// window a main window with the browser's menu bar has its client area.
#include "tavlix.h"
#include "testing.h"

#include <cstdio>

namespace {

LRESULT PlainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(window, message, wParam, lParam);
}

} // namespace

int main() {
    wintest::Layer layer;
    RegisterBrowserResources(1);
    HDC dc = GetDC(GetDesktopWindow());
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    TEXTMETRIC tm = {};
    GetTextMetrics(dc, &tm);
    ReleaseDC(GetDesktopWindow(), dc);

    WNDCLASS wc = {};
    wc.lpfnWndProc = PlainProc;
    wc.lpszMenuName = "Tavlix";
    wc.lpszClassName = "MetricsProbe";
    RegisterClass(&wc);
    HWND window = CreateWindow("MetricsProbe", "probe", WS_OVERLAPPEDWINDOW, 40, 40, 640, 400, 0, 0,
                               1, nullptr);
    if (!window) return 1;
    ShowWindow(window, SW_SHOWNORMAL);
    wintest::Pump();
    RECT outer;
    GetWindowRect(window, &outer);
    POINT client = {0, 0};
    ClientToScreen(window, &client);
    int frame = GetSystemMetrics(SM_CXFRAME);
    // The OS window shows everything inside the frame and the title bar.
    int top = outer.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION);
    std::printf("ave=%d line=%d frame=%d caption=%d client_x=%d client_y=%d\n",
                int(tm.tmAveCharWidth), int(tm.tmHeight + tm.tmExternalLeading), frame,
                GetSystemMetrics(SM_CYCAPTION), int(client.x - outer.left - frame),
                int(client.y - top));
    return 0;
}
