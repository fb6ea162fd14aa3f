// The recorder's resources: the dialog template PHONETA, loaded by the name "Phoneta", and the
// program's icon "Phoneta" (a microphone between sound waves), which stands for it on the desktop.
#include "phoneta.h"
#include "resources.h"

#include <iterator>

namespace {

// Starts disabled, because OnInitDialog enables nothing: the template itself has to show the idle
// state without a sound, with Record alone usable.
#define PUSH_OFF (BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED)

// ShowButtons walks the ids from IDC_RECORD to IDC_SPEEDUP and gives each one a bit, so they must
// stay consecutive. The lower rows lie on a grid of 48 by 22 units, a 40 by 14 button plus a gap
// of 8; the last one ends at 144 and 66, which leaves a margin of 8 inside 152 by 74.
const DialogItemTemplate PhonetaItems[] = {
    {"button", "Record", IDC_RECORD, 28, 8, 40, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
    {"button", "End", IDC_RECORDEND, 76, 8, 40, 14, PUSH_OFF},
    {"button", "Play", IDC_PLAY, 8, 30, 40, 14, PUSH_OFF},
    {"button", "Pause", IDC_PAUSE, 56, 30, 40, 14, PUSH_OFF},
    {"button", "End", IDC_PLAYEND, 104, 30, 40, 14, PUSH_OFF},
    {"button", "Reverse", IDC_REVERSE, 8, 52, 40, 14, PUSH_OFF},
    {"button", "Repeat", IDC_REPEAT, 56, 52, 40, 14, PUSH_OFF},
    {"button", "Speedup", IDC_SPEEDUP, 104, 52, 40, 14, PUSH_OFF},
};

// Visible, caption bar, system menu and minimize box; placed where the system likes.
#define PHONETA_STYLE (WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX)
static_assert(PHONETA_STYLE == 0x10CA0000);

// The caption differs from the message boxes' "Phoneta", and the test driver tells the dialog from
// a warning by it.
const DialogTemplate Phoneta = {PHONETA_STYLE, CW_USEDEFAULT,          0, 152, 74, "Sonavox",
                                PhonetaItems,  std::size(PhonetaItems)};

const IconColor IconPalette[] = {
    {'k', RGB(0, 0, 0)},       {'w', RGB(255, 255, 255)}, {'g', RGB(128, 128, 128)},
    {'l', RGB(192, 192, 192)}, {'r', RGB(255, 0, 0)},     {'b', RGB(0, 0, 255)},
};

// Two rows stand on each source line, left before right: 16 lines make 32 rows of 32 characters.
// The dot has no palette entry.
const char* const IconRows[] = {
    "................................", "................................",
    ".............kkkkkk.............", "............kllllllk............",
    "..b........kggggggggk........b..", ".b.........klwllllllk.........b.",
    ".b...r.....kgwggggggk.....r...b.", ".b..r......klwllllllk......r..b.",
    ".b..r......kgwggggggk......r..b.", ".b..r......klwllllllk......r..b.",
    ".b..r...k..kgwggggggk..k...r..b.", ".b...r..k..klwllllllk..k..r...b.",
    ".b......k..kgwggggggk..k......b.", "..b.....k..klwllllllk..k.....b..",
    "........k..kggggggggk..k........", "........k...kllllllk...k........",
    "........k....kkkkkk....k........", "........k..............k........",
    "........k..............k........", ".........k............k.........",
    "..........kkkkkkkkkkkk..........", "...............kk...............",
    "...............kk...............", "...............kk...............",
    "...............kk...............", "...............kk...............",
    "...............kk...............", "..........kkkkkkkkkkkk..........",
    ".........kkkkkkkkkkkkkk.........", "................................",
    "................................", "................................",
};

// IconRows is passed without a count, so its rows must match the 32 by 32 given here.
const IconTemplate Icon = {32, 32, IconRows, IconPalette, std::size(IconPalette)};

} // namespace

// WinMain calls this before DialogBox, which asks for the template by name.
void RegisterRecorderResources(HINSTANCE /*instance*/) {
    // Addresses are handed over, so both templates and their arrays have static storage.
    RegisterDialog("Phoneta", &Phoneta);
    RegisterIcon("Phoneta", &Icon);
}
