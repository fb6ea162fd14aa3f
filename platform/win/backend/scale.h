// The whole factor by which OS windows show the layer's surfaces on a screen of high density,
// and the rule that chooses it from what the user and the desktop say. The layer lives in
// classic pixels throughout; only the backend multiplies, when it presents a surface (each
// pixel a square of factor x factor, nearest neighbour) and when it places or sizes an OS
// window, and divides what the OS reports: pointer positions, window positions and sizes.
#pragma once

#include <string>

namespace backend {

constexpr int kMaxScale = 4;

// What the factor is chosen from, in this order: CLASSIC_SCALE (the user's word; a whole number
// from 1 to kMaxScale, anything else is ignored with a warning), GDK_SCALE (a desktop's whole
// factor), Xft.dpi and the display density SDL reports (divided by 96 and rounded to the nearest
// whole number, halves down). A factor from the desktop never leaves less than 640 x 480 classic
// pixels of screen; CLASSIC_SCALE is taken as given.
struct ScaleSources {
    const char* classic_scale = nullptr; // the variables' values, nullptr when unset
    const char* gdk_scale = nullptr;
    double xft_dpi = 0; // 0: not set
    double display_dpi = 0;
    int screen_width = 0, screen_height = 0; // device pixels; 0: unknown
};
int ChooseScale(const ScaleSources& sources, std::string* warning);

// The sources as they stand; SDL's video must be started.
ScaleSources ReadScaleSources();

// The Xft.dpi entry of an X resource database in its text form ("Xft.dpi:\t192\n..."); 0 when
// there is none.
double XftDpi(const char* resources);

} // namespace backend
