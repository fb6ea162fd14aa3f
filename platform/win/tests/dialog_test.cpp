// Dialogs from templates and message boxes with real input: the tab order, arrows within a radio
// group, mnemonics, Enter and Esc, the close button, modality, focus given back, and the layout
// in dialog units.
#include "layer_fixture.h"
#include "platform/win/dialog.h"
#include "platform/win/modal_script.h"
#include "platform/win/resources.h"
#include "tests/support/cases.h"

#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace layer_fixture;
using wintest::kAlt, wintest::kNone, wintest::kShift;

const DialogItemTemplate TestItems[] = {
    {"static", "&Name:", 100, 5, 5, 30, 10, SS_LEFT},
    {"edit", "", 101, 40, 5, 80, 12, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL},
    {"button", "&Bold", 102, 5, 22, 60, 12, BS_AUTOCHECKBOX | WS_TABSTOP},
    {"button", "&Red", 103, 5, 36, 60, 12, BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP},
    {"button", "&Green", 104, 5, 48, 60, 12, BS_AUTORADIOBUTTON},
    {"button", "Bl&ue", 105, 5, 60, 60, 12, BS_AUTORADIOBUTTON},
    {"button", "OK", IDOK, 20, 80, 40, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
    {"button", "Cancel", IDCANCEL, 70, 80, 40, 14, BS_PUSHBUTTON | WS_TABSTOP},
};
const DialogTemplate TestDialog =
    TemplateOf(TestItems, "Test dialog", 130, 100, kModalDialog | WS_SYSMENU);
const DialogTemplate HiddenCentred = TemplateOf(
    TestItems, "Hidden at first", 130, 100, WS_POPUP | WS_CAPTION | WS_SYSMENU, {CW_USEDEFAULT, 0});

// A script of keys, one each timer tick, with the focus expected before each key.
struct Step {
    int vk;
    unsigned mods;   // wintest::kShift, kAlt
    int focusBefore; // control id, 0 for "do not check"
};

struct RunState {
    std::vector<Step> steps;
    size_t next = 0;
    std::vector<std::string> failures;
    int endedWith = -1;
    UINT bold = 0, red = 0, green = 0, blue = 0;
    bool visibleAtFirstTick = false;
    bool ownerEnabledDuring = true;
    HWND owner = 0;
    bool closeByOs = false;
    RECT dialogRect{}, ownerRect{};
    bool okFramed = false, cancelFramed = false; // the default frame when the dialog ended
    bool cancelFramedOnCancel = false;           // ... while the focus was on Cancel
    bool focusCancelAtInit = false;              // WM_NEXTDLGCTL from WM_INITDIALOG
} g_run;

bool Framed(HWND dialog, int id) {
    return SendDlgItemMessage(dialog, id, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON;
}

void Record(HWND dialog, int result) {
    g_run.okFramed = Framed(dialog, IDOK);
    g_run.cancelFramed = Framed(dialog, IDCANCEL);
    g_run.bold = IsDlgButtonChecked(dialog, 102);
    g_run.red = IsDlgButtonChecked(dialog, 103);
    g_run.green = IsDlgButtonChecked(dialog, 104);
    g_run.blue = IsDlgButtonChecked(dialog, 105);
    g_run.endedWith = result;
    EndDialog(dialog, result);
}

BOOL TestDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM /*lParam*/) {
    switch (message) {
    case WM_INITDIALOG:
        CheckRadioButton(dialog, 103, 105, 103);
        SetDlgItemText(dialog, 101, "hi");
        SetTimer(dialog, 1, 40, nullptr);
        if (g_run.focusCancelAtInit) {
            SendMessage(dialog, WM_NEXTDLGCTL, GetDlgItem(dialog, IDCANCEL), TRUE);
            return FALSE; // the procedure has set the focus itself
        }
        return TRUE;
    case WM_TIMER: {
        if (g_run.next == 0) {
            g_run.visibleAtFirstTick = IsWindowVisible(dialog);
            g_run.ownerEnabledDuring = g_run.owner && IsWindowEnabled(g_run.owner);
            GetWindowRect(dialog, &g_run.dialogRect);
            if (g_run.owner) GetWindowRect(g_run.owner, &g_run.ownerRect);
            if (g_run.closeByOs) {
                backend::PushWindowEvent(OsOf(dialog), backend::Event::Type::Close);
                ++g_run.next;
                return TRUE;
            }
        }
        if (g_run.next >= g_run.steps.size()) return TRUE;
        const Step& s = g_run.steps[g_run.next];
        int focus = GetDlgCtrlID(GetFocus());
        if (focus == IDCANCEL)
            g_run.cancelFramedOnCancel = Framed(dialog, IDCANCEL) && !Framed(dialog, IDOK);
        if (s.focusBefore && focus != s.focusBefore)
            g_run.failures.push_back("step " + std::to_string(g_run.next) + ": focus " +
                                     std::to_string(focus) + ", expected " +
                                     std::to_string(s.focusBefore));
        if (s.mods & wintest::kAlt) {
            backend::PushKey(OsOf(dialog), VK_MENU, {.down = true, .alt = true});
            wintest::Key(s.vk, s.mods);
            backend::PushKey(OsOf(dialog), VK_MENU, {.down = false});
        } else {
            wintest::Key(s.vk, s.mods);
        }
        ++g_run.next;
        return TRUE;
    }
    case WM_COMMAND:
        if (wParam == IDOK)
            Record(dialog, 7);
        else if (wParam == IDCANCEL)
            Record(dialog, 0);
        return TRUE;
    default: return FALSE;
    }
}

class DialogTest : public LayerTest {
protected:
    void SetUp() override {
        LayerTest::SetUp();
        g_run = RunState{};
        RegisterDialog("TestDlg", &TestDialog);
        RegisterDialog("HiddenDlg", &HiddenCentred);
    }
    int RunDialog(const char* name, HWND owner = 0) {
        g_run.owner = owner;
        return DialogBox(0, name, owner, reinterpret_cast<FARPROC>(TestDlgProc));
    }
};

TEST_F(DialogTest, TabOrderAndEnter) {
    g_run.steps = {
        {VK_TAB, kNone, 101},      {VK_TAB, kNone, 102},       {VK_TAB, kNone, 103},
        {VK_TAB, kNone, IDOK},     {VK_TAB, kNone, IDCANCEL}, // and round to the edit box
        {VK_TAB, kShift, 101},     {VK_TAB, kShift, IDCANCEL}, {VK_TAB, kNone, IDOK},
        {VK_TAB, kNone, IDCANCEL}, {VK_RETURN, kNone, 101}, // Enter in the edit box: the default
                                                            // button
    };
    EXPECT_EQ(RunDialog("TestDlg"), 7);
    EXPECT_TRUE(g_run.failures.empty()) << g_run.failures[0];
    EXPECT_TRUE(g_run.visibleAtFirstTick);
    EXPECT_EQ(g_run.next, g_run.steps.size());
    // The default frame follows the focus over the push buttons and goes back to OK after.
    EXPECT_TRUE(g_run.cancelFramedOnCancel);
    EXPECT_TRUE(g_run.okFramed);
    EXPECT_FALSE(g_run.cancelFramed);
}

TEST_F(DialogTest, RadioGroupCheckBoxMnemonicsAndEscape) {
    g_run.steps = {
        {'B', kAlt, 101},      // Alt+B: the check box, checked
        {VK_TAB, kNone, 102},  // to the radio group
        {VK_DOWN, kNone, 103}, // Green
        {VK_DOWN, kNone, 104}, // Blue
        {VK_DOWN, kNone, 105}, // round to Red
        {VK_UP, kNone, 103},   // back to Blue
        {'G', kNone, 105},     // a plain mnemonic: a button does not want characters
        {VK_ESCAPE, kNone, 104},
    };
    EXPECT_EQ(RunDialog("TestDlg"), 0);
    EXPECT_TRUE(g_run.failures.empty()) << g_run.failures[0];
    EXPECT_EQ(g_run.bold, 1u);
    EXPECT_EQ(g_run.red, 0u);
    EXPECT_EQ(g_run.green, 1u);
    EXPECT_EQ(g_run.blue, 0u);
}

TEST_F(DialogTest, FocusSetByTheProcedureIsKept) {
    g_run.focusCancelAtInit = true;
    g_run.steps = {{VK_TAB, kShift, IDCANCEL}, {VK_RETURN, kNone, IDOK}};
    EXPECT_EQ(RunDialog("TestDlg"), 7); // Enter on the focused OK button
    EXPECT_TRUE(g_run.failures.empty()) << g_run.failures[0];
    EXPECT_TRUE(g_run.cancelFramedOnCancel);
}

// The default frame follows the focus however it moves: the program's SetFocus, a click.
struct FrameRun {
    int tick = 0;
    bool cancelAfterSetFocus = false, okAfterEdit = false, cancelAfterClick = false;
    bool blackCorner = false; // the frame as drawn: the button's corner pixel is black
} g_frame;

BOOL FrameDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    auto onlyFramed = [dialog](int id) {
        return Framed(dialog, id) && !Framed(dialog, id == IDOK ? IDCANCEL : IDOK);
    };
    HWND cancel = GetDlgItem(dialog, IDCANCEL);
    switch (message) {
    case WM_INITDIALOG: SetTimer(dialog, 1, 30, nullptr); return TRUE;
    case WM_TIMER:
        switch (g_frame.tick++) {
        case 0:
            SetFocus(cancel);
            g_frame.cancelAfterSetFocus = onlyFramed(IDCANCEL);
            break;
        case 1:
            g_frame.blackCorner = wintest::Pixel(cancel, 0, 0) == RGB(0, 0, 0);
            SetFocus(GetDlgItem(dialog, 101)); // an edit box: Enter presses OK again
            g_frame.okAfterEdit = onlyFramed(IDOK);
            wintest::MouseDown(cancel, 5, 5);
            break;
        default:
            g_frame.cancelAfterClick = onlyFramed(IDCANCEL);
            wintest::MouseUp(cancel, 5, 5); // the click ends the dialog
            break;
        }
        return TRUE;
    case WM_COMMAND:
        if (wParam == IDOK || wParam == IDCANCEL) EndDialog(dialog, static_cast<int>(wParam));
        return TRUE;
    default: return FALSE;
    }
}

TEST_F(DialogTest, DefaultFrameFollowsTheFocusHoweverItMoves) {
    g_frame = FrameRun{};
    EXPECT_EQ(DialogBox(0, "TestDlg", 0, reinterpret_cast<FARPROC>(FrameDlgProc)), IDCANCEL);
    EXPECT_TRUE(g_frame.cancelAfterSetFocus);
    EXPECT_TRUE(g_frame.blackCorner);
    EXPECT_TRUE(g_frame.okAfterEdit);
    EXPECT_TRUE(g_frame.cancelAfterClick);
}

TEST_F(DialogTest, ModalToItsOwnerAndShownAfterInit) {
    RegisterTestClass("DialogOwner");
    HWND owner = CreateWindow("DialogOwner", "Owner", WS_OVERLAPPEDWINDOW, 100, 100, 500, 400, 0, 0,
                              0, nullptr);
    HWND child = CreateWindow("edit", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 5, 5, 100, 20, owner,
                              static_cast<HMENU>(5), 0, nullptr);
    ShowWindow(owner, SW_SHOWNORMAL);
    SetFocus(child);
    g_run.closeByOs = true; // the OS close button: WM_SYSCOMMAND, WM_CLOSE, then IDCANCEL
    EXPECT_EQ(RunDialog("HiddenDlg", owner), 0);
    EXPECT_TRUE(g_run.visibleAtFirstTick); // the template lacks WS_VISIBLE
    EXPECT_FALSE(g_run.ownerEnabledDuring);
    // x = CW_USEDEFAULT: centred on the owner.
    const RECT& d = g_run.dialogRect;
    const RECT& o = g_run.ownerRect;
    EXPECT_NEAR((d.left + d.right) / 2, (o.left + o.right) / 2, 1);
    EXPECT_NEAR((d.top + d.bottom) / 2, (o.top + o.bottom) / 2, 1);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetFocus(), child);
    EXPECT_EQ(DialogBox(0, "NoSuchDialog", owner, reinterpret_cast<FARPROC>(TestDlgProc)), -1);
}

// The control layout in pixels: dialog units are a quarter of the average character width and an
// eighth of the character height.
BOOL LayoutProc(HWND dialog, UINT message, WPARAM /*wParam*/, LPARAM lParam) {
    if (message != WM_INITDIALOG) return FALSE;
    auto* out = reinterpret_cast<std::vector<RECT>*>(lParam);
    POINT origin = {0, 0};
    ClientToScreen(dialog, &origin);
    RECT client;
    GetClientRect(dialog, &client);
    out->push_back(client);
    for (int id : {101, IDOK}) {
        RECT r;
        GetWindowRect(GetDlgItem(dialog, id), &r);
        OffsetRect(&r, -origin.x, -origin.y);
        out->push_back(r);
    }
    EndDialog(dialog, 3);
    return TRUE;
}

TEST_F(DialogTest, LayoutInDialogUnits) {
    const win::FontInfo& f = win::SystemFont();
    struct Case {
        int du, x_px, y_px;
    } cases[] = {{0, 0, 0},
                 {4, f.aveCharWidth, -1},
                 {8, -1, f.height},
                 {40, f.aveCharWidth * 10, f.height * 5}};
    testkit::EachCase(cases, [&](const Case& c) {
        if (c.x_px >= 0) {
            EXPECT_EQ(win::DluToPixelsX(c.du), c.x_px) << c.du;
        }
        if (c.y_px >= 0) {
            EXPECT_EQ(win::DluToPixelsY(c.du), c.y_px) << c.du;
        }
    });
    std::vector<RECT> rects;
    EXPECT_EQ(DialogBoxParam(0, "TestDlg", 0, reinterpret_cast<FARPROC>(LayoutProc),
                             reinterpret_cast<LPARAM>(&rects)),
              3);
    ASSERT_EQ(rects.size(), 3u);
    EXPECT_EQ(rects[0].right, win::DluToPixelsX(130));
    EXPECT_EQ(rects[0].bottom, win::DluToPixelsY(100));
    EXPECT_EQ(rects[1].left, win::DluToPixelsX(40));
    EXPECT_EQ(rects[1].top, win::DluToPixelsY(5));
    EXPECT_EQ(rects[1].right - rects[1].left, win::DluToPixelsX(80));
    EXPECT_EQ(rects[2].top, win::DluToPixelsY(80));
    EXPECT_EQ(rects[2].bottom - rects[2].top, win::DluToPixelsY(14));
}

// Message boxes, answered from the layer's modal script with real keys and clicks.
enum class BoxAction { PressY, ClickNo, PressEsc };
struct BoxScript {
    BoxAction action;
    bool sawIcon = false;
    std::string text; // what the box said
} g_box;

// Reads the box that is up and answers it as g_box says.
void AnswerBox(HWND box) {
    g_box.text = wintest::MessageBoxText(box);
    int w = 0, h = 0;
    std::vector<uint32_t> pixels;
    if (win::ReadSurface(box, &w, &h, &pixels))
        for (uint32_t p : pixels)
            if ((p & 0xFFFFFF) == 0xFFFF00)
                g_box.sawIcon = true; // the yellow of the exclamation icon
    if (g_box.action == BoxAction::PressY)
        wintest::Key('Y');
    else if (g_box.action == BoxAction::ClickNo)
        ClickWindow(GetDlgItem(box, IDNO));
    else
        wintest::Key(VK_ESCAPE);
}

class MessageBoxTest : public LayerTest {
protected:
    int Ask(BoxAction action, UINT type) {
        g_box = BoxScript{};
        g_box.action = action;
        wintest::ModalScript script(5000, 40);
        int ticks = 0; // the box has been painted by the second tick
        script.Then(
            "the box", [&ticks] { return ++ticks >= 2 && GetActiveWindow() != 0; },
            [] { AnswerBox(GetActiveWindow()); });
        return MessageBox(0,
                          "Delete the file?\nThis long second line is there to be wrapped "
                          "because it is much longer than any message box on the screen would "
                          "ever be made, however wide the screen is.",
                          "Tavlix", type);
    }
};

TEST_F(MessageBoxTest, AnsweredYesAndNo) {
    EXPECT_EQ(Ask(BoxAction::PressY, MB_YESNO | MB_ICONEXCLAMATION), IDYES);
    EXPECT_TRUE(g_box.sawIcon);
    EXPECT_EQ(g_box.text.substr(0, 17), "Delete the file?\n");
    EXPECT_EQ(wintest::MessageBoxText(GetDesktopWindow()), "");
    EXPECT_EQ(Ask(BoxAction::ClickNo, MB_YESNO), IDNO);
    EXPECT_FALSE(g_box.sawIcon);
    EXPECT_EQ(Ask(BoxAction::PressEsc, MB_OK), IDOK); // Esc in a box with only OK
}

// A question takes no key typed before it appeared (Del then Y typed ahead answer nothing); the
// user's own answer after it counts.
TEST_F(MessageBoxTest, AQuestionTakesNoKeyTypedBeforeItAppeared) {
    wintest::Type("y");
    EXPECT_EQ(Ask(BoxAction::ClickNo, MB_YESNO), IDNO);
    wintest::Key(VK_RETURN);
    EXPECT_EQ(Ask(BoxAction::PressY, MB_YESNOCANCEL), IDYES);
}

// The end of the session, with a main window under the box (and a dialog between them): the box
// takes its safe answer, then the dialog and the main window close.
struct SessionScript {
    int ticks = 0;
    UINT boxType = MB_OK;
    int boxAnswer = 0;
    int dialogResult = 0;
} g_session;

LRESULT SessionMainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_TIMER) return DefWindowProc(hwnd, message, wParam, lParam);
    ++g_session.ticks;
    if (g_session.ticks == 3) wintest::EndSession();             // the box is up by now
    if (g_session.ticks >= 60) EndDialog(GetActiveWindow(), 99); // still open: fail, not hang
    return 0;
}

BOOL BoxOnTopProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: PostMessage(dialog, WM_USER + 100, 0, 0); return TRUE;
    case WM_USER + 100: // once its loop runs
        g_session.boxAnswer = MessageBox(dialog, "Replace?", "Tavlix", g_session.boxType);
        return TRUE;
    case WM_COMMAND:
        if (wParam == IDOK || wParam == IDCANCEL) EndDialog(dialog, wParam);
        return TRUE;
    }
    return FALSE;
}

TEST_F(MessageBoxTest, AtTheEndOfTheSessionABoxTakesItsSafeAnswer) {
    const DialogItemTemplate items[] = {
        {"button", "OK", IDOK, 5, 5, 40, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"button", "Cancel", IDCANCEL, 50, 5, 40, 14, BS_PUSHBUTTON | WS_TABSTOP},
    };
    const DialogTemplate dialog = TemplateOf(items, "Under the box", 100, 30);
    RegisterDialog("UnderTheBox", &dialog);
    struct Row {
        UINT type;
        int answer;
    } rows[] = {{MB_OK, IDOK},
                {MB_YESNO, IDNO},
                {MB_YESNOCANCEL, IDCANCEL},
                {MB_OKCANCEL, IDCANCEL},
                {MB_ABORTRETRYIGNORE, IDABORT},
                {MB_RETRYCANCEL, IDCANCEL}};
    for (bool underDialog : {false, true}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(testing::Message()
                         << "type " << row.type << (underDialog ? " on a dialog" : ""));
            wintest::Start();
            g_session = SessionScript{};
            g_session.boxType = row.type;
            RegisterTestClass("SessionMain", {.proc = SessionMainProc});
            HWND main = CreateWindow("SessionMain", "Main", WS_OVERLAPPEDWINDOW, 10, 10, 300, 200,
                                     0, 0, 0, nullptr);
            ShowWindow(main, SW_SHOW);
            SetTimer(main, 1, 50, nullptr);
            if (underDialog) {
                g_session.dialogResult =
                    DialogBox(0, "UnderTheBox", main, reinterpret_cast<FARPROC>(BoxOnTopProc));
                EXPECT_EQ(g_session.dialogResult, IDCANCEL);
            } else {
                g_session.boxAnswer = MessageBox(main, "Delete?", "Tavlix", row.type);
            }
            EXPECT_EQ(g_session.boxAnswer, row.answer);
            wintest::Pump();
            EXPECT_FALSE(IsWindow(main));
        }
    }
}

} // namespace

namespace {

TEST_F(MessageBoxTest, TextKeepsItsBreaksAndWrapsLongLines) {
    HDC dc = GetDC(0);
    std::vector<std::string> lines =
        WrapMessageText(dc, "one two three four five six seven\n\nLast", 60);
    int widest = 0;
    for (const std::string& l : lines)
        widest = std::max(widest, static_cast<int>(LOWORD(
                                      GetTextExtent(dc, l.c_str(), static_cast<int>(l.size())))));
    ReleaseDC(0, dc);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_LE(widest, 60);
    EXPECT_EQ(lines[lines.size() - 2], "");
    EXPECT_EQ(lines.back(), "Last");
    std::string joined;
    for (size_t i = 0; i + 2 < lines.size(); ++i)
        joined += (i ? " " : "") + lines[i];
    EXPECT_EQ(joined, "one two three four five six seven");
}

} // namespace

namespace {

const StringTemplate TestStrings[] = {{2, "File %s not found"}, {5, "Access denied to %s"}};

TEST_F(DialogTest, StringsIconsAndItemNumbers) {
    RegisterStrings(TestStrings, std::size(TestStrings));
    char buffer[8];
    EXPECT_EQ(LoadString(0, 5, buffer, sizeof buffer), 7); // cut to the buffer
    EXPECT_STREQ(buffer, "Access ");
    EXPECT_EQ(LoadString(0, 99, buffer, sizeof buffer), 0); // missing: 0 and an empty text
    EXPECT_STREQ(buffer, "");
    EXPECT_NE(LoadIcon(0, IDI_EXCLAMATION), 0);
    EXPECT_EQ(LoadIcon(0, IDI_EXCLAMATION), LoadIcon(0, IDI_EXCLAMATION));
    EXPECT_EQ(LoadIcon(1, "NoSuchIcon"), 0);
    HDC dc = GetDC(0);
    EXPECT_FALSE(DrawIcon(dc, 0, 0, 0x4321));
    ReleaseDC(0, dc);

    RegisterTestClass("ItemHost");
    HWND host = CreateWindow("ItemHost", "", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, 0, 0, 0, nullptr);
    CreateWindow("edit", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, host, static_cast<HMENU>(7), 0,
                 nullptr);
    SetDlgItemInt(host, 7, static_cast<UINT>(-12), TRUE);
    BOOL ok = FALSE;
    EXPECT_EQ(static_cast<short>(GetDlgItemInt(host, 7, &ok, TRUE)), -12);
    EXPECT_TRUE(ok);
    SetDlgItemText(host, 7, "12x");
    EXPECT_EQ(GetDlgItemInt(host, 7, &ok, FALSE), 0u);
    EXPECT_FALSE(ok);
    EXPECT_EQ(SendDlgItemMessage(host, 99, WM_GETTEXTLENGTH, 0, 0), 0); // no such item
}

} // namespace
