// The busy state of a file operation and its progress window, driven as a user meets them: keys
// and clicks pushed as the devices give them while an "operation" calls the progress routines as
// the executor does, with real time passing between the calls.
#include "fileops/progress.h"
#include "platform/win/testing.h"
#include "tavlix.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// --- the texts ------------------------------------------------------------------------------

TEST(ProgressTexts, FilesBytesAndTheBar) {
    struct Row {
        DWORD filesDone, totalFiles;
        DWORDLONG bytesDone, totalBytes;
        const char* files;
        const char* bytes;
        int permille;
    };
    const Row rows[] = {
        {0, 3, 0, 9876543, "0 of 3 files", "0 of 9,876,543 bytes", 0},
        {1, 3, 1234567, 9876543, "1 of 3 files", "1,234,567 of 9,876,543 bytes", 124},
        {1, 1, 999, 999, "1 of 1 file", "999 of 999 bytes", 1000},
        // beyond 32 bits
        {2, 20000, 5000000000ull, 10000000000ull, "2 of 20,000 files",
         "5,000,000,000 of 10,000,000,000 bytes", 500},
        // a delete copies no bytes: the bar counts files
        {5, 20, 0, 0, "5 of 20 files", "", 250},
        // totals not known: counts alone, an empty bar
        {7, 0, 65536, 0, "7 files", "65,536 bytes", 0},
        {1, 0, 0, 0, "1 file", "", 0},
        // more done than planned (a file grew): the bar stays full
        {4, 3, 20, 10, "4 of 3 files", "20 of 10 bytes", 1000},
    };
    for (const Row& r : rows) {
        char files[64], bytes[64];
        FormatProgressFiles(r.filesDone, r.totalFiles, files);
        FormatProgressBytes(r.bytesDone, r.totalBytes, r.totalFiles, bytes);
        PROGRESSTOTALS totals = {r.totalFiles, r.totalBytes};
        EXPECT_STREQ(files, r.files);
        EXPECT_STREQ(bytes, r.bytes);
        EXPECT_EQ(ProgressPermille(r.filesDone, r.bytesDone, &totals), r.permille) << r.files;
    }
}

// --- the window and the input ---------------------------------------------------------------

struct Seen {
    int keys = 0, chars = 0, commands = 0;
} g_seen;

LRESULT OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN) ++g_seen.keys;
    if (message == WM_CHAR) ++g_seen.chars;
    if (message == WM_COMMAND) ++g_seen.commands;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

std::string Text(HWND hwnd) {
    char text[300] = "";
    GetWindowText(hwnd, text, sizeof text);
    return text;
}

class ProgressWindow : public ::testing::Test {
protected:
    HWND owner = 0;

    void SetUp() override {
        wintest::Start();
        BrowserState = BROWSERSTATE{};
        RegisterBrowserResources(0);
        WNDCLASS wc = {};
        wc.lpfnWndProc = OwnerProc;
        wc.lpszClassName = "ProgressOwner";
        wc.hCursor = LoadCursor(0, IDC_ARROW);
        RegisterClass(&wc);
        owner = CreateWindow("ProgressOwner", "Owner", WS_OVERLAPPEDWINDOW, 20, 20, 500, 400, 0, 0,
                             0, nullptr);
        ShowWindow(owner, SW_SHOW);
        SetFocus(owner);
        wintest::Pump();
        g_seen = Seen{};
    }
    void TearDown() override {
        ProgressEnd();
        wintest::Stop();
    }

    // The progress window on screen, or 0.
    static HWND Window() {
        for (HWND h : wintest::TopLevelWindows())
            if (GetDlgItem(h, IDC_PROGRESS_BAR)) return h;
        return 0;
    }
    // Time passes in the operation; then it reports a block (and so pumps).
    static BOOL Later(int ms, DWORD bytes = 0) {
        usleep(ms * 1000);
        return ProgressBytes(bytes);
    }
    // An operation of three files and 9,876,543 bytes under way for more than half a second.
    void BeginAndOpen() {
        PROGRESSTOTALS totals = {3, 9876543};
        ProgressBegin(owner, "Copy Directory:", &totals);
        ASSERT_TRUE(ProgressStep("Copying D:\\SRC\\A.TXT to E:\\DST"));
        ASSERT_TRUE(Later(550, 1234567));
        ASSERT_NE(Window(), 0);
    }
};

TEST_F(ProgressWindow, OpensAfterHalfASecondOverItsOwnerAndShowsTheOperation) {
    HCURSOR arrow = SetCursor(LoadCursor(0, IDC_ARROW));
    PROGRESSTOTALS totals = {3, 9876543};
    ProgressBegin(owner, "Copy Directory:", &totals);
    EXPECT_FALSE(IsWindowEnabled(owner)); // modal from the start
    HCURSOR during = SetCursor(LoadCursor(0, IDC_WAIT));
    EXPECT_EQ(during, LoadCursor(0, IDC_WAIT));
    EXPECT_TRUE(ProgressStep("Copying D:\\SRC\\A.TXT to E:\\DST"));
    EXPECT_TRUE(Later(100, 1000));
    EXPECT_EQ(Window(), 0); // a short operation shows no window

    EXPECT_TRUE(Later(450, 1233567));
    HWND w = Window();
    ASSERT_NE(w, 0);
    EXPECT_EQ(Text(w), "Tavlix");
    EXPECT_EQ(GetWindow(w, GW_OWNER), owner); // its OS window is transient for the owner's
    EXPECT_EQ(GetActiveWindow(), w);
    EXPECT_EQ(Text(GetDlgItem(w, IDC_PROGRESS_HEADING)), "Copy Directory:");
    EXPECT_EQ(Text(GetDlgItem(w, IDC_PROGRESS_STEP)), "Copying D:\\SRC\\A.TXT to E:\\DST");
    EXPECT_EQ(Text(GetDlgItem(w, IDC_PROGRESS_FILES)), "0 of 3 files");
    EXPECT_EQ(Text(GetDlgItem(w, IDC_PROGRESS_BYTES)), "1,234,567 of 9,876,543 bytes");
    EXPECT_EQ(Text(GetDlgItem(w, IDCANCEL)), "Cancel");

    ProgressStepDone();
    EXPECT_TRUE(ProgressStep("Copying D:\\SRC\\B.TXT to E:\\DST"));
    EXPECT_TRUE(Later(60, 3703704)); // half of all bytes
    wintest::Pump();
    EXPECT_EQ(Text(GetDlgItem(w, IDC_PROGRESS_STEP)), "Copying D:\\SRC\\B.TXT to E:\\DST");
    EXPECT_EQ(Text(GetDlgItem(w, IDC_PROGRESS_FILES)), "1 of 3 files");
    HWND bar = GetDlgItem(w, IDC_PROGRESS_BAR);
    RECT r;
    GetClientRect(bar, &r);
    EXPECT_EQ(wintest::Pixel(bar, 3, r.bottom / 2), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(wintest::Pixel(bar, r.right / 2 - 3, r.bottom / 2), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(wintest::Pixel(bar, r.right / 2 + 3, r.bottom / 2), GetSysColor(COLOR_WINDOW));

    // Two paths of DOS length: each keeps its drive, first folder and last names on one line.
    std::string from = "D:", to = "E:";
    while (from.size() < 115)
        from += "\\ABCDEFGH";
    while (to.size() < 120)
        to += "\\WWWWWWWW";
    EXPECT_TRUE(ProgressStep(("Copying " + from + "\\LAST.TXT to " + to + "\\LASTDIR").c_str()));
    EXPECT_TRUE(Later(60));
    std::string shown = Text(GetDlgItem(w, IDC_PROGRESS_STEP));
    EXPECT_EQ(shown.substr(0, 24), "Copying D:\\ABCDEFGH\\...\\") << shown;
    EXPECT_NE(shown.find("\\ABCDEFGH\\LAST.TXT to E:\\WWWWWWWW\\...\\"), std::string::npos)
        << shown;
    EXPECT_EQ(shown.substr(shown.size() - 17), "\\WWWWWWWW\\LASTDIR") << shown;
    if (const char* folder = std::getenv("PROGRESS_SCREENSHOTS"))
        wintest::Screenshot(w, (std::string(folder) + "/progress-long-paths.png").c_str());

    ProgressEnd();
    EXPECT_EQ(Window(), 0);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetFocus(), owner);
    EXPECT_EQ(SetCursor(arrow), arrow); // the cursor as before
    ProgressEnd();                      // twice, or without a Begin: nothing happens
}

// Del and Enter typed during an operation, before and after its window opened, never act: not
// during it, not after it. Enter and Space in the window cancel nothing; the keys after the end
// act again.
TEST_F(ProgressWindow, KeysTypedDuringTheOperationNeverAct) {
    PROGRESSTOTALS totals = {3, 9876543};
    ProgressBegin(owner, "", &totals);
    wintest::Key(VK_DELETE);
    wintest::Key(VK_RETURN);
    EXPECT_TRUE(Later(60));
    EXPECT_TRUE(Later(500));
    ASSERT_NE(Window(), 0);
    wintest::Key(VK_RETURN);
    wintest::Key(VK_SPACE);
    wintest::Type("y");
    EXPECT_TRUE(Later(60));
    wintest::Key(VK_DELETE); // typed after the last pump: still in the queue at the end
    wintest::Key(VK_RETURN);
    ProgressEnd();
    wintest::Pump();
    EXPECT_EQ(g_seen.keys, 0);
    EXPECT_EQ(g_seen.chars, 0);
    EXPECT_FALSE(ProgressCancelled());
    wintest::Key(VK_DELETE);
    wintest::Pump();
    EXPECT_EQ(g_seen.keys, 1);
}

// Each way the user stops an operation: the next call answers FALSE, and the window says so by
// its disabled Cancel.
TEST_F(ProgressWindow, EscapeCancelAndTheCloseBoxStopTheOperation) {
    enum How { Escape, ClickCancel, CloseBox };
    for (How how : {Escape, ClickCancel, CloseBox}) {
        SCOPED_TRACE(how);
        BeginAndOpen();
        HWND w = Window();
        HWND cancel = GetDlgItem(w, IDCANCEL);
        if (how == Escape) wintest::Key(VK_ESCAPE);
        if (how == ClickCancel) wintest::Click(cancel, 5, 5);
        if (how == CloseBox) wintest::CloseButton(w);
        EXPECT_FALSE(Later(60));
        EXPECT_TRUE(ProgressCancelled());
        EXPECT_FALSE(ProgressStep("Copying D:\\SRC\\C.TXT to E:\\DST"));
        EXPECT_FALSE(IsWindowEnabled(cancel));
        ProgressEnd();
        EXPECT_TRUE(IsWindowEnabled(owner));
        EXPECT_EQ(g_seen.commands, 0);
    }
}

// The end of the session (SIGTERM) stops an operation as Cancel does, with or without its window.
TEST_F(ProgressWindow, TheEndOfTheSessionStopsTheOperation) {
    PROGRESSTOTALS totals = {1, 100};
    ProgressBegin(owner, "", &totals);
    EXPECT_TRUE(ProgressStep("Copying D:\\A.TXT to E:\\"));
    wintest::EndSession();
    EXPECT_FALSE(ProgressBytes(10)); // at once, the window not yet open
    EXPECT_FALSE(ProgressStep("Copying D:\\B.TXT to E:\\"));
    ProgressEnd();
    EXPECT_TRUE(IsWindow(owner)); // the layer closes the owner afterwards, from its own loop
    wintest::Pump();
    EXPECT_FALSE(IsWindow(owner));
}

int g_answerKey = 0;
LRESULT AnswerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER && !wintest::MessageBoxText(GetActiveWindow()).empty()) {
        DestroyWindow(hwnd);
        wintest::Key(g_answerKey);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// A question in the middle of an operation: the window is hidden while the box is open, a key
// typed before the box appeared does not answer it, and the window comes back after it.
TEST_F(ProgressWindow, AQuestionInTheMiddleHidesTheWindowAndTakesNoKeyTypedBefore) {
    BeginAndOpen();
    HWND w = Window();
    wintest::Type("y");
    WNDCLASS wc = {};
    wc.lpfnWndProc = AnswerProc;
    wc.lpszClassName = "ProgressAnswer";
    RegisterClass(&wc);
    g_answerKey = 'N';
    HWND helper = CreateWindow("ProgressAnswer", "", WS_POPUP, 0, 0, 1, 1, 0, 0, 0, nullptr);
    SetTimer(helper, 1, 20, nullptr);
    ProgressSuspend();
    EXPECT_FALSE(IsWindowVisible(w));
    EXPECT_EQ(MessageBox(owner, "Replace E:\\DST\\A.TXT?", "Tavlix", MB_YESNO), IDNO);
    ProgressResume();
    EXPECT_TRUE(IsWindowVisible(w));
    EXPECT_EQ(GetActiveWindow(), w);
    EXPECT_TRUE(Later(60));
    EXPECT_FALSE(IsWindowEnabled(owner));
}

} // namespace
