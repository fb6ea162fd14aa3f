// The attribute and information dialogs over real files of a temporary folder mapped as drive
// D:, through DialogBox with real keys: the boxes as read and the word written back, the
// directory bit passed on, Cancel, Escape and Close writing nothing, failed reads shown; the
// information texts of a file, a directory, a program, a bitmap and a drive root with and
// without a label, and the dialog's keys.
#include "dialog_run.h"
#include "fileops_fixture.h"
#include "platform/win/resources.h"

#include <sys/time.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

namespace fileops_test {
namespace {

using dialog_run::ItemText;
using dialog_run::Keys;
using dialog_run::RunDialog;
using dialog_run::Script;
using dialog_run::Tabs;

BROWSERSTATE& S = BrowserState;

WORD AttribOf(const char* path) {
    uint16_t attrib = 0xFFFF;
    EXPECT_EQ(DosGetAttr(path, &attrib), 0) << path;
    return attrib;
}

void Select(const char* path, WORD isDir) {
    std::strcpy(S.SelPath, path);
    S.SelIsDir = isDir;
}

// Local time as a host file's modification time.
void SetTime(const std::string& host, int year, int month, int day, int hour, int minute) {
    std::tm t = {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = 30;
    t.tm_isdst = -1;
    timeval times[2] = {{std::mktime(&t), 0}, {std::mktime(&t), 0}};
    ASSERT_EQ(utimes(host.c_str(), times), 0);
}

class AttribDialog : public Drives {
protected:
    // Runs SetAttr with the keys; the boxes' states as the dialog opened land in `opened`
    // (541 to 544), its two lines in `heading` and `path`.
    int Run(std::function<void(HWND)> keys) {
        Script run;
        run.proc = reinterpret_cast<FARPROC>(SETATTRDLGPROC);
        run.keys = std::move(keys);
        run.after = [this](HWND dialog, UINT message, WPARAM, LPARAM) {
            if (message != WM_INITDIALOG) return;
            for (int id = 541; id <= 544; ++id)
                opened[id - 541] = IsDlgButtonChecked(dialog, id);
            heading = ItemText(dialog, 520);
            path = ItemText(dialog, 521);
        };
        return RunDialog("SetAttr", owner_, run);
    }
    UINT opened[4] = {9, 9, 9, 9}; // hidden, system, read-only, archive
    std::string heading, path;
};

// A read-only hidden file: those two boxes checked; OK without a change writes the same word.
TEST_F(AttribDialog, ReadOnlyHiddenFileKeepsItsWord) {
    Write("d/ro.txt", "x");
    ASSERT_EQ(DosSetAttr("D:\\RO.TXT", DOS_ATTR_READONLY | DOS_ATTR_HIDDEN), 0);
    Select("D:\\RO.TXT", 0);
    EXPECT_EQ(Run([](HWND) { Keys({VK_RETURN}); }), 1);
    EXPECT_EQ(heading, "Set file attributes for File:");
    EXPECT_EQ(path, "D:\\RO.TXT");
    EXPECT_EQ(opened[0], 1u);
    EXPECT_EQ(opened[1], 0u);
    EXPECT_EQ(opened[2], 1u);
    EXPECT_EQ(opened[3], 0u);
    EXPECT_EQ(AttribOf("D:\\RO.TXT"), DOS_ATTR_READONLY | DOS_ATTR_HIDDEN);
    EXPECT_TRUE(Said().empty());
}

// A directory: "Directory:", and the directory bit goes back with the edited boxes.
TEST_F(AttribDialog, DirectoryKeepsItsBit) {
    fs::create_directories(Host("d/work"));
    Select("D:\\WORK", 1);
    // Archive (the first box) and then System, two tab stops further on.
    EXPECT_EQ(Run([](HWND) {
                  Keys({' '});
                  Tabs(3);
                  Keys({' ', VK_RETURN});
              }),
              1);
    EXPECT_EQ(heading, "Set file attributes for Directory:");
    EXPECT_EQ(AttribOf("D:\\WORK"), DOS_ATTR_DIRECTORY | DOS_ATTR_ARCHIVE | DOS_ATTR_SYSTEM);
    EXPECT_TRUE(fs::is_directory(Host("d/work")));
}

// Clearing Archive alone clears only its bit; the other boxes are written as shown.
TEST_F(AttribDialog, ClearingArchiveAlone) {
    Write("d/all.txt", "x");
    const WORD all = DOS_ATTR_ARCHIVE | DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM | DOS_ATTR_READONLY;
    ASSERT_EQ(DosSetAttr("D:\\ALL.TXT", all), 0);
    Select("D:\\ALL.TXT", 0);
    EXPECT_EQ(Run([](HWND) { Keys({' ', VK_RETURN}); }), 1);
    EXPECT_EQ(opened[3], 1u);
    EXPECT_EQ(AttribOf("D:\\ALL.TXT"), all & ~DOS_ATTR_ARCHIVE);
}

// Cancel, Escape and the close button after changes write nothing and answer 0.
TEST_F(AttribDialog, CancelEscapeCloseWriteNothing) {
    Write("d/a.txt", "x");
    ASSERT_EQ(DosSetAttr("D:\\A.TXT", DOS_ATTR_ARCHIVE), 0);
    Select("D:\\A.TXT", 0);
    enum class End { Escape, CancelButton, Close };
    for (End end : {End::Escape, End::CancelButton, End::Close}) {
        int result = Run([end](HWND dialog) {
            Keys({' ', VK_TAB, ' ', VK_TAB, ' '}); // archive off, read-only and hidden on
            if (end == End::Escape) Keys({VK_ESCAPE});
            if (end == End::CancelButton) Keys({VK_TAB, VK_TAB, VK_TAB, ' '});
            if (end == End::Close) wintest::CloseButton(dialog);
        });
        EXPECT_EQ(result, 0) << static_cast<int>(end);
        EXPECT_EQ(AttribOf("D:\\A.TXT"), DOS_ATTR_ARCHIVE) << static_cast<int>(end);
    }
    EXPECT_TRUE(Said().empty());
}

// Attributes that cannot be read are shown at once; the boxes stay empty and OK writes
// nothing, ending the dialog as Cancel does.
TEST_F(AttribDialog, UnreadableAttributesShownAndNothingWritten) {
    Write("d/kept.txt", "x");
    ASSERT_EQ(DosSetAttr("D:\\KEPT.TXT", DOS_ATTR_HIDDEN), 0);
    Select("D:\\KEPT.TXT", 0);
    EXPECT_EQ(Run([](HWND) { Keys({VK_RETURN}); }), 1); // a word read, as an earlier dialog does

    Select("D:\\NONE.TXT", 0);
    EXPECT_EQ(Run([](HWND) { Keys({VK_TAB, ' ', VK_RETURN}); }), 0);
    EXPECT_EQ(Said(), (std::vector<std::string>{"File D:\\NONE.TXT not found"}));
    for (UINT state : opened)
        EXPECT_EQ(state, 0u);
    EXPECT_FALSE(Exists("d/none.txt"));
    EXPECT_EQ(AttribOf("D:\\KEPT.TXT"), DOS_ATTR_HIDDEN);
}

class InfoDialog : public Drives {
protected:
    // Runs FileInfo; the six fields as the dialog opened, and whether it was still hidden
    // while its procedure filled them.
    std::vector<std::string> Fields(const char* selection, WORD isDir) {
        Select(selection, isDir);
        std::vector<std::string> fields;
        Script run;
        run.proc = reinterpret_cast<FARPROC>(FILEINFODLGPROC);
        run.keys = [](HWND) { Keys({VK_RETURN}); };
        run.before = [this](HWND dialog, UINT message, WPARAM, LPARAM) {
            if (message == WM_INITDIALOG) hiddenWhileFilled = !IsWindowVisible(dialog);
        };
        run.after = [&fields](HWND dialog, UINT message, WPARAM, LPARAM) {
            if (message != WM_INITDIALOG) return;
            for (int id = 560; id <= 565; ++id)
                fields.push_back(ItemText(dialog, id));
        };
        EXPECT_EQ(RunDialog("FileInfo", owner_, run), 1) << selection;
        return fields;
    }
    bool hiddenWhileFilled = false;
};

using Texts = std::vector<std::string>;

TEST_F(InfoDialog, FilesAndDirectories) {
    Write("d/readme", std::string(1234567, 'r'));
    SetTime(Host("d/readme"), 1993, 3, 12, 13, 7);
    ASSERT_EQ(DosSetAttr("D:\\README", DOS_ATTR_ARCHIVE | DOS_ATTR_READONLY), 0);
    Write("d/prog.exe", std::string(1000, 'p'));
    SetTime(Host("d/prog.exe"), 2024, 12, 31, 0, 5);
    ASSERT_EQ(DosSetAttr("D:\\PROG.EXE", 0), 0);
    Write("d/picture.bmp", "");
    SetTime(Host("d/picture.bmp"), 1980, 1, 1, 12, 30);
    ASSERT_EQ(DosSetAttr("D:\\PICTURE.BMP", DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM), 0);
    fs::create_directories(Host("d/work"));
    SetTime(Host("d/work"), 2001, 9, 9, 23, 59);

    EXPECT_EQ(Fields("D:\\README", 0), (Texts{"README", "File", "1,234,567 Bytes", "March 12,1993",
                                              "1 : 07  PM", "Archive, Read Only"}));
    EXPECT_TRUE(hiddenWhileFilled);
    EXPECT_EQ(Fields("D:\\prog.exe", 0), (Texts{"PROG.EXE", "DOS Program", "1,000 Bytes",
                                                "December 31,2024", "12 : 05  AM", ""}));
    EXPECT_EQ(Fields("D:\\PICTURE.BMP", 0),
              (Texts{"PICTURE.BMP", "Bitmap", "0 Bytes", "January 1,1980", "12 : 30  PM",
                     "Hidden, System"}));
    EXPECT_EQ(Fields("D:\\WORK", 1),
              (Texts{"WORK", "Directory", "0 Bytes", "September 9,2001", "11 : 59  PM", ""}));
    EXPECT_TRUE(Said().empty());
}

// A drive root without a label is shown as the drive with its free bytes; with a label, as the
// label's own entry.
TEST_F(InfoDialog, DriveRoots) {
    char free[TEXT_SIZE];
    FormatSizeText(DiskFreeBytes(4), free);
    ASSERT_NE(DiskFreeBytes(4), 0xFFFFFFFFu);
    EXPECT_EQ(Fields("D:\\", 1),
              (Texts{"Drive D", "Drive", free, "January 1,1980", "12 : 00  AM", ""}));

    WriteDriveTable("[Drives]\nD=" + Host("d") + "\n[Labels]\nD=Projects\n");
    DosStartup();
    DosFindData label = {};
    ASSERT_EQ(DosFindFirst("D:\\*.*", DOS_ATTR_VOLUME, &label), 0);
    char date[TEXT_SIZE], time[TEXT_SIZE];
    FormatDateText(label.Date, date);
    FormatTimeText(label.Time, time);
    EXPECT_EQ(Fields("D:\\", 1), (Texts{"PROJECTS", "Drive", "0 Bytes", date, time, ""}));
    EXPECT_TRUE(Said().empty());
}

// A lookup that fails is shown with the dialog as owner; the fields stay empty. Escape never
// closes the dialog, OK and the close button do.
TEST_F(InfoDialog, FailedLookupAndKeys) {
    EXPECT_EQ(Fields("D:\\GONE.TXT", 0), (Texts{"", "", "", "", "", ""}));
    EXPECT_EQ(Said(), (std::vector<std::string>{"File D:\\GONE.TXT not found"}));

    Write("d/a.txt", "abc");
    Select("D:\\A.TXT", 0);
    std::vector<WPARAM> commands;
    Script run;
    run.proc = reinterpret_cast<FARPROC>(FILEINFODLGPROC);
    run.keys = [](HWND) { Keys({VK_ESCAPE, VK_ESCAPE, VK_RETURN}); };
    run.before = [&commands](HWND, UINT message, WPARAM wParam, LPARAM) {
        if (message == WM_COMMAND) commands.push_back(wParam);
    };
    EXPECT_EQ(RunDialog("FileInfo", owner_, run), 1);
    EXPECT_EQ(commands, (std::vector<WPARAM>{IDCANCEL, IDCANCEL, IDOK}));

    run.keys = [](HWND dialog) {
        Keys({VK_ESCAPE});
        wintest::CloseButton(dialog);
    };
    EXPECT_EQ(RunDialog("FileInfo", owner_, run), 0);
}

// What the layout of a dialog shows: every text fits its control on one line (a check box or
// radio button beside its mark, a push button and a group box's title with a margin), every
// control lies in the dialog, nothing drawn overlaps anything else drawn (a static's text line,
// an icon's picture, every other control whole; a group box may hold controls), and a control
// that starts inside a group box lies wholly in it. The controls are the
// dialog's children in the order of its template.
namespace layout {

struct Control {
    const DialogItemTemplate* item;
    HWND hwnd;
    RECT rect; // in the dialog's client coordinates
    std::string text;
    RECT ink; // what is drawn: a static's text line, an icon's picture; else the whole control
};

bool Within(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

bool Is(const Control& c, const char* className, int kind) {
    return std::strcmp(c.item->className, className) == 0 &&
           static_cast<int>(c.item->style & 0x0F) == kind;
}

// The text as drawn: without the "&" of a mnemonic, unless the control shows "&" itself.
std::string Drawn(const Control& c) {
    bool prefix = !(std::strcmp(c.item->className, "static") == 0 && (c.item->style & SS_NOPREFIX));
    std::string out;
    for (size_t i = 0; i < c.text.size(); ++i) {
        if (prefix && c.text[i] == '&' && i + 1 < c.text.size()) ++i;
        out += c.text[i];
    }
    return out;
}

int TextWidth(HWND control, const std::string& text) {
    HDC dc = GetDC(control);
    HGDIOBJ font = static_cast<HGDIOBJ>(SendMessage(control, WM_GETFONT, 0, 0));
    SelectObject(dc, font ? font : GetStockObject(SYSTEM_FONT));
    int width = LOWORD(GetTextExtent(dc, text.c_str(), static_cast<int>(text.size())));
    ReleaseDC(control, dc);
    return width;
}

std::vector<std::string> Faults(HWND dialog, const char* templateName) {
    const DialogTemplate* t = FindDialogTemplate(templateName);
    std::vector<Control> controls;
    size_t i = 0;
    for (HWND c = GetWindow(dialog, GW_CHILD); c && i < t->itemCount;
         c = GetWindow(c, GW_HWNDNEXT), ++i) {
        RECT r;
        GetWindowRect(c, &r);
        POINT a{r.left, r.top}, b{r.right, r.bottom};
        ScreenToClient(dialog, &a);
        ScreenToClient(dialog, &b);
        char text[256] = "";
        GetWindowText(c, text, sizeof text);
        controls.push_back({&t->items[i], c, RECT{a.x, a.y, b.x, b.y}, text, RECT{}});
    }
    const int line = BrowserState.LineHeight > 0 ? BrowserState.LineHeight : 14;
    for (Control& c : controls) {
        c.ink = c.rect;
        if (Is(c, "static", SS_ICON)) {
            c.ink.right = c.rect.left + GetSystemMetrics(SM_CXICON);
            c.ink.bottom = c.rect.top + GetSystemMetrics(SM_CYICON);
        } else if (std::strcmp(c.item->className, "static") == 0) {
            int width = std::min<int>(TextWidth(c.hwnd, Drawn(c)), c.rect.right - c.rect.left);
            if (Is(c, "static", SS_CENTER)) c.ink.left += (c.rect.right - c.rect.left - width) / 2;
            c.ink.right = c.ink.left + width;
            c.ink.bottom = std::min<int>(c.rect.top + line, c.rect.bottom);
        }
    }
    std::vector<std::string> faults;
    if (i != t->itemCount) faults.push_back("not every control of the template is there");
    RECT client;
    GetClientRect(dialog, &client);
    for (const Control& c : controls) {
        int need = TextWidth(c.hwnd, Drawn(c));
        if (Is(c, "button", BS_AUTOCHECKBOX) || Is(c, "button", BS_RADIOBUTTON))
            need += line + line / 3 + 2;
        else if (Is(c, "button", BS_GROUPBOX))
            need += 16;
        else if (std::strcmp(c.item->className, "button") == 0)
            need += 8;
        else if (Is(c, "static", SS_ICON) || std::strcmp(c.item->className, "static") != 0)
            need = 0; // an icon, edit and combo boxes
        if (need > c.rect.right - c.rect.left)
            faults.push_back("\"" + c.text + "\" needs " + std::to_string(need) + " pixels of " +
                             std::to_string(c.rect.right - c.rect.left));
        if (!Within(c.rect, client)) faults.push_back("\"" + c.text + "\" leaves the dialog");
    }
    for (size_t a = 0; a < controls.size(); ++a) {
        for (size_t b = a + 1; b < controls.size(); ++b) {
            const Control* x = &controls[a];
            const Control* y = &controls[b];
            if (Is(*y, "button", BS_GROUPBOX)) std::swap(x, y);
            RECT common;
            if (Is(*x, "button", BS_GROUPBOX)) {
                POINT origin{y->rect.left, y->rect.top};
                if (PtInRect(&x->rect, origin) && !Within(y->rect, x->rect))
                    faults.push_back("\"" + y->text + "\" reaches out of \"" + x->text + "\"");
            } else if (IntersectRect(&common, &x->ink, &y->ink)) {
                faults.push_back("\"" + x->text + "\" overlaps \"" + y->text + "\"");
            }
        }
    }
    return faults;
}

} // namespace layout

// The four dialogs with long texts in them: nothing cut, nothing overlapping, the group boxes
// round their controls. With TAVLIX_SHOTS=FOLDER each is also written there as a PNG.
TEST_F(Drives, DialogLayouts) {
    Write("d/r&d/picture.bmp", "");
    fs::resize_file(Host("d/r&d/picture.bmp"), 3000000000u); // sparse
    SetTime(Host("d/r&d/picture.bmp"), 2005, 9, 30, 12, 59);
    ASSERT_EQ(DosSetAttr("D:\\R&D\\PICTURE.BMP", 0x27), 0);
    Select("D:\\R&D\\PICTURE.BMP", 0);
    BROWSERSTATE& s = BrowserState;
    s.Settings.NumberButtons = 10;
    std::strcpy(s.Settings.DefaultEditor, "notepad.exe");
    for (int n = 0; n < MAX_BUTTONS; ++n)
        s.Buttons[n].Function = static_cast<WORD>(n);
    const char* shots = std::getenv("TAVLIX_SHOTS");
    const struct {
        const char* name;
        FARPROC proc;
        const char* shot;
    } dialogs[] = {
        {"SetAttr", reinterpret_cast<FARPROC>(SETATTRDLGPROC), "tavlix-attributes.png"},
        {"FileInfo", reinterpret_cast<FARPROC>(FILEINFODLGPROC), "tavlix-information.png"},
        {"Config", reinterpret_cast<FARPROC>(CONFIGDLGPROC), "tavlix-configuration.png"},
        {"About", reinterpret_cast<FARPROC>(ABOUTDLGPROC), "tavlix-about.png"},
    };
    for (const auto& d : dialogs) {
        std::vector<std::string> faults;
        Script run;
        run.proc = d.proc;
        run.keys = [](HWND) { Keys({VK_RETURN}); };
        run.before = [&](HWND dialog, UINT message, WPARAM wParam, LPARAM) {
            if (message != WM_COMMAND || wParam != IDOK) return;
            faults = layout::Faults(dialog, d.name);
            if (shots) {
                wintest::Pump();
                wintest::Screenshot(dialog, (std::string(shots) + "/" + d.shot).c_str());
            }
        };
        EXPECT_EQ(RunDialog(d.name, owner_, run), 1) << d.name;
        EXPECT_EQ(faults, std::vector<std::string>{}) << d.name;
    }
    EXPECT_TRUE(Said().empty());
}

} // namespace
} // namespace fileops_test
