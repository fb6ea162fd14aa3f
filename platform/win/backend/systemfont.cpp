// Finds the system font's file through fontconfig: DejaVu Sans Bold when it is installed, else
// the bold face fontconfig gives for "sans-serif". Only outline fonts count (a bitmap face has
// other sizes than ours), and only a face of bold weight: a regular one would change every
// width the dialogs were laid out for. Each search loads fontconfig's configuration afresh (from
// its cache, a few milliseconds), so FONTCONFIG_FILE is read at every start of the layer and
// nothing is left behind.
#include "backend/backend.h"
#include "platform/text.h"

#include <fontconfig/fontconfig.h>

namespace backend {
namespace {

// The best match for FAMILY in bold at SIZE_PX, or nothing when it is not a bold outline font
// (or, with exact_family, when fontconfig had to put another family in its place).
bool Match(FcConfig* config, const char* family, int size_px, bool exact_family, FontFile* out) {
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return false;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_BOLD);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddDouble(pattern, FC_PIXEL_SIZE, size_px);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* font = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    if (!font) return false;
    bool ok = false;
    FcChar8* file = nullptr;
    FcChar8* found_family = nullptr;
    FcBool scalable = FcFalse, outline = FcFalse;
    int weight = 0, index = 0;
    if (FcPatternGetString(font, FC_FILE, 0, &file) == FcResultMatch &&
        FcPatternGetInteger(font, FC_WEIGHT, 0, &weight) == FcResultMatch &&
        FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) == FcResultMatch &&
        FcPatternGetBool(font, FC_OUTLINE, 0, &outline) == FcResultMatch) {
        ok = scalable && outline && weight >= FC_WEIGHT_DEMIBOLD;
        if (ok && exact_family) {
            ok = FcPatternGetString(font, FC_FAMILY, 0, &found_family) == FcResultMatch &&
                 charset::EqualNoCase(reinterpret_cast<const char*>(found_family), family);
        }
        if (FcPatternGetInteger(font, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
    }
    if (ok) {
        out->path = reinterpret_cast<const char*>(file);
        out->index = index;
    }
    FcPatternDestroy(font);
    return ok;
}

} // namespace

bool FindSystemFont(int size_px, FontFile* out) {
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return false;
    bool found = Match(config, "DejaVu Sans", size_px, true, out) ||
                 Match(config, "sans-serif", size_px, false, out);
    FcConfigDestroy(config);
    return found;
}

} // namespace backend
