// Typing ahead: keys wait in the queue without a window and go to the window that has the focus
// when the program takes them, so that keys typed behind a Tab, a click on another window or a
// key that opens a dialog reach the window the focus has moved to by then.
#include "layer_fixture.h"
#include "resources.h"
#include "testing.h"
#include "windows.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using layer_fixture::RegisterTestClass;
using layer_fixture::ShowTopLevel;
using layer_fixture::TemplateOf;

std::string TextOf(HWND hwnd) {
    char buffer[128] = {};
    GetWindowText(hwnd, buffer, sizeof buffer);
    return buffer;
}

std::string DlgText(HWND dialog, int id) {
    return TextOf(GetDlgItem(dialog, id));
}

// Two edit boxes and OK: Enter in either is the default button.
const DialogItemTemplate kTwoEdits[] = {
    {"edit", "", 10, 5, 5, 80, 12, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL},
    {"edit", "", 11, 5, 22, 80, 12, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL},
    {"button", "OK", IDOK, 5, 40, 40, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
};
const DialogTemplate kTwoEditsDialog = TemplateOf(kTwoEdits, "Type ahead", 100, 60);

struct Result {
    std::string first, second;
    int ended = 0;
    WPARAM how = 0; // IDOK: Enter reached the dialog
} g_result;

void (*g_typeAhead)() = nullptr; // pushed at WM_INITDIALOG, before the dialog's loop runs

BOOL TwoEditsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        if (g_typeAhead) g_typeAhead();
        SetTimer(dialog, 1, 3000, nullptr); // keys that went astray: the test fails, not hangs
        return TRUE;
    case WM_TIMER: SendMessage(dialog, WM_COMMAND, IDCANCEL, 0); return TRUE;
    case WM_COMMAND:
        if (wParam == IDOK || wParam == IDCANCEL) {
            KillTimer(dialog, 1);
            g_result.first = DlgText(dialog, 10);
            g_result.second = DlgText(dialog, 11);
            ++g_result.ended;
            g_result.how = wParam;
            EndDialog(dialog, static_cast<int>(wParam));
        }
        return TRUE;
    default: return FALSE;
    }
}

// A top-level window with an edit box that it hands its focus to, as programs do.
LRESULT FrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SETFOCUS) {
        if (HWND edit = GetDlgItem(hwnd, 1)) SetFocus(edit);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

class TypeAhead : public ::testing::Test {
protected:
    void SetUp() override {
        g_result = Result{};
        g_typeAhead = nullptr;
        RegisterDialog("TypeAheadDlg", &kTwoEditsDialog);
        ASSERT_NE(
            RegisterTestClass("TypeAheadFrame", {.proc = FrameProc, .background = COLOR_WINDOW}),
            0);
    }
    void TearDown() override { g_typeAhead = nullptr; }
    // A shown frame at x, y; its edit box is control 1.
    HWND Frame(int x, int y, HWND* edit) {
        HWND frame = CreateWindow("TypeAheadFrame", "Frame", WS_OVERLAPPEDWINDOW, x, y, 240, 120, 0,
                                  0, 0, nullptr);
        *edit = CreateWindow("edit", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 5, 5, 150, 20, frame,
                             static_cast<HMENU>(1), 0, nullptr);
        ShowWindow(frame, SW_SHOW);
        wintest::Pump();
        return frame;
    }
    wintest::Layer layer;
};

TEST_F(TypeAhead, KeysBehindATabGoToTheNextControl) {
    HWND ownerEdit;
    HWND owner = Frame(20, 20, &ownerEdit);
    // All in the OS queue at once, as from a fast typist: nothing is taken before the last key.
    g_typeAhead = [] {
        wintest::Type("ab");
        wintest::Key(VK_TAB);
        wintest::Type("cd");
        wintest::Key(VK_TAB, wintest::kShift);
        wintest::Type("E");
        wintest::Key(VK_RETURN);
    };
    int r = DialogBox(0, "TypeAheadDlg", owner, reinterpret_cast<FARPROC>(TwoEditsProc));
    EXPECT_EQ(r, IDOK);
    EXPECT_EQ(g_result.ended, 1);
    // Shift+Tab back into the first box selects its text, which "E" replaces.
    EXPECT_EQ(g_result.first, "E");
    EXPECT_EQ(g_result.second, "cd");
    EXPECT_EQ(TextOf(ownerEdit), ""); // nothing went to the window behind the dialog
    EXPECT_EQ(GetFocus(), ownerEdit);
}

// A main window whose F2 opens the dialog; its own child records the clicks it gets.
int g_ownerClicks = 0;
LRESULT OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN && wParam == VK_F2) {
        DialogBox(0, "TypeAheadDlg", hwnd, reinterpret_cast<FARPROC>(TwoEditsProc));
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}
LRESULT ClickCounterProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_LBUTTONDOWN) ++g_ownerClicks;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

TEST_F(TypeAhead, KeysTypedBeforeADialogAppearsGoToItsFocus) {
    ASSERT_NE(RegisterTestClass("TypeAheadOwner", {.proc = OwnerProc}), 0);
    ASSERT_NE(RegisterTestClass("TypeAheadCounter", {.proc = ClickCounterProc}), 0);
    HWND owner = CreateWindow("TypeAheadOwner", "Owner", WS_OVERLAPPEDWINDOW, 20, 20, 400, 300, 0,
                              0, 0, nullptr);
    HWND counter = CreateWindow("TypeAheadCounter", "", WS_CHILD | WS_VISIBLE, 300, 200, 60, 40,
                                owner, static_cast<HMENU>(1), 0, nullptr);
    ShowWindow(owner, SW_SHOW);
    wintest::Pump();
    SetFocus(owner);
    g_ownerClicks = 0;
    wintest::Key(VK_F2);
    // These land while the dialog holds the owner disabled: nothing comes of them.
    wintest::Click(counter, 5, 5);
    wintest::CloseButton(owner);
    wintest::Type("xy");
    wintest::Key(VK_TAB);
    wintest::Type("z");
    wintest::Key(VK_RETURN);
    wintest::Pump();
    EXPECT_EQ(g_result.ended, 1);
    EXPECT_EQ(g_result.how, static_cast<WPARAM>(IDOK));
    EXPECT_EQ(g_result.first, "xy");
    EXPECT_EQ(g_result.second, "z");
    EXPECT_EQ(g_ownerClicks, 0);
    ASSERT_TRUE(IsWindow(owner));
    EXPECT_EQ(GetFocus(), owner); // given back when the dialog ended
    // Once the dialog is gone the owner takes clicks again.
    wintest::Click(counter, 5, 5);
    wintest::Pump();
    EXPECT_EQ(g_ownerClicks, 1);
}

TEST_F(TypeAhead, KeysFollowAClickOnAnotherWindowOnlyWhenTheyComeAfterIt) {
    HWND editA, editB;
    HWND a = Frame(20, 20, &editA);
    HWND b = Frame(300, 20, &editB);
    SetActiveWindow(a);
    ASSERT_EQ(GetFocus(), editA);
    // Clicks on the frames beside the edit boxes: the activation alone moves the focus.
    wintest::Type("one");
    wintest::Click(b, 200, 60);
    wintest::Type("two");
    wintest::Click(a, 200, 60);
    wintest::Type("3");
    wintest::Pump();
    EXPECT_EQ(TextOf(editA), "one3");
    EXPECT_EQ(TextOf(editB), "two");
    EXPECT_EQ(GetActiveWindow(), a);
}

TEST_F(TypeAhead, AWindowFilterSeesTheWindowTheKeyGoesToNow) {
    HWND a;
    HWND main = Frame(20, 20, &a);
    HWND b = CreateWindow("edit", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 5, 40, 100, 20, main,
                          static_cast<HMENU>(2), 0, nullptr);
    SetFocus(a);
    wintest::KeyDown('Q');
    MSG m;
    EXPECT_FALSE(PeekMessage(&m, b, WM_KEYDOWN, WM_KEYUP, PM_NOREMOVE));
    ASSERT_TRUE(PeekMessage(&m, a, WM_KEYDOWN, WM_KEYUP, PM_NOREMOVE));
    EXPECT_EQ(m.hwnd, a);
    EXPECT_EQ(m.message, static_cast<UINT>(WM_KEYDOWN));
    SetFocus(b); // the key has not been taken: it goes where the focus is now
    EXPECT_FALSE(PeekMessage(&m, a, WM_KEYDOWN, WM_KEYUP, PM_NOREMOVE));
    ASSERT_TRUE(PeekMessage(&m, b, WM_KEYDOWN, WM_KEYUP, PM_REMOVE));
    EXPECT_EQ(m.hwnd, b);
    EXPECT_EQ(m.wParam, static_cast<WPARAM>('Q'));
    EXPECT_LT(GetKeyState('Q'), 0); // the key state is that of the message just taken
    SetFocus(a);
    wintest::KeyUp('Q');
    ASSERT_TRUE(PeekMessage(&m, 0, WM_KEYUP, WM_KEYUP, PM_REMOVE));
    EXPECT_EQ(m.hwnd, a);
    EXPECT_GE(GetKeyState('Q'), 0);

    // With nothing to take them the keys are dropped as they are taken, yet the key state
    // follows them all the same.
    wintest::KeyDown(VK_SHIFT, wintest::kShift);
    ASSERT_TRUE(PeekMessage(&m, 0, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
    EXPECT_LT(GetKeyState(VK_SHIFT), 0);
    EnableWindow(main, FALSE);
    wintest::KeyUp(VK_SHIFT);
    EXPECT_FALSE(PeekMessage(&m, 0, WM_KEYDOWN, WM_KEYUP, PM_REMOVE));
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
}

} // namespace

namespace {

// DropPendingInput: keys and clicks that have arrived but not been taken never act; a key held
// across the drop reads as up once its release is dropped; what comes after acts as usual.
TEST_F(TypeAhead, DroppedInputNeverActsAndTheKeyStateFollowsIt) {
    HWND edit;
    HWND frame = Frame(20, 20, &edit);
    SetFocus(edit);
    wintest::Type("ab");
    wintest::KeyDown(VK_SHIFT);
    wintest::Click(edit, 3, 3);
    wintest::KeyUp(VK_SHIFT);
    DropPendingInput();
    wintest::Pump();
    EXPECT_EQ(TextOf(edit), "");
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
    wintest::Type("c");
    wintest::Pump();
    EXPECT_EQ(TextOf(edit), "c");
    DestroyWindow(frame);
}

// A modeless dialog leaves its owner enabled; the program's loop passes its messages through
// IsDialogMessage, so Tab and typing work in it, and DestroyWindow ends it.
HWND g_modeless = 0;
TEST_F(TypeAhead, AModelessDialogTakesTheKeysThroughIsDialogMessage) {
    HWND ownerEdit;
    HWND owner = Frame(20, 20, &ownerEdit);
    g_modeless = CreateDialog(0, "TypeAheadDlg", owner, reinterpret_cast<FARPROC>(TwoEditsProc));
    ASSERT_NE(g_modeless, 0);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetWindow(g_modeless, GW_OWNER), owner);
    EXPECT_FALSE(IsWindowVisible(g_modeless)); // its template has no WS_VISIBLE
    ShowWindow(g_modeless, SW_SHOW);
    SetFocus(GetDlgItem(g_modeless, 10));
    wintest::Type("ab");
    wintest::Key(VK_TAB);
    wintest::Type("cd");
    MSG msg;
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
        if (IsDialogMessage(g_modeless, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    EXPECT_EQ(DlgText(g_modeless, 10), "ab");
    EXPECT_EQ(DlgText(g_modeless, 11), "cd");
    EXPECT_EQ(TextOf(ownerEdit), "");
    DestroyWindow(g_modeless);
    EXPECT_FALSE(IsWindow(g_modeless));
    DestroyWindow(owner);
}

} // namespace

namespace {

// Posted messages are taken before input, whichever arrived first: the command a menu posts
// runs before the keys typed after the menu, which then go to the dialog it opened. A command
// still queued when a modal dialog comes up never reaches the window the dialog disabled, not
// during the dialog and not after it.
int g_commands = 0;
LRESULT CommandOwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) ++g_commands;
    if (message == WM_KEYDOWN && wParam == VK_F2) {
        DialogBox(0, "TypeAheadDlg", hwnd, reinterpret_cast<FARPROC>(TwoEditsProc));
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

TEST_F(TypeAhead, PostedMessagesComeBeforeInputAndNoCommandReachesADisabledWindow) {
    HWND edit;
    HWND frame = Frame(20, 20, &edit);
    SetFocus(edit);
    wintest::Key('A');
    MSG m;
    EXPECT_FALSE(PeekMessage(&m, 0, WM_TIMER, WM_TIMER, PM_NOREMOVE)); // the key is queued now
    PostMessage(frame, WM_USER + 7, 0, 0);
    ASSERT_TRUE(PeekMessage(&m, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 7));
    ASSERT_TRUE(PeekMessage(&m, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_KEYDOWN));
    wintest::Pump();

    ASSERT_NE(RegisterTestClass("CommandOwner", {.proc = CommandOwnerProc}), 0);
    HWND owner = ShowTopLevel("CommandOwner", "Owner", 20, 20, 300, 200);
    SetFocus(owner);
    wintest::Pump();
    g_commands = 0;
    PostMessage(owner, WM_COMMAND, 123, 0);
    PostMessage(owner, WM_SYSCOMMAND, SC_CLOSE, 0);
    g_typeAhead = [] { wintest::Key(VK_RETURN); };
    SendMessage(owner, WM_KEYDOWN, VK_F2, 0); // the dialog comes up before they are taken
    EXPECT_EQ(g_result.ended, 1);
    wintest::Pump();
    EXPECT_EQ(g_commands, 0);
    ASSERT_TRUE(IsWindow(owner));
    PostMessage(owner, WM_COMMAND, 124, 0); // with the dialog gone, commands arrive again
    wintest::Pump();
    EXPECT_EQ(g_commands, 1);
    DestroyWindow(owner);
    DestroyWindow(frame);
}

} // namespace
