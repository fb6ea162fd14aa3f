// The busy state of a file operation and its progress window (progress.h).
#include "fileops/progress.h"

#include "tavlix.h"

#include <cstdio>
#include <cstring>
#include <string>

#define OPEN_AFTER_MS 500 // an operation this long gets the progress window
#define PUMP_EVERY_MS 50  // the windows are painted and answered this often at most
#define PUMP_MAX 200      // messages handled in one pump at most
#define STEP_SIZE (2 * PATH_SIZE + 32)

namespace {

struct PROGRESSSTATE {
    BOOL Active;
    HWND Owner;
    BOOL OwnerWasEnabled;
    HWND Focus;  // the owner's control that had the focus at the start
    HWND Window; // the progress window, 0 until it opens
    HCURSOR Cursor;
    DWORD Began;
    DWORD Pumped;
    PROGRESSTOTALS Totals;
    DWORD FilesDone;
    DWORDLONG BytesDone;
    char Heading[TEXT_SIZE];
    char Step[STEP_SIZE];
    BOOL Changed; // texts the window does not show yet
    BOOL Cancelled;
    int Suspended;
};

PROGRESSSTATE Progress = {};

void Copy(char* out, size_t size, const char* text) {
    std::snprintf(out, size, "%s", text ? text : "");
}

// value with a comma between groups of three digits.
void Grouped(DWORDLONG value, char* out) {
    char digits[32];
    int n = std::snprintf(digits, sizeof digits, "%llu", static_cast<unsigned long long>(value));
    int o = 0;
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out[o++] = ',';
        out[o++] = digits[i];
    }
    out[o] = 0;
}

// --- the bar ---------------------------------------------------------------------------------

LRESULT BarProc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_PAINT) return DefWindowProc(bar, message, wParam, lParam);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(bar, &ps);
    RECT r;
    GetClientRect(bar, &r);
    // A sunken well, white inside, filled from the left.
    HPEN shadow = CreatePen(0, 1, GetSysColor(COLOR_BTNSHADOW));
    HPEN light = CreatePen(0, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    HGDIOBJ was = SelectObject(dc, shadow);
    MoveTo(dc, r.left, r.bottom - 1);
    LineTo(dc, r.left, r.top);
    LineTo(dc, r.right - 1, r.top);
    SelectObject(dc, light);
    LineTo(dc, r.right - 1, r.bottom - 1);
    LineTo(dc, r.left, r.bottom - 1);
    SelectObject(dc, was);
    DeleteObject(shadow);
    DeleteObject(light);
    RECT inside = r;
    InflateRect(&inside, -1, -1);
    FillRect(dc, &inside, GetSysColorBrush(COLOR_WINDOW));
    int permille = ProgressPermille(Progress.FilesDone, Progress.BytesDone, &Progress.Totals);
    RECT filled = inside;
    filled.right =
        inside.left +
        static_cast<int>(static_cast<long long>(inside.right - inside.left) * permille / 1000);
    if (filled.right > filled.left) FillRect(dc, &filled, GetSysColorBrush(COLOR_HIGHLIGHT));
    EndPaint(bar, &ps);
    return 0;
}

void RegisterBar() {
    WNDCLASS wc;
    if (GetClassInfo(BrowserState.Instance, PROGRESS_BAR_CLASS, &wc)) return;
    wc = WNDCLASS{};
    wc.lpfnWndProc = BarProc;
    wc.hInstance = BrowserState.Instance;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.lpszClassName = PROGRESS_BAR_CLASS;
    RegisterClass(&wc);
}

// --- the window ------------------------------------------------------------------------------

int Width(HDC dc, const std::string& text) {
    return LOWORD(GetTextExtent(dc, text.c_str(), static_cast<int>(text.size())));
}

// A path wider than width pixels with its middle left out: the drive and first folder, "...",
// and as many of the last components as fit (D:\WORK\...\DEEP\NAME.TXT). Other words stay.
std::string Compact(HDC dc, const std::string& word, int width) {
    if (Width(dc, word) <= width) return word;
    size_t first = word.find('\\');
    if (first == std::string::npos) return word;
    size_t head = word.find('\\', first + 1);
    if (head == std::string::npos) head = first;
    size_t cut = word.rfind('\\');
    if (cut <= head) return word;
    std::string front = word.substr(0, head + 1) + "...";
    std::string best = front + word.substr(cut);
    for (size_t prev = word.rfind('\\', cut - 1); prev != std::string::npos && prev > head;
         prev = word.rfind('\\', prev - 1)) {
        std::string longer = front + word.substr(prev);
        if (Width(dc, longer) > width) break;
        best = longer;
    }
    return best;
}

// The step's line as it fits its control: every path of it on one line.
void ShowStep(HWND control, const char* step) {
    RECT r;
    GetClientRect(control, &r);
    HDC dc = GetDC(control);
    HGDIOBJ font = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    std::string shown, word;
    for (const char* p = step;; ++p) {
        if (*p && *p != ' ') {
            word += *p;
            continue;
        }
        shown += Compact(dc, word, r.right - r.left);
        word.clear();
        if (!*p) break;
        shown += ' ';
    }
    SelectObject(dc, font);
    ReleaseDC(control, dc);
    SetWindowText(control, shown.c_str());
}

void ShowTexts() {
    HWND w = Progress.Window;
    if (!w || !Progress.Changed) return;
    Progress.Changed = FALSE;
    char text[64];
    SetDlgItemText(w, IDC_PROGRESS_HEADING, Progress.Heading);
    ShowStep(GetDlgItem(w, IDC_PROGRESS_STEP), Progress.Step);
    FormatProgressFiles(Progress.FilesDone, Progress.Totals.Files, text);
    SetDlgItemText(w, IDC_PROGRESS_FILES, text);
    FormatProgressBytes(Progress.BytesDone, Progress.Totals.Bytes, Progress.Totals.Files, text);
    SetDlgItemText(w, IDC_PROGRESS_BYTES, text);
    InvalidateRect(GetDlgItem(w, IDC_PROGRESS_BAR), nullptr, FALSE);
}

void OpenWindow() {
    RegisterBar();
    Progress.Window = CreateDialog(BrowserState.Instance, "Progress", Progress.Owner,
                                   reinterpret_cast<FARPROC>(PROGRESSDLGPROC));
    Progress.Changed = TRUE;
    ShowTexts();
    if (Progress.Window) UpdateWindow(Progress.Window);
}

// Paints and answers the windows: input for the owner is dropped by the layer (it is disabled),
// input for the progress window goes to it.
void Pump(BOOL now) {
    DWORD tick = GetTickCount();
    if (!now && tick - Progress.Pumped < PUMP_EVERY_MS) return;
    Progress.Pumped = tick;
    if (!Progress.Window && !Progress.Suspended && tick - Progress.Began >= OPEN_AFTER_MS)
        OpenWindow();
    ShowTexts();
    MSG msg;
    for (int n = 0; n < PUMP_MAX && PeekMessage(&msg, 0, 0, 0, PM_REMOVE); ++n) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam)); // for the loop after the operation
            break;
        }
        if (Progress.Window && IsDialogMessage(Progress.Window, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

BOOL GoOn() {
    if (SessionEnding()) Progress.Cancelled = TRUE;
    return Progress.Cancelled ? FALSE : TRUE;
}

void Cancel(HWND dialog) {
    Progress.Cancelled = TRUE;
    EnableWindow(GetDlgItem(dialog, IDCANCEL), FALSE);
}

} // namespace

void FormatProgressFiles(DWORD done, DWORD total, char* out) {
    char d[27], t[27]; // 20 digits, 6 commas
    Grouped(done, d);
    Grouped(total, t);
    if (total)
        std::snprintf(out, 64, "%s of %s %s", d, t, total == 1 ? "file" : "files");
    else
        std::snprintf(out, 64, "%s %s", d, done == 1 ? "file" : "files");
}

void FormatProgressBytes(DWORDLONG done, DWORDLONG total, DWORD totalFiles, char* out) {
    char d[27], t[27]; // 20 digits, 6 commas
    Grouped(done, d);
    Grouped(total, t);
    if (total)
        std::snprintf(out, 64, "%s of %s bytes", d, t);
    else if (totalFiles == 0 && done > 0)
        std::snprintf(out, 64, "%s bytes", d);
    else
        out[0] = 0;
}

int ProgressPermille(DWORD filesDone, DWORDLONG bytesDone, const PROGRESSTOTALS* totals) {
    DWORDLONG done = 0, total = 0;
    if (totals && totals->Bytes) {
        done = bytesDone;
        total = totals->Bytes;
    } else if (totals && totals->Files) {
        done = filesDone;
        total = totals->Files;
    }
    if (total == 0) return 0;
    if (done >= total) return 1000;
    // done * 1000 could pass 64 bits only for totals beyond 18 petabytes
    return static_cast<int>(total > 0xFFFFFFFFFFFFull / 1000 ? done / (total / 1000)
                                                             : done * 1000 / total);
}

BOOL PROGRESSDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM /*lParam*/) {
    switch (message) {
    case WM_INITDIALOG:
        // The focus stays on the window itself: Enter and Space, typed ahead for what comes
        // after the operation, press nothing; Escape cancels.
        SetFocus(dialog);
        return FALSE;
    case WM_COMMAND:
        if (wParam == IDCANCEL) Cancel(dialog);
        return TRUE;
    case WM_CLOSE: // the close box, or the end of the session
        Cancel(dialog);
        return TRUE;
    }
    return FALSE;
}

void ProgressBegin(HWND owner, LPCSTR caption, const PROGRESSTOTALS* totals) {
    PROGRESSSTATE& p = Progress;
    if (!p.Active) {
        p = PROGRESSSTATE{};
        p.Active = TRUE;
        p.Owner = IsWindow(owner) ? owner : 0;
        p.Began = p.Pumped = GetTickCount();
        HWND focus = GetFocus();
        p.Focus = p.Owner && IsChild(p.Owner, focus) ? focus : 0;
        p.OwnerWasEnabled = p.Owner && IsWindowEnabled(p.Owner);
        if (p.OwnerWasEnabled) EnableWindow(p.Owner, FALSE);
        p.Cursor = SetCursor(LoadCursor(0, IDC_WAIT));
    }
    Copy(p.Heading, sizeof p.Heading, caption);
    p.Totals = totals ? *totals : PROGRESSTOTALS{};
    p.Changed = TRUE;
}

BOOL ProgressStep(LPCSTR what) {
    if (!Progress.Active) return TRUE;
    Copy(Progress.Step, sizeof Progress.Step, what);
    Progress.Changed = TRUE;
    Pump(FALSE);
    return GoOn();
}

BOOL ProgressBytes(DWORD bytes) {
    if (!Progress.Active) return TRUE;
    Progress.BytesDone += bytes;
    if (bytes) Progress.Changed = TRUE;
    Pump(FALSE);
    return GoOn();
}

void ProgressStepDone() {
    if (!Progress.Active) return;
    ++Progress.FilesDone;
    Progress.Changed = TRUE;
}

void ProgressSuspend() {
    if (!Progress.Active) return;
    if (Progress.Suspended++ == 0 && Progress.Window) ShowWindow(Progress.Window, SW_HIDE);
    DropPendingInput();
}

void ProgressResume() {
    if (!Progress.Active || Progress.Suspended == 0) return;
    if (--Progress.Suspended > 0) return;
    if (Progress.Window) {
        ShowWindow(Progress.Window, SW_SHOW);
        SetActiveWindow(Progress.Window);
    }
    Pump(TRUE);
}

void ProgressEnd() {
    PROGRESSSTATE& p = Progress;
    if (!p.Active) return;
    if (p.OwnerWasEnabled && IsWindow(p.Owner)) EnableWindow(p.Owner, TRUE);
    if (p.Window && IsWindow(p.Window)) DestroyWindow(p.Window);
    SetCursor(p.Cursor);
    DropPendingInput(); // nothing typed during the operation acts after it
    if (p.Owner && IsWindow(p.Owner)) {
        SetActiveWindow(p.Owner);
        SetFocus(p.Focus && IsWindow(p.Focus) ? p.Focus : p.Owner);
    }
    p = PROGRESSSTATE{};
}

BOOL ProgressActive() {
    return Progress.Active;
}

BOOL ProgressCancelled() {
    return Progress.Cancelled;
}
