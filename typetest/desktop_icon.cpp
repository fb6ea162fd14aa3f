// typetest's icon for the desktop's icon theme, drawn in the pixel art of the Windows-style
// programs' icons: a text screen with the sentences, the pacer's inverted stretch, the typed row
// and its block cursor, above a keyboard. typetest itself draws on a terminal and shows no icon;
// only the build's icon tool (tools/icons) links this, as the program it describes.
#include "platform/win/entry.h"
#include "platform/win/resources.h"

#include <iterator>

namespace {

const IconColor IconPalette[] = {
    {'K', RGB(0, 0, 0)},
    {'W', RGB(255, 255, 255)},
    {'G', RGB(192, 192, 192)},
    {'D', RGB(128, 128, 128)},
};

const char* const IconRows[] = {
    "................................", "................................",
    "..KKKKKKKKKKKKKKKKKKKKKKKKKKK...", "..KWWWWWWWWWWWWWWWWWWWWWWWWDK...",
    "..KWKKKKKKKKKKKKKKKKKKKKKKKDK...", "..KWKGGGGGGGGGGKKKKKKKKKKKKDK...",
    "..KWKGKKKGKKKGKGGKGGGKGGGKKDK...", "..KWKGGGGGGGGGGKKKKKKKKKKKKDK...",
    "..KWKKWWWKWWWKWWWKWWKKKKKKKDK...", "..KWKKKKKKKKKKKKKKWWKKKKKKKDK...",
    "..KWKKGGGKGGGKGGGKGGGKGGGKKDK...", "..KWKKKKKKKKKKKKKKKKKKKKKKKDK...",
    "..KWKKWWWKWWWKKKKKKKKKKKKKKDK...", "..KWKKKKKKKKKKKKKKKKKKKKKKKDK...",
    "..KWKKGGGKGGGKGGGKGGGKGGGKKDK...", "..KWKKKKKKKKKKKKKKKKKKKKKKKDK...",
    "..KWKKKKKKKKKKKKKKKKKKKKKKKDK...", "..KWKKKKKKKKKKKKKKKKKKKKKKKDK...",
    "..KWKKKKKKKKKKKKKKKKKKKKKKKDK...", "..KDDDDDDDDDDDDDDDDDDDDDDDDDK...",
    "..KKKKKKKKKKKKKKKKKKKKKKKKKKK...", "............DDDDDDD.............",
    "..........KKKKKKKKKKK...........", "................................",
    "..KKKKKKKKKKKKKKKKKKKKKKKKKKK...", "..KWWWWWWWWWWWWWWWWWWWWWWWWWK...",
    "..KGDDGGDDGGDDGGDDGGDDGGDDGGK...", "..KGGGGGGGGGGGGGGGGGGGGGGGGGK...",
    "..KGDDGGDDDDDDDDDDDDDDGGDDGGK...", "..KGGGGGGGGGGGGGGGGGGGGGGGGGK...",
    "..KKKKKKKKKKKKKKKKKKKKKKKKKKK...", "................................",
};

const IconTemplate Icon = {32, 32, IconRows, IconPalette, std::size(IconPalette)};

void RegisterTypetestIcon(HINSTANCE /*instance*/) {
    RegisterIcon("Typetest", &Icon);
}

} // namespace

const WindowsProgram& DescribeWindowsProgram() {
    static const WindowsProgram typetest = {{"typetest", ""}, "Typetest", RegisterTypetestIcon};
    return typetest;
}
