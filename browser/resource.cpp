// The browser's resources: the menu and the accelerator table "Tavlix", the icon "Tavlix", the
// dialog templates and the string table of DOS error texts. Each has a section of its own.
#include "fileops/progress.h"
#include "resources.h"
#include "tavlix.h"

#include <iterator>

namespace {

// ---------------------------------------------------------------------------------------------
// Menu and accelerators
// ---------------------------------------------------------------------------------------------

const MenuItemTemplate Menu[] = {
    {MF_POPUP, 0, "&File"},
    {MF_STRING, CMD_OPEN, "&Open\tENTER"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, CMD_COPY, "&Copy...\tF8"},
    {MF_STRING, CMD_MOVE, "&Move...\tF7"},
    {MF_STRING, CMD_RENAME, "Re&name..."},
    {MF_STRING, CMD_ATTRIB, "&Attribute..."},
    {MF_STRING, CMD_MKDIR, "&Make Directory..."},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, CMD_INFO, "&Properties..."},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, CMD_DELETE, "&Delete\tDEL"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_END, CMD_EXIT, "E&xit"},
    {MF_POPUP, 0, "&View"},
    {MF_STRING, CMD_SORTNAME, "Sort by &Name"},
    {MF_STRING, CMD_SORTEXT, "Sort by &Extension"},
    {MF_STRING, CMD_SORTSIZE, "Sort by &Size"},
    {MF_STRING, CMD_SORTDATE, "Sort by &Date"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_END, CMD_CONFIG, "&Configure..."},
    {MF_POPUP | MF_END, 0, "&Help"},
    {MF_END, CMD_ABOUT, "&About"},
};

// The key names behind the tab in the menu texts are only text; these entries make the keys work,
// so a changed key has to be changed in both tables. FVIRTKEY stands alone, without FSHIFT,
// FCONTROL or FALT, so an entry means the bare key: F8 gives CMD_COPY, Ctrl+F8 is not listed.
const AccelTemplate Accelerators[] = {
    {FVIRTKEY, VK_RETURN, CMD_OPEN},
    {FVIRTKEY, VK_F7, CMD_MOVE},
    {FVIRTKEY, VK_F8, CMD_COPY},
    {FVIRTKEY, VK_DELETE, CMD_DELETE},
};

// ---------------------------------------------------------------------------------------------
// Dialogs: SetAttr, FileInfo, Config and About
// ---------------------------------------------------------------------------------------------

// Styles a resource compiler gives its usual statements: labels start a group, check boxes,
// edit boxes, combo boxes and push buttons are tab stops.
#define LABEL (SS_LEFT | WS_GROUP)
// Without SS_NOPREFIX a static control takes "&" as the mark of a shortcut letter: R&D.TXT would
// show as RD.TXT with the D underlined.
#define NAME_LABEL (SS_LEFT | SS_NOPREFIX | WS_GROUP) // an 8.3 name may hold "&"
// An automatic check box flips its own mark on a click, so no dialog code has to do it, unlike the
// radio pair in Config.
#define CHECK (BS_AUTOCHECKBOX | WS_TABSTOP)
#define PUSH (BS_PUSHBUTTON | WS_TABSTOP)
// Enter presses this button from the edit and check boxes too. A dialog may have only one; each
// template here except Progress has exactly one, its OK button.
#define DEFPUSH (BS_DEFPUSHBUTTON | WS_TABSTOP)
// A group runs from one WS_GROUP control to the next, and the arrow keys stay inside it. In Config
// the "Sort Directories" box opens the group of the two radio buttons and the "Default Editor"
// label after them closes it.
#define GROUP (BS_GROUPBOX | WS_GROUP)
// ES_AUTOHSCROLL lets the text grow past the visible width; without it an edit box stops taking
// characters once its width is full.
#define EDIT (ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP)
// The list can be chosen from but not typed into. The height given to such an item covers the
// opened list, not just the closed box, hence 70 units in Config where other controls have 12.
#define DROPLIST (CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP)

#define DIALOG_STYLE (WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU)
// The same as DIALOG_STYLE without WS_VISIBLE, so creating the dialog does not by itself put it on
// screen.
#define HIDDEN_DIALOG_STYLE (WS_POPUP | WS_CAPTION | WS_SYSMENU)
// Without WS_SYSMENU the caption has no close button.
#define ABOUT_STYLE (WS_POPUP | WS_VISIBLE | WS_CAPTION)
// Pins the combined bits, so that a changed macro stops the build: WS_POPUP 0x80000000 +
// WS_VISIBLE 0x10000000 + WS_CAPTION 0x00C00000 + WS_SYSMENU 0x00080000 = 0x90C80000. The other
// two lack WS_VISIBLE and WS_SYSMENU respectively.
static_assert(DIALOG_STYLE == 0x90C80000 && HIDDEN_DIALOG_STYLE == 0x80C80000 &&
              ABOUT_STYLE == 0x90C00000);

// Each item gives class, text, id, x, y, width, height and style, in dialog units. The order of
// the items is the Tab order: the check boxes go down the left column, then the right, so they
// should not be sorted by id. Labels with empty text have an id through which they can be filled;
// -1 marks items no code needs to address.
const DialogItemTemplate SetAttrItems[] = {
    {"static", "", 520, 5, 7, 180, 12, NAME_LABEL},
    {"static", "", 521, 5, 20, 180, 12, NAME_LABEL},
    {"button", "File Attributes", -1, 15, 30, 160, 45, GROUP},
    {"button", "Archive Flag", 544, 25, 43, 70, 12, CHECK},
    {"button", "Read Only Flag", 543, 25, 60, 70, 12, CHECK},
    {"button", "Hidden Flag", 541, 115, 43, 58, 12, CHECK},
    {"button", "System Flag", 542, 115, 60, 58, 12, CHECK},
    {"button", "OK", IDOK, 45, 80, 40, 12, DEFPUSH},
    {"button", "CANCEL", IDCANCEL, 110, 80, 40, 12, PUSH},
};
// The item count comes from std::size, so an item added to the array needs no change here; only
// the height of 100 must still hold it (the buttons end at 80 + 12 = 92).
const DialogTemplate SetAttr = {
    DIALOG_STYLE, 10, 27, 190, 100, TAVLIX_CAPTION, SetAttrItems, std::size(SetAttrItems)};

// Captions stand at x 5 and their values at x 40, one row every 14 units from y 10 to y 80.
// Another row means moving OK down and raising the height of 124. Only the value 560 is a
// NAME_LABEL, as it alone has to show "&" literally.
const DialogItemTemplate FileInfoItems[] = {
    {"static", "Name:", -1, 5, 10, 30, 12, LABEL},
    {"static", "", 560, 40, 10, 125, 12, NAME_LABEL},
    {"static", "Type:", -1, 5, 24, 30, 12, LABEL},
    {"static", "", 561, 40, 24, 125, 12, LABEL},
    {"static", "Size:", -1, 5, 38, 30, 12, LABEL},
    {"static", "", 562, 40, 38, 125, 12, LABEL},
    {"static", "Date:", -1, 5, 52, 30, 12, LABEL},
    {"static", "", 563, 40, 52, 125, 12, LABEL},
    {"static", "Time:", -1, 5, 66, 30, 12, LABEL},
    {"static", "", 564, 40, 66, 125, 12, LABEL},
    {"static", "Flags:", -1, 5, 80, 30, 12, LABEL},
    {"static", "", 565, 40, 80, 125, 12, LABEL},
    {"button", "OK", IDOK, 65, 104, 40, 12, DEFPUSH},
};
const DialogTemplate FileInfo = {
    HIDDEN_DIALOG_STYLE, 10, 25, 170, 124, TAVLIX_CAPTION, FileInfoItems, std::size(FileInfoItems)};

// The radio pair is not automatic: the dialog procedure checks the one chosen. Both radio
// buttons and both combo boxes are tab stops, so that every control is reached from the keyboard.
// The two confirmation boxes are 108 units wide and the count labels 58 and 55, where 100 and 50
// would cut their texts in the system font.
const DialogItemTemplate ConfigItems[] = {
    {"button", "&Include", -1, 5, 5, 65, 40, GROUP},
    {"button", "Hidden Files", 500, 10, 15, 55, 12, CHECK},
    {"button", "System Files", 501, 10, 27, 55, 12, CHECK},
    {"button", "&Sort Directories", -1, 5, 45, 65, 45, GROUP},
    {"button", "Before Files", 502, 10, 60, 50, 12, BS_RADIOBUTTON | WS_TABSTOP},
    {"button", "After Files", 503, 10, 72, 50, 12, BS_RADIOBUTTON | WS_TABSTOP},
    {"static", "Default Editor", -1, 5, 95, 60, 12, LABEL},
    {"edit", "", 504, 5, 105, 185, 12, EDIT},
    {"button", "&Confirmation", -1, 75, 5, 115, 40, GROUP},
    {"button", "Confirm on file delete", 508, 80, 15, 108, 12, CHECK},
    {"button", "Confirm on directory delete", 509, 80, 27, 108, 12, CHECK},
    {"button", "&Buttons", -1, 75, 45, 115, 55, GROUP},
    {"static", "Num of Buttons", -1, 80, 57, 58, 12, LABEL},
    {"edit", "", 505, 140, 55, 15, 12, EDIT},
    {"static", "Button Number", -1, 80, 72, 55, 12, LABEL},
    {"combobox", "", 506, 135, 70, 50, 70, DROPLIST},
    {"static", "Function", -1, 80, 87, 40, 12, LABEL},
    {"combobox", "", 507, 135, 85, 50, 70, DROPLIST},
    {"button", "OK", IDOK, 40, 130, 40, 12, DEFPUSH | WS_GROUP},
    {"button", "CANCEL", IDCANCEL, 100, 130, 40, 12, PUSH},
};
// The lower combo box reaches y 85 + 70 = 155, past the height of 150. That is no layout error:
// its opened list is a window of its own, which the dialog does not clip. WS_GROUP on OK ends the
// group that the "Function" label began.
const DialogTemplate Config = {DIALOG_STYLE,          10, 27, 195, 150, TAVLIX_CAPTION, ConfigItems,
                               std::size(ConfigItems)};

#define CENTRED (SS_CENTER | SS_NOPREFIX | WS_GROUP)
// In an SS_ICON item the text is the name of an icon resource, not words to show. It must stay
// equal to the name given to RegisterIcon below.
const DialogItemTemplate AboutItems[] = {
    {"static", "Tavlix", -1, 10, 10, 20, 20, SS_ICON},
    {"static", "Tavlix 1.1", -1, 40, 10, 70, 12, CENTRED},
    {"static", "A browser for files", -1, 20, 20, 110, 12, CENTRED},
    {"static", "on DOS-style drives.", -1, 20, 30, 110, 12, CENTRED},
    {"static", "Settings: TAVLIX.INI", -1, 20, 40, 110, 12, CENTRED},
    {"static", "in the Windows folder.", -1, 20, 50, 110, 12, CENTRED},
    {"button", "OK", IDOK, 55, 65, 40, 12, DEFPUSH},
};
const DialogTemplate About = {ABOUT_STYLE,          10, 27, 150, 80, "About Tavlix", AboutItems,
                              std::size(AboutItems)};

// ---------------------------------------------------------------------------------------------
// Dialogs: CopyRen and MkDir
// ---------------------------------------------------------------------------------------------

#define DIR_LIST (LBS_NOTIFY | WS_BORDER | WS_VSCROLL)
// ES_UPPERCASE turns letters into capitals as they are typed, so the dialog reads back an upper
// case name whatever the user's Caps Lock state.
#define NAME_EDIT (ES_LEFT | ES_UPPERCASE | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP)
// Unlike NAME_LABEL this starts no group.
#define PATH_LABEL (SS_LEFT | SS_NOPREFIX) // a path may hold "&"
// Stands in the x field as a marker, not as a coordinate; the three templates that use it give 0
// for y.
#define CENTRED_ON_OWNER CW_USEDEFAULT

// The list boxes have no WS_TABSTOP, so Tab goes from the edit box 523 to the check box, OK and
// CANCEL and passes them by. LBS_NOTIFY makes them report selections to the dialog. Ids 520 and
// 521 also occur in SetAttr, which is harmless because an id has to be unique only within its
// dialog.
const DialogItemTemplate CopyRenItems[] = {
    {"static", "Copy", 520, 5, 5, 80, 12, SS_LEFT},
    {"static", "", 521, 5, 15, 150, 12, PATH_LABEL},
    {"listbox", "", 525, 5, 30, 20, 73, DIR_LIST},
    {"listbox", "", 526, 30, 30, 60, 73, DIR_LIST},
    {"listbox", "", 527, 95, 30, 60, 73, DIR_LIST},
    {"edit", "", 523, 5, 108, 150, 12, NAME_EDIT},
    {"button", "Include Subdirectories", 524, 5, 125, 120, 12, CHECK},
    {"button", "OK", IDOK, 25, 140, 40, 15, DEFPUSH},
    {"button", "CANCEL", IDCANCEL, 95, 140, 40, 15, PUSH},
};
const DialogTemplate CopyRen = {DIALOG_STYLE, CENTRED_ON_OWNER,       0, 160, 160, TAVLIX_CAPTION,
                                CopyRenItems, std::size(CopyRenItems)};

// The edit box is the first tab stop, so by default the focus starts there and the name can be
// typed at once.
const DialogItemTemplate MkDirItems[] = {
    // The label is as wide as the name below it: the system font needs more than 60 units for it.
    {"static", "Current Directory:", -1, 5, 5, 190, 12, SS_LEFT},
    {"static", "", 581, 5, 15, 190, 12, PATH_LABEL},
    {"static", "Name:", -1, 5, 25, 190, 12, SS_LEFT},
    {"edit", "", 580, 5, 35, 190, 12, NAME_EDIT},
    {"button", "OK", IDOK, 40, 55, 40, 15, DEFPUSH},
    {"button", "CANCEL", IDCANCEL, 120, 55, 40, 15, PUSH},
};
// The buttons are placed for a width of 200: 40 units are free left of OK and right of CANCEL (120
// + 40 = 160). A new width means new button positions.
const DialogTemplate MkDir = {DIALOG_STYLE, CENTRED_ON_OWNER, 0,          200,
                              75,           TAVLIX_CAPTION,   MkDirItems, std::size(MkDirItems)};

// ---------------------------------------------------------------------------------------------
// Progress: the window of a long file operation (fileops/progress.cpp). Cancel is neither the
// default button nor a tab stop, so that Enter or Space typed ahead never cancels.
// ---------------------------------------------------------------------------------------------

// The step's line has room for four lines: "Copying" and two paths of DOS length.
const DialogItemTemplate ProgressItems[] = {
    {"static", "", IDC_PROGRESS_HEADING, 7, 6, 236, 10, PATH_LABEL},
    {"static", "", IDC_PROGRESS_STEP, 7, 18, 236, 34, PATH_LABEL},
    {"static", "", IDC_PROGRESS_FILES, 7, 54, 236, 10, SS_LEFT | SS_NOPREFIX},
    {"static", "", IDC_PROGRESS_BYTES, 7, 65, 236, 10, SS_LEFT | SS_NOPREFIX},
    {PROGRESS_BAR_CLASS, "", IDC_PROGRESS_BAR, 7, 78, 236, 10, 0},
    {"button", "Cancel", IDCANCEL, 105, 94, 40, 15, BS_PUSHBUTTON},
};
// The bar's window class, PROGRESS_BAR_CLASS, has to be registered before this dialog is created,
// since a dialog with an item of unknown class normally fails to open. The step's 34 units hold
// four text lines of 8 units each.
const DialogTemplate Progress = {
    DIALOG_STYLE | DS_MODALFRAME, CENTRED_ON_OWNER, 0, 250, 115, TAVLIX_CAPTION, ProgressItems,
    std::size(ProgressItems)};

// ---------------------------------------------------------------------------------------------
// String table: the texts of DOS error codes, under 200 + code
// ---------------------------------------------------------------------------------------------

const StringTemplate DosErrorTexts[] = {
    {200, "No room on disk for %s"},
    {201, "Program Error! Ilegal call to DOS"},
    {202, "File %s not found"},
    {203, "Path %s not found"},
    {204, "Too many open files"},
    {205, "Access denied to %s"},
    {206, "Program Error! File handle Invalid"},
    {207, "Memory Corrupted. Exit Immediately"},
    {208, "Not enough memory"},
    {209, "System Error! Memory block Invalid"},
    {210, "Bad Environment block"},
    {211, "Program Error. Data format Invalid on call"},
    {212, "File Access Invalid"},
    {213, "Data Invalid"},
    {215, "Not a proper Disk"},
    {216, "Can't remove current directory"},
    {217, "Not same device"},
    {218, "No more files"},
    {219, "Disk Write Protected"},
    {220, "Unknown unit"},
    {221, "Drive not ready"},
    {222, "Unknown command"},
    {223, "CRC Data Error"},
    {224, "Bad request structure"},
    {225, "Disk Seek error"},
    {226, "Unknown media type"},
    {227, "Disk sector not found"},
    {228, "Printer out of paper"},
    {229, "File Write fault"},
    {230, "File Read fault"},
    {231, "General failure"},
    {232, "Disk or File sharing violation"},
    {233, "Disk or File lock violation"},
    {234, "Floppy disk changed Illegaly"},
    {235, "Out of File Control Blocks"},
    {280, "File already exists"},
    {282, "Cannot make directory"},
};

// ---------------------------------------------------------------------------------------------
// Icon: a gray two-drawer file cabinet with a yellow folder on top. Its outlines lie on even
// rows and columns, so that every second pixel is the same cabinet at 16 x 16.
// ---------------------------------------------------------------------------------------------

const char* const IconRows[] = {
    "................................", // 0
    "................................", // 1
    "..........KKKKKKKKKKK...........", // 2
    ".........KYWWWWWWWWWYK..........", // 3
    "........KYYYYYYYYYYYYYK.........", // 4
    "........KYYYYYYYYYYYYYK.........", // 5
    "..KKKKKKKKKKKKKKKKKKKKKKKKKKK...", // 6
    "..KWWWWWWWWWWWWWWWWWWWWWWWWDK...", // 7
    "..KWGGKKKKKKKKKKKKKKKKKKKGGDK...", // 8
    "..KWGGKWWWWWWWWWWWWWWWWDKGGDK...", // 9
    "..KWGGKWGGGGGGGGGGGGGGGDKGGDK...", // 10
    "..KWGGKWGGGGKKKKKKKGGGGDKGGDK...", // 11
    "..KWGGKWGGGGKWWWWWKGGGGDKGGDK...", // 12
    "..KWGGKWGGGGKKKKKKKGGGGDKGGDK...", // 13
    "..KWGGKWGGGGGGGGGGGGGGGDKGGDK...", // 14
    "..KWGGKWDDDDDDDDDDDDDDDDKGGDK...", // 15
    "..KWGGKKKKKKKKKKKKKKKKKKKGGDK...", // 16
    "..KWGGGGGGGGGGGGGGGGGGGGGGGDK...", // 17
    "..KWGGGGGGGGGGGGGGGGGGGGGGGDK...", // 18
    "..KWGGGGGGGGGGGGGGGGGGGGGGGDK...", // 19
    "..KWGGKKKKKKKKKKKKKKKKKKKGGDK...", // 20
    "..KWGGKWWWWWWWWWWWWWWWWDKGGDK...", // 21
    "..KWGGKWGGGGGGGGGGGGGGGDKGGDK...", // 22
    "..KWGGKWGGGGKKKKKKKGGGGDKGGDK...", // 23
    "..KWGGKWGGGGKWWWWWKGGGGDKGGDK...", // 24
    "..KWGGKWGGGGKKKKKKKGGGGDKGGDK...", // 25
    "..KWGGKWGGGGGGGGGGGGGGGDKGGDK...", // 26
    "..KWGGKWDDDDDDDDDDDDDDDDKGGDK...", // 27
    "..KWGGKKKKKKKKKKKKKKKKKKKGGDK...", // 28
    "..KDDDDDDDDDDDDDDDDDDDDDDDDDK...", // 29
    "..KKKKKKKKKKKKKKKKKKKKKKKKKKK...", // 30
    "....KKKK...............KKKK.....", // 31
};

// Every letter used in IconRows needs an entry here. The "." has none: it marks the pixels outside
// the drawing and is not a color.
const IconColor IconPalette[] = {
    {'K', RGB(0, 0, 0)},       {'W', RGB(255, 255, 255)}, {'G', RGB(192, 192, 192)},
    {'D', RGB(128, 128, 128)}, {'Y', RGB(255, 255, 0)},
};

// The size must match IconRows, 32 strings of 32 characters, because neither the number of rows
// nor their length is passed on separately. The palette carries its own count.
const IconTemplate Icon = {32, 32, IconRows, IconPalette, std::size(IconPalette)};

} // namespace

// Enters the tables above under the names by which they are asked for, so it has to run before the
// first menu, dialog, string or icon is loaded. The tables are constants with static lifetime, so
// their addresses stay valid until the program ends.
void RegisterBrowserResources(HINSTANCE /*instance*/) {
    // The menu is a flat list whose nesting lies in the flags: MF_POPUP opens a submenu and MF_END
    // marks the last item of its level. "E&xit" closes File; without its MF_END, View would become
    // an entry of File. "&Help" carries both flags, being a popup and the last one in the bar.
    RegisterMenu("Tavlix", Menu, std::size(Menu));
    RegisterAccelerators("Tavlix", Accelerators, std::size(Accelerators));
    // A dialog's name is its only link to the code that opens it, so a renamed string has to be
    // changed there as well; the compiler does not notice a mismatch.
    RegisterDialog("SetAttr", &SetAttr);
    RegisterDialog("FileInfo", &FileInfo);
    RegisterDialog("Config", &Config);
    RegisterDialog("About", &About);
    RegisterDialog("CopyRen", &CopyRen);
    RegisterDialog("MkDir", &MkDir);
    RegisterDialog("Progress", &Progress);
    // Code 2 is found under 202, "File %s not found". The numbers have gaps: 214, 236 to 279 and
    // 281 have no text here. Some texts hold one %s for a name and the others none, so a text has
    // to be formatted with a name at hand.
    RegisterStrings(DosErrorTexts, std::size(DosErrorTexts));
    // Menu, accelerators and icon share the name "Tavlix"; they are told apart by kind.
    RegisterIcon("Tavlix", &Icon);
}
