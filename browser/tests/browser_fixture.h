// The fixture of the browser's tests: a temporary Windows directory (TAVLIX.INI, WIN.INI and
// the drive table live there) and a temporary folder mapped as drive D: (more drives on
// request), made by the tests' one test-folder fixture (testkit::TestDrives),
// the real start-up of the browser (StartBrowser, as WinMain runs it) and the real message loop
// body with the accelerator table, driven by real input events through the layer's harness.
//
//   class MyTest : public BrowserFixture {};
//   TEST_F(MyTest, Something) {
//       MakeDir("dos");
//       MakeFile("dos/readme.txt", 5);
//       Open("dos");                       // start in D:\DOS
//       ClickItem(Column(0), "[dos]");
//       Pump();
//       EXPECT_EQ(PathBoxText(), "D:\\DOS");
//   }
//
// Everything a test writes, deletes or overwrites lies inside the two temporary folders.
#pragma once

#include "platform/dos/dos.h"
#include "platform/win/testing.h"
#include "tavlix.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_dir.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <list>
#include <map>
#include <optional>
#include <string>
#include <sys/time.h>
#include <unistd.h>
#include <vector>

class BrowserFixture : public ::testing::Test {
protected:
    std::string windir;                      // the Windows directory (host path)
    std::string drive;                       // the host folder of D:
    std::map<char, std::string> extraDrives; // more drives: letter -> host folder
    HWND main = 0;                           // the browser's main window after Open()
    HACCEL accelerators = 0;
    bool quit = false; // WM_QUIT came through the loop

    void SetUp() override {
        testDrives.emplace("D");
        windir = testDrives->windows().str();
        drive = Drive().str();
        wintest::Start();
    }

    void TearDown() override {
        if (main && IsWindow(main)) DestroyWindow(main);
        wintest::Stop();
        testDrives.reset(); // the working directory given back, the folders removed
        temporaryFolders.clear();
    }

    // --- the folders ------------------------------------------------------------------------

    // A fresh temporary folder, removed after the test.
    std::string TemporaryFolder(const char* stem) {
        return temporaryFolders.emplace_back(stem).str();
    }
    // The folder of a drive: D: unless another letter is named, which is then made and mapped
    // (in the drive table from the next Open on).
    testkit::TestDir& Drive(char letter = 'D') { return testDrives->drive(letter); }
    std::string Host(const std::string& relative) const { return drive + "/" + relative; }
    void MakeDir(const std::string& relative) { Drive().createDir(relative); }
    // A file of `size` bytes; with a time (seconds since 1970), its modification time.
    void MakeFile(const std::string& relative, size_t size = 0, time_t modified = 0) {
        Drive().createFile(relative, std::string(size, 'x'), modified);
    }
    void SetTime(const std::string& relative, time_t modified) {
        Drive().setTime(relative, modified);
    }
    void WriteWindowsFile(const std::string& name, const std::string& text) {
        testDrives->windows().createFile(name, text);
    }
    std::string Setting(const char* key) {
        char text[128];
        GetPrivateProfileString("Tavlix", key, "(none)", text, sizeof text, "TAVLIX.INI");
        return text;
    }

    // --- start and loop ---------------------------------------------------------------------

    // Starts the browser with the process in D:\<relative> (the drive table written first).
    // A second Open in a test is the next start of the program: a fresh layer.
    void Open(const std::string& relative = "", int showCommand = SW_SHOWNORMAL) {
        if (started) {
            if (main && IsWindow(main)) DestroyWindow(main);
            wintest::Stop();
            wintest::Start();
        }
        started = true;
        std::string more;
        for (const auto& [letter, folder] : extraDrives)
            more += std::string(1, letter) + "=" + folder + "\n";
        testDrives->writeDriveTable(more);
        ASSERT_EQ(chdir(Host(relative).c_str()), 0);
        ASSERT_EQ(DosStartup(), 0);
        quit = false;
        main = StartBrowser(1, 0, showCommand);
        ASSERT_NE(main, 0);
        accelerators = LoadAccelerators(1, "Tavlix");
        Pump();
    }

    // The body of the browser's message loop until nothing is pending: every key is offered
    // to the accelerator table first.
    void Pump() {
        for (int round = 0; round < 1000; ++round) {
            int handled = 0;
            MSG msg;
            while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
                ++handled;
                if (msg.message == WM_QUIT) {
                    quit = true;
                    continue;
                }
                if (main && TranslateAccelerator(main, accelerators, &msg)) continue;
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
            if (handled == 0 && wintest::Pump() == 0) break;
        }
    }

    // --- controls ---------------------------------------------------------------------------

    static HWND Column(int k) { return BrowserState.Columns[k]; }
    static HWND DriveList() { return BrowserState.DriveList; }
    static HWND PathBox() { return BrowserState.PathBox; }

    static std::vector<std::string> Items(HWND list) {
        std::vector<std::string> items;
        int n = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i)
            items.push_back(ItemText(list, i));
        return items;
    }
    static std::string ItemText(HWND list, int index) {
        char text[256] = "";
        if (SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0) < 255)
            SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(index),
                        reinterpret_cast<LPARAM>(text));
        return text;
    }
    static std::string Selected(HWND list) {
        LRESULT index = SendMessage(list, LB_GETCURSEL, 0, 0);
        return index == LB_ERR ? "" : ItemText(list, static_cast<int>(index));
    }
    static std::string PathBoxText() {
        char text[256] = "";
        GetWindowText(PathBox(), text, sizeof text);
        return text;
    }

    // A click on item `index` of a list (scrolled into view first), as the mouse gives it.
    void ClickItem(HWND list, int index, bool twice = false) {
        SendMessage(list, LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
        Pump();
        int top = static_cast<int>(SendMessage(list, LB_GETTOPINDEX, 0, 0));
        int row = BrowserState.LineHeight;
        int y = (index - top) * row + row / 2;
        if (twice)
            wintest::DoubleClick(list, 10, y);
        else
            wintest::Click(list, 10, y);
        Pump();
    }
    void ClickItem(HWND list, const std::string& text, bool twice = false) {
        LRESULT index = SendMessage(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                    reinterpret_cast<LPARAM>(text.c_str()));
        ASSERT_NE(index, LB_ERR) << "no item " << text;
        ClickItem(list, static_cast<int>(index), twice);
    }
    void ClickDrive(char letter) { ClickItem(DriveList(), std::string("[-") + letter + "-]"); }
    // Types a text into the path box (after selecting all of it) and presses Enter.
    void TypePath(const std::string& text, bool enter = true) {
        SetFocus(PathBox());
        SendMessage(PathBox(), EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
        Pump();
        wintest::Type(text.c_str());
        if (enter) wintest::Key(VK_RETURN);
        Pump();
    }
    void ClickButton(int row) {
        HWND button = BrowserState.Buttons[row].Handle;
        wintest::Click(button, 10, 10);
        Pump();
    }
    static RECT ChildRect(HWND child) { // in client coordinates of the main window
        RECT r;
        GetWindowRect(child, &r);
        POINT a{r.left, r.top}, b{r.right, r.bottom};
        ScreenToClient(GetParent(child), &a);
        ScreenToClient(GetParent(child), &b);
        return RECT{a.x, a.y, b.x, b.y};
    }
    static std::string CurrentDirectory() {
        char text[DOS_PATH_SIZE] = "";
        DosGetCurDir(0, text, sizeof text);
        return text;
    }

private:
    bool started = false;
    std::optional<testkit::TestDrives> testDrives;
    std::list<testkit::TempDir> temporaryFolders;
};
