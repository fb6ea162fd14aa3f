// Menus and accelerators with real input: a class menu on a top-level window, items chosen by
// mouse and by Alt with mnemonics, grayed items refused (also through their accelerator), and
// accelerators that take their key before the focused edit box sees it.
#include "layer_fixture.h"
#include "platform/win/menu.h"
#include "platform/win/resources.h"

#include <functional>
#include <iterator>
#include <memory>
#include <vector>

namespace {

using namespace layer_fixture;

const MenuItemTemplate TestMenu[] = {
    {MF_POPUP, 0, "&File"},
    {MF_STRING, 100, "&Open\tEnter"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, 103, "&Copy...\tF8"},
    {MF_STRING, 104, "&Move...\tF7"},
    {MF_STRING, 105, "&Make Directory..."},
    {MF_STRING, 106, "&Delete\tDel"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_END, 109, "E&xit"},
    {MF_POPUP | MF_END, 0, "&View"},
    {MF_CHECKED, 110, "Sort by &Name"},
    {MF_END, 112, "Sort by &Size"},
};

// Two titles with one letter.
const MenuItemTemplate SharedBar[] = {
    {MF_POPUP, 0, "&Edit"},
    {MF_END, 200, "&Undo"},
    {MF_POPUP | MF_END, 0, "&Extras"},
    {MF_END, 201, "&Options"},
};

const AccelTemplate TestAccels[] = {
    {FVIRTKEY, VK_DELETE, 106},
    {FVIRTKEY, 'Q', 120},
    {FVIRTKEY | FCONTROL, 'C', 103},
};

struct Record {
    std::vector<std::pair<WPARAM, LPARAM>> commands;
    int popups = 0;
    bool clickPopupItem = false;
    int popupItem = 0;
    HMENU lastPopup = 0;
    std::function<void()> onTimer; // runs on every tick of timer 7, inside the menu's loop too
} g_record;

LRESULT TestWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        if (wParam >= 100) g_record.commands.push_back({wParam, lParam});
        return 0;
    case WM_INITMENUPOPUP:
        ++g_record.popups;
        g_record.lastPopup = static_cast<HMENU>(wParam);
        if (g_record.clickPopupItem) PostMessage(hwnd, WM_USER + 1, 0, 0);
        return 0;
    case WM_TIMER:
        if (wParam == 7 && g_record.onTimer) g_record.onTimer();
        return 0;
    case WM_USER + 1: {
        // The popup is open now: click its item.
        HWND popup = MenuPopupWindow(0);
        if (!popup) return 0;
        RECT r = MenuPopupItemScreenRect(0, g_record.popupItem);
        POINT centre = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        Click(popup, ScreenToSurface(popup, centre));
        return 0;
    }
    default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

class MenuTest : public LayerTest {
protected:
    void SetUp() override {
        LayerTest::SetUp();
        g_record = Record{};
        RegisterMenu("TestMenu", TestMenu, std::size(TestMenu));
        RegisterAccelerators("TestAccels", TestAccels, std::size(TestAccels));
        ASSERT_NE(RegisterTestClass(
                      "MenuTestWindow",
                      {.proc = TestWndProc, .background = COLOR_WINDOW, .menu = "TestMenu"}),
                  0);
        main = CreateWindow("MenuTestWindow", "Menu test", WS_OVERLAPPEDWINDOW, 40, 40, 400, 300, 0,
                            0, 0, nullptr);
        ASSERT_NE(main, 0);
        edit = CreateWindow("edit", "abc", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 200, 24, main,
                            static_cast<HMENU>(11), 0, nullptr);
        ShowWindow(main, SW_SHOWNORMAL);
        UpdateWindow(main);
        SetFocus(edit);
        SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, 0));
        accel = LoadAccelerators(0, "testaccels");
        ASSERT_NE(accel, 0);
        PumpUntil([] { return false; }, 0, 0, 50);
    }
    bool PumpForCommands(size_t n, int timeout_ms = 3000) {
        return PumpUntil([n] { return g_record.commands.size() >= n; }, main, accel, timeout_ms);
    }
    std::string EditText() {
        char text[64];
        GetWindowText(edit, text, sizeof text);
        return text;
    }
    HWND main = 0, edit = 0;
    HACCEL accel = 0;
};

TEST_F(MenuTest, ClassMenuIsAttachedAboveTheClientArea) {
    HMENU menu = GetMenu(main);
    ASSERT_NE(menu, 0);
    EXPECT_EQ(GetMenuState(menu, 110, MF_BYCOMMAND) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
    EXPECT_NE(GetSubMenu(menu, 0), 0);
    EXPECT_EQ(GetSubMenu(menu, 5), 0);
    RECT bar = MenuBarScreenRect(main);
    POINT origin = {0, 0};
    ClientToScreen(main, &origin);
    EXPECT_GT(bar.bottom - bar.top, 10);
    EXPECT_GE(origin.y, bar.bottom); // the client area starts below the bar
    // Check marks move; the previous state is answered.
    EXPECT_EQ(CheckMenuItem(menu, 110, MF_UNCHECKED), MF_CHECKED);
    EXPECT_EQ(CheckMenuItem(menu, 112, MF_CHECKED), MF_UNCHECKED);
    EXPECT_EQ(GetMenuState(menu, 112, MF_BYCOMMAND) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
    EXPECT_EQ(EnableMenuItem(menu, 999, MF_GRAYED), -1);
    EXPECT_EQ(LoadMenu(0, "NoSuchMenu"), 0);
    EXPECT_EQ(GetMenuState(0x1234, 100, MF_BYCOMMAND), static_cast<UINT>(-1));
}

TEST_F(MenuTest, ItemChosenByMouse) {
    g_record.clickPopupItem = true;
    g_record.popupItem = 2; // "&Copy...\tF8", after Open and the separator
    RECT file = MenuBarItemScreenRect(main, 0);
    Click(main,
          ScreenToSurface(main, POINT{(file.left + file.right) / 2, (file.top + file.bottom) / 2}));
    ASSERT_TRUE(PumpForCommands(1));
    EXPECT_EQ(g_record.commands[0].first, 103);
    EXPECT_EQ(g_record.commands[0].second, 0); // a menu's WM_COMMAND has lParam 0
    EXPECT_EQ(g_record.popups, 1);
    EXPECT_EQ(MenuPopupWindow(0), 0); // the menu is closed again
}

TEST_F(MenuTest, ItemChosenByAltAndMnemonics) {
    // Alt alone opens the bar, F its File popup, O the Open item.
    wintest::Key(VK_MENU, wintest::kAlt);
    wintest::Key('F');
    wintest::Key('O');
    ASSERT_TRUE(PumpForCommands(1));
    EXPECT_EQ(g_record.commands[0].first, 100);
    // Alt+V opens View directly; Down and Enter choose its second item.
    backend::PushKey(OsOf(main), VK_MENU, {.down = true, .alt = true});
    wintest::Key('V', wintest::kAlt);
    backend::PushKey(OsOf(main), VK_MENU, {.down = false});
    wintest::Key(VK_DOWN);
    wintest::Key(VK_RETURN);
    ASSERT_TRUE(PumpForCommands(2));
    EXPECT_EQ(g_record.commands[1].first, 112);
    EXPECT_EQ(EditText(), "abc"); // none of these keys reached the edit box
}

// Gives keys to the open menu one at a time, each on a tick of the window's timer 7 (the
// window's messages reach it inside the menu's loop too). look() runs before each key and once
// after the last; while it answers false the keys wait.
void KeysOnTicks(HWND main, std::vector<int> keys, std::function<bool()> look) {
    auto step = std::make_shared<size_t>(0);
    g_record.onTimer = [main, keys, look, step] {
        if (*step > keys.size() || !look()) return;
        if (*step < keys.size()) wintest::Key(keys[*step]);
        ++*step;
    };
    SetTimer(main, 7, 40, nullptr);
}

TEST_F(MenuTest, SharedMnemonicMovesTheHighlightAndOnlyAUniqueOneChooses) {
    // File has &Move... (3) and &Make Directory... (4): M goes from one to the other and round
    // again, choosing neither; Enter chooses the highlighted one.
    std::vector<int> highlighted;
    KeysOnTicks(main, {'M', 'M', 'M', VK_RETURN}, [&] {
        if (!MenuPopupWindow(0)) return false;
        highlighted.push_back(MenuPopupSelection(0));
        return true;
    });
    wintest::Key(VK_MENU, wintest::kAlt);
    wintest::Key('F');
    ASSERT_TRUE(PumpForCommands(1));
    KillTimer(main, 7);
    EXPECT_EQ(highlighted, (std::vector<int>{0, 3, 4, 3}));
    EXPECT_EQ(g_record.commands[0].first, 104);
    // A letter no other item has chooses at once.
    wintest::Key(VK_MENU, wintest::kAlt);
    wintest::Key('F');
    wintest::Key('C');
    ASSERT_TRUE(PumpForCommands(2));
    EXPECT_EQ(g_record.commands[1].first, 103);
}

TEST_F(MenuTest, SharedMnemonicOnTheBarHighlightsWithoutOpening) {
    RegisterMenu("SharedBar", SharedBar, std::size(SharedBar));
    HMENU bar = LoadMenu(0, "SharedBar");
    ASSERT_NE(bar, 0);
    ASSERT_TRUE(SetMenu(main, bar));
    // Alt+E: Edit highlighted, nothing open; E again: Extras; Enter opens it, O chooses Options.
    std::vector<HWND> open;
    KeysOnTicks(main, {'E', VK_RETURN, 'O'}, [&] {
        open.push_back(MenuPopupWindow(0));
        return true;
    });
    backend::PushKey(OsOf(main), VK_MENU, {.down = true, .alt = true});
    wintest::Key('E', wintest::kAlt);
    backend::PushKey(OsOf(main), VK_MENU, {.down = false});
    ASSERT_TRUE(PumpForCommands(1));
    KillTimer(main, 7);
    EXPECT_EQ(g_record.commands[0].first, 201);
    EXPECT_EQ(g_record.popups, 1); // only Extras was opened
    EXPECT_EQ(g_record.lastPopup, GetSubMenu(bar, 1));
    ASSERT_EQ(open.size(), 3u);
    EXPECT_EQ(open[0], 0);
    EXPECT_EQ(open[1], 0);
    EXPECT_NE(open[2], 0);
}

// The rows from the topmost to the lowest pixel of rect (client coordinates of hwnd) that differs
// from the rectangle's top left corner: of a label without descenders, the top of its tallest
// letter to its underline.
int InkHeight(HWND hwnd, const RECT& rect) {
    COLORREF ground = wintest::Pixel(hwnd, rect.left, rect.top);
    int top = 0, bottom = 0;
    bool ink = false;
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            if (wintest::Pixel(hwnd, x, y) != ground) {
                if (!ink) top = y;
                ink = true;
                bottom = y;
            }
    return ink ? bottom - top + 1 : 0;
}

// A screen rectangle in client coordinates of hwnd; within its client area when clip.
RECT ScreenToClientRect(HWND hwnd, RECT r, bool clip = false) {
    POINT origin = {0, 0};
    ClientToScreen(hwnd, &origin);
    OffsetRect(&r, -origin.x, -origin.y);
    RECT client;
    GetClientRect(hwnd, &client);
    if (clip) IntersectRect(&r, &r, &client);
    return r;
}

TEST_F(MenuTest, MnemonicUnderlinedOnTheRowOfAButtonsUnderline) {
    RegisterMenu("SharedBar", SharedBar, std::size(SharedBar));
    HMENU bar = LoadMenu(0, "SharedBar");
    ASSERT_TRUE(SetMenu(main, bar));
    // Buttons with the labels of the bar's first title and of its popup's item.
    HWND editPush = CreateWindow("button", "&Edit", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 50,
                                 80, 26, main, static_cast<HMENU>(21), 0, nullptr);
    HWND undoPush = CreateWindow("button", "&Undo", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 100, 50,
                                 80, 26, main, static_cast<HMENU>(22), 0, nullptr);
    PumpUntil([] { return false; }, 0, 0, 50);
    auto inside = [](HWND button) {
        RECT r;
        GetClientRect(button, &r);
        InflateRect(&r, -4, -4); // within the bevel and the focus frame's place
        return r;
    };
    int editButton = InkHeight(editPush, inside(editPush));
    int undoButton = InkHeight(undoPush, inside(undoPush));
    ASSERT_GT(editButton, 8);
    EXPECT_EQ(InkHeight(main, ScreenToClientRect(main, MenuBarItemScreenRect(main, 0))),
              editButton);
    // The popup, opened by a click (nothing highlighted in it).
    int popupHeight = 0;
    KeysOnTicks(main, {VK_ESCAPE, VK_ESCAPE}, [&] {
        HWND popup = MenuPopupWindow(0);
        if (!popup) return popupHeight != 0;
        if (popupHeight == 0) {
            UpdateWindow(popup);
            popupHeight =
                InkHeight(popup, ScreenToClientRect(popup, MenuPopupItemScreenRect(0, 0), true));
        }
        return true;
    });
    RECT title = MenuBarItemScreenRect(main, 0);
    Click(main, ScreenToSurface(
                    main, POINT{(title.left + title.right) / 2, (title.top + title.bottom) / 2}));
    EXPECT_TRUE(PumpUntil([&] { return popupHeight != 0 && !MenuPopupWindow(0); }));
    KillTimer(main, 7);
    EXPECT_EQ(popupHeight, undoButton);
}

TEST_F(MenuTest, GrayedItemIsRefusedAlsoThroughItsAccelerator) {
    HMENU menu = GetMenu(main);
    EXPECT_EQ(EnableMenuItem(menu, 106, MF_GRAYED), MF_ENABLED);
    // The mnemonic of the grayed item does nothing; Esc twice closes the popup and the bar.
    wintest::Key(VK_MENU, wintest::kAlt);
    wintest::Key('F');
    wintest::Key('D');
    wintest::Key(VK_ESCAPE);
    wintest::Key(VK_ESCAPE);
    EXPECT_FALSE(PumpForCommands(1, 400));
    EXPECT_EQ(MenuPopupWindow(0), 0);
    // Its accelerator sends nothing either: Del goes on to the edit box as a key.
    wintest::Key(VK_DELETE);
    EXPECT_TRUE(PumpUntil([this] { return EditText() == "bc"; }, main, accel));
    EXPECT_TRUE(g_record.commands.empty());
    // Enabled again, Del is the command and the edit box does not see it.
    EnableMenuItem(menu, 106, MF_ENABLED);
    wintest::Key(VK_DELETE);
    ASSERT_TRUE(PumpForCommands(1));
    EXPECT_EQ(g_record.commands[0].first, 106);
    EXPECT_EQ(HIWORD(g_record.commands[0].second), 1); // from an accelerator
    EXPECT_EQ(EditText(), "bc");
}

TEST_F(MenuTest, AcceleratorKeyMakesNoCharacter) {
    wintest::Key('Q');
    ASSERT_TRUE(PumpForCommands(1));
    EXPECT_EQ(g_record.commands[0].first, 120);
    wintest::Key('C', wintest::kCtrl); // Ctrl+C is the Copy command, plain C is a character
    wintest::Key('C');
    ASSERT_TRUE(PumpForCommands(2));
    EXPECT_EQ(g_record.commands[1].first, 103);
    PumpUntil([this] { return EditText().size() == 4; }, main, accel, 500);
    EXPECT_EQ(EditText(), "cabc");
}

} // namespace
