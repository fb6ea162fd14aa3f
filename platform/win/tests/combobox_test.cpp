// The drop-down list combo box: opening, choosing by mouse and keys, CBN_SELCHANGE.
#include "controls_fixture.h"

#include "controls/controls.h"
#include "resources.h"

#include <iterator>
#include <string>

namespace {

constexpr int kId = 506;

class ComboTest : public ControlTest {
protected:
    HWND combo = 0;

    void SetUp() override {
        ControlTest::SetUp();
        combo =
            Make("combobox", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 10, 10, 120, 140, kId);
        for (int n = 1; n <= 10; ++n) {
            std::string t = "Button " + std::to_string(n);
            SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t.c_str()));
        }
        SendMessage(combo, CB_SETCURSEL, 0, 0);
        Pump();
        ParentLog().clear();
    }
    int Sel() const { return int(SendMessage(combo, CB_GETCURSEL, 0, 0)); }
    bool Open() const { return DropList() && IsWindowVisible(DropList()); }
    HWND DropList() const { return HWND(SendMessage(combo, CBM_GETDROPLIST, 0, 0)); }
    std::string Text(int i) const {
        char buf[64] = {};
        SendMessage(combo, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(buf));
        return buf;
    }
};

TEST_F(ComboTest, ShrinksToItsFieldAndAnswersItsEntries) {
    RECT r;
    GetClientRect(combo, &r);
    EXPECT_LT(r.bottom, 40);
    EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 10);
    EXPECT_EQ(Text(9), "Button 10");
    EXPECT_EQ(SendMessage(combo, CB_GETLBTEXTLEN, 9, 0), 9);
    SendMessage(combo, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("First"));
    EXPECT_EQ(Text(0), "First");
    SendMessage(combo, CB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(Sel(), CB_ERR);
}

TEST_F(ComboTest, ClickOpensAndAClickOnAnEntryChooses) {
    EXPECT_EQ(DropList(), 0); // the popup exists only while open
    Click(combo, 60, 8);
    EXPECT_EQ(GetFocus(), combo);
    HWND drop = DropList();
    ASSERT_NE(drop, 0);
    ASSERT_TRUE(IsWindowVisible(drop));
    EXPECT_EQ(SendMessage(drop, LB_GETCURSEL, 0, 0), 0);
    // The list opens right below the field, as wide as the combo box.
    RECT field, list;
    GetWindowRect(combo, &field);
    GetWindowRect(drop, &list);
    EXPECT_EQ(list.top, field.bottom);
    EXPECT_EQ(list.left, field.left);
    EXPECT_EQ(CountCode(kId, CBN_SELCHANGE), 0);
    int y = 3 * RowHeight() + RowHeight() / 2;
    Move(drop, 30, y);
    Click(drop, 30, y);
    EXPECT_FALSE(IsWindow(drop));
    EXPECT_EQ(Sel(), 3);
    EXPECT_EQ(CountCode(kId, CBN_SELCHANGE), 1);
    char buf[32] = {};
    GetWindowText(combo, buf, sizeof buf);
    EXPECT_STREQ(buf, "Button 4");
}

TEST_F(ComboTest, KeysChangeTheChoiceOpenOrClosed) {
    SetFocus(combo);
    Key(VK_DOWN); // closed: the choice moves and is notified at once
    EXPECT_EQ(Sel(), 1);
    EXPECT_EQ(CountCode(kId, CBN_SELCHANGE), 1);
    Key(VK_F4);
    EXPECT_TRUE(Open());
    Key(VK_DOWN);
    Key(VK_DOWN);
    EXPECT_EQ(CountCode(kId, CBN_SELCHANGE), 1); // open: only when chosen
    Key(VK_RETURN);
    EXPECT_FALSE(Open());
    EXPECT_EQ(Sel(), 3);
    EXPECT_EQ(CountCode(kId, CBN_SELCHANGE), 2);
    Key(VK_DOWN, wintest::kAlt); // Alt+Down opens
    EXPECT_TRUE(Open());
    Key(VK_END);
    Key(VK_ESCAPE); // Esc closes and keeps the old choice
    EXPECT_FALSE(Open());
    EXPECT_EQ(Sel(), 3);
    EXPECT_EQ(CountCode(kId, CBN_SELCHANGE), 2);
}

TEST_F(ComboTest, LosingTheFocusCloses) {
    HWND other = Make("button", "Other", BS_PUSHBUTTON, 200, 10, 80, 24, 1);
    Click(combo, 60, 8);
    ASSERT_TRUE(Open());
    Click(other, 10, 10);
    EXPECT_FALSE(Open());
    EXPECT_EQ(GetFocus(), other);
}

} // namespace

// In a dialog: Tab selects the whole text of an edit box, typing replaces it; an open combo
// box takes Enter for itself, and the next Enter is the dialog's.
namespace dialog {

const DialogItemTemplate kItems[] = {
    {"edit", "hello", 10, 5, 5, 80, 12, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL},
    {"combobox", "", 11, 5, 22, 80, 60, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
    {"button", "OK", IDOK, 5, 45, 40, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
};
const DialogTemplate kDialog = {
    WS_POPUP | WS_CAPTION | DS_MODALFRAME, 10, 10, 100, 65, "Test", kItems, 3};

std::string g_text;
int g_sel = -2, g_selChanges = 0;
backend::OsWindow g_os = 0;

// The keys, all typed ahead at once: each goes to the window that has the focus when it is taken.
struct Step {
    int vk;
    bool shift;
    const char* text;
};
const Step kSteps[] = {
    {VK_TAB, false, nullptr},    // to the combo box
    {VK_TAB, true, nullptr},     // back to the edit box: all of "hello" selected
    {'X', false, "x"},           // replaces it
    {VK_TAB, false, nullptr},    // the combo box again
    {VK_F4, false, nullptr},     // open
    {VK_DOWN, false, nullptr},   // "two"
    {VK_RETURN, false, nullptr}, // chosen; the dialog stays
    {VK_RETURN, false, nullptr}, // now the default button
};

BOOL Proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_INITDIALOG:
        for (const char* t : {"one", "two", "three"})
            SendDlgItemMessage(dlg, 11, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
        SendDlgItemMessage(dlg, 11, CB_SETCURSEL, 0, 0);
        for (const Step& s : kSteps) {
            backend::PushKey(g_os, s.vk, {.down = true, .shift = s.shift});
            if (s.text) backend::PushText(g_os, s.text);
            backend::PushKey(g_os, s.vk, {.down = false, .shift = s.shift});
        }
        SetTimer(dlg, 1, 3000, nullptr); // keys gone astray end the dialog: a failure, not a hang
        return TRUE;
    case WM_TIMER:
        KillTimer(dlg, 1);
        EndDialog(dlg, IDCANCEL);
        return TRUE;
    case WM_COMMAND:
        if (wp == 11 && HIWORD(lp) == CBN_SELCHANGE) ++g_selChanges;
        if (wp == IDOK) {
            char buf[64] = {};
            GetDlgItemText(dlg, 10, buf, sizeof buf);
            g_text = buf;
            g_sel = int(SendDlgItemMessage(dlg, 11, CB_GETCURSEL, 0, 0));
            KillTimer(dlg, 1);
            EndDialog(dlg, IDOK);
        }
        return TRUE;
    default: return FALSE;
    }
}

} // namespace dialog

TEST_F(ComboTest, InADialogTabSelectsAllAndEnterChoosesBeforeItCloses) {
    RegisterDialog("ControlsTestDlg", &dialog::kDialog);
    dialog::g_os = OsOf(top);
    int r = DialogBoxParam(0, "ControlsTestDlg", top, reinterpret_cast<FARPROC>(dialog::Proc), 0);
    EXPECT_EQ(r, IDOK);
    EXPECT_EQ(dialog::g_text, "x");
    EXPECT_EQ(dialog::g_sel, 1);
    EXPECT_EQ(dialog::g_selChanges, 1);
}
