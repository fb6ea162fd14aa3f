// The drop-down list combo box: opening, choosing by mouse and keys, CBN_SELCHANGE.
#include "controls_fixture.h"

#include "controls/controls.h"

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
    Key(VK_DOWN, false, false, true); // Alt+Down opens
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
