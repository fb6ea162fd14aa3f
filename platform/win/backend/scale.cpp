// The choice of the scale factor (see scale.h) and where its sources are read: the environment,
// the X server's resource database (Xft.dpi, as desktops publish their font resolution) and
// SDL's display density.
#include "backend/scale.h"

#include <SDL.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace backend {
namespace {

// A whole number from 1 to kMaxScale, else 0.
int WholeFactor(const char* text) {
    if (!text || !*text) return 0;
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    while (*end == ' ' || *end == '\t')
        ++end;
    return *end == 0 && value >= 1 && value <= kMaxScale ? static_cast<int>(value) : 0;
}

// dpi / 96 to the nearest whole number, halves down; 0 for no density.
int FromDensity(double dpi) {
    if (!(dpi > 0)) return 0;
    return std::max(1, static_cast<int>(std::ceil(dpi / 96.0 - 0.5)));
}

} // namespace

int ChooseScale(const ScaleSources& s, std::string* warning) {
    warning->clear();
    if (s.classic_scale && *s.classic_scale) {
        if (int f = WholeFactor(s.classic_scale)) return f;
        *warning = std::string("CLASSIC_SCALE=") + s.classic_scale +
                   " is not a whole number from 1 to " + std::to_string(kMaxScale) + "; ignored";
    }
    int f = WholeFactor(s.gdk_scale);
    if (!f) f = FromDensity(s.xft_dpi);
    if (!f) f = FromDensity(s.display_dpi);
    if (!f) return 1;
    f = std::min(f, kMaxScale);
    if (s.screen_width > 0 && s.screen_height > 0) {
        while (f > 1 && (s.screen_width / f < 640 || s.screen_height / f < 480))
            --f;
    }
    return f;
}

double XftDpi(const char* resources) {
    static const char kName[] = "Xft.dpi";
    for (const char* line = resources; line && *line;) {
        const char* next = std::strchr(line, '\n');
        const char* p = line;
        while (*p == ' ' || *p == '\t')
            ++p;
        if (std::strncmp(p, kName, sizeof kName - 1) == 0) {
            p += sizeof kName - 1;
            while (*p == ' ' || *p == '\t')
                ++p;
            if (*p == ':') return std::atof(p + 1);
        }
        line = next ? next + 1 : nullptr;
    }
    return 0;
}

ScaleSources ReadScaleSources() {
    ScaleSources s;
    s.classic_scale = std::getenv("CLASSIC_SCALE");
    s.gdk_scale = std::getenv("GDK_SCALE");
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "x11") == 0) {
        // A connection of our own for one look at the root window's resources: SDL's is not
        // reachable before the first window exists.
        if (Display* display = XOpenDisplay(nullptr)) {
            s.xft_dpi = XftDpi(XResourceManagerString(display));
            XCloseDisplay(display);
        }
    }
    float ddpi = 0;
    if (SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0) s.display_dpi = ddpi;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
        s.screen_width = mode.w;
        s.screen_height = mode.h;
    }
    return s;
}

} // namespace backend
