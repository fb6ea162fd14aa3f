// Message boxes: a dialog built at run time with the text (line breaks kept, long lines wrapped
// at word boundaries), the icon the type asks for and a row of buttons, modal to its owner (or to
// nothing). The answer is the id of the button chosen: IDOK, IDCANCEL, IDYES, IDNO...
//
// A question (a box of more than one button) is answered only by keys pressed after it appeared:
// what was typed ahead is dropped as it opens. At the end of the session a box takes its safe
// answer: Cancel where it has one, else No, else Abort, else OK.
#include "chrome.h"
#include "dialog.h"
#include "internal.h"
#include "windows.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

struct ButtonSpec {
    int id;
    const char* text;
};

struct BoxInfo {
    std::string text;
    UINT type = 0;
    std::vector<ButtonSpec> buttons;
    HICON icon = 0;
    std::vector<std::string> lines;
    int textLeft = 0, textTop = 0, lineHeight = 0;
    int clientW = 0, clientH = 0;
    int buttonLeft = 0, buttonTop = 0, buttonW = 0, buttonH = 0, gap = 0;
};

std::map<HWND, BoxInfo*>& Boxes() {
    static std::map<HWND, BoxInfo*> boxes;
    return boxes;
}

std::vector<ButtonSpec> ButtonsOf(UINT type) {
    switch (type & 0x0F) {
    case MB_OKCANCEL: return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE:
        return {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
    case MB_YESNOCANCEL: return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO: return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    case MB_RETRYCANCEL: return {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
    default: return {{IDOK, "OK"}};
    }
}

HICON IconOf(UINT type) {
    switch (type & 0xF0) {
    case MB_ICONHAND: return LoadIcon(0, IDI_HAND);
    case MB_ICONQUESTION: return LoadIcon(0, IDI_QUESTION);
    case MB_ICONEXCLAMATION: return LoadIcon(0, IDI_EXCLAMATION);
    case MB_ICONASTERISK: return LoadIcon(0, IDI_ASTERISK);
    default: return 0;
    }
}

} // namespace

// Breaks text into lines no wider than width pixels: at its own line breaks, then between words;
// a word wider than a whole line is broken between characters.
std::vector<std::string> WrapMessageText(HDC dc, const std::string& text, int width) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        std::string para =
            text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (!para.empty() && para.back() == '\r') para.pop_back();
        std::string line;
        size_t i = 0;
        while (i < para.size()) {
            size_t end = para.find(' ', i);
            std::string word =
                para.substr(i, end == std::string::npos ? std::string::npos : end - i);
            std::string candidate = line.empty() ? word : line + " " + word;
            if (chrome::TextWidth(dc, candidate) <= width) {
                line = candidate;
            } else {
                if (!line.empty()) lines.push_back(line);
                line.clear();
                // A word longer than a line is cut between characters.
                while (chrome::TextWidth(dc, word) > width && word.size() > 1) {
                    size_t n = word.size() - 1;
                    while (n > 1 && chrome::TextWidth(dc, word.substr(0, n)) > width)
                        --n;
                    lines.push_back(word.substr(0, n));
                    word.erase(0, n);
                }
                line = word;
            }
            if (end == std::string::npos) break;
            i = end + 1;
        }
        lines.push_back(line);
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

namespace {

// Measures the box before it is created: its client size, and where text and buttons go.
POINT Measure(BoxInfo* info) {
    int bw, bh;
    DialogBaseUnits(&bw, &bh);
    HDC dc = GetDC(0);
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    int margin = bw * 2;
    int iconSize = info->icon ? 32 : 0;
    int screenW = GetSystemMetrics(SM_CXSCREEN);
    int maxText = std::max(30 * bw, std::min(screenW > 0 ? screenW * 5 / 8 : 600, 64 * bw));
    info->lines = WrapMessageText(dc, info->text, maxText);
    int textW = 0;
    for (const std::string& l : info->lines)
        textW = std::max(textW, chrome::TextWidth(dc, l));
    info->lineHeight = chrome::LineHeight(dc);
    int textH = info->lineHeight * static_cast<int>(info->lines.size());

    info->buttonW = win::DluToPixelsX(40);
    info->buttonH = win::DluToPixelsY(14);
    for (const ButtonSpec& b : info->buttons)
        info->buttonW = std::max(info->buttonW, chrome::TextWidth(dc, b.text) + 4 * bw);
    SelectObject(dc, oldFont);
    ReleaseDC(0, dc);
    info->gap = bw * 2;
    int n = static_cast<int>(info->buttons.size());
    int rowW = n * info->buttonW + (n - 1) * info->gap;

    info->textLeft = margin + (iconSize ? iconSize + margin : 0);
    int contentH = std::max(iconSize, textH);
    info->textTop = margin + (contentH - textH) / 2;
    info->clientW = std::max(info->textLeft + textW + margin, rowW + 2 * margin);
    info->clientH = margin + contentH + margin + info->buttonH + margin;
    info->buttonLeft = (info->clientW - rowW) / 2;
    info->buttonTop = info->clientH - margin - info->buttonH;
    return POINT{info->clientW, info->clientH};
}

void PlaceButtons(HWND box, const BoxInfo* info) {
    for (size_t i = 0; i < info->buttons.size(); ++i)
        if (HWND b = GetDlgItem(box, info->buttons[i].id))
            MoveWindow(b, info->buttonLeft + static_cast<int>(i) * (info->buttonW + info->gap),
                       info->buttonTop, info->buttonW, info->buttonH, FALSE);
}

bool HasButton(const BoxInfo* info, int id) {
    return std::any_of(info->buttons.begin(), info->buttons.end(),
                       [id](const ButtonSpec& b) { return b.id == id; });
}

BOOL MessageBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        BoxInfo* info = reinterpret_cast<BoxInfo*>(lParam);
        Boxes()[box] = info;
        PlaceButtons(box, info);
        int def = static_cast<int>((info->type >> 8) & 0x0F);
        size_t index = std::min(static_cast<size_t>(def), info->buttons.size() - 1);
        HWND focus = GetDlgItem(box, info->buttons[index].id);
        for (const ButtonSpec& b : info->buttons)
            SendDlgItemMessage(box, b.id, BM_SETSTYLE,
                               b.id == info->buttons[index].id ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON,
                               FALSE);
        SendMessage(box, DM_SETDEFID, info->buttons[index].id, 0);
        SetFocus(focus);
        if (info->buttons.size() > 1) DropPendingInput(); // typed before the question was seen
        return FALSE;
    }
    case WM_PAINT: {
        auto it = Boxes().find(box);
        if (it == Boxes().end()) return FALSE;
        BoxInfo* info = it->second;
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(box, &ps);
        int bw, bh;
        DialogBaseUnits(&bw, &bh);
        if (info->icon) DrawIcon(dc, bw * 2, bw * 2, info->icon);
        HGDIOBJ oldFont = SelectObject(dc, GetStockObject(SYSTEM_FONT));
        int y = info->textTop;
        for (const std::string& line : info->lines) {
            RECT r{info->textLeft, y, info->textLeft + info->clientW, y + info->lineHeight};
            chrome::DrawLabel(dc, r, line, {.color = chrome::Role::WindowText});
            y += info->lineHeight;
        }
        SelectObject(dc, oldFont);
        EndPaint(box, &ps);
        return TRUE;
    }
    case WM_COMMAND: {
        auto it = Boxes().find(box);
        if (it == Boxes().end()) return FALSE;
        BoxInfo* info = it->second;
        int id = wParam;
        if (id == IDCANCEL && !HasButton(info, IDCANCEL)) {
            // Esc and the close button answer OK in a box that has only OK, and do nothing where
            // the user must choose, unless the session ends: then the safe answer is taken.
            if (info->buttons.size() == 1 && info->buttons[0].id == IDOK)
                id = IDOK;
            else if (SessionEnding())
                id = HasButton(info, IDNO) ? IDNO : HasButton(info, IDABORT) ? IDABORT : IDOK;
            else
                return TRUE;
        }
        if (HasButton(info, id)) EndDialog(box, id);
        return TRUE;
    }
    case WM_DESTROY: Boxes().erase(box); return FALSE;
    default: return FALSE;
    }
}

} // namespace

bool MessageBoxTextOf(HWND box, std::string* text) {
    auto it = Boxes().find(box);
    if (it == Boxes().end()) return false;
    *text = it->second->text;
    return true;
}

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    BoxInfo info;
    info.text = text ? text : "";
    info.type = type;
    info.buttons = ButtonsOf(type);
    info.icon = IconOf(type);
    std::vector<DialogItemTemplate> items;
    for (size_t i = 0; i < info.buttons.size(); ++i)
        items.push_back(DialogItemTemplate{
            "button", info.buttons[i].text, info.buttons[i].id, 0, 0, 40, 14,
            static_cast<DWORD>(BS_PUSHBUTTON | WS_TABSTOP | (i == 0 ? WS_GROUP : 0))});
    DialogTemplate t = {WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                        CW_USEDEFAULT,
                        0,
                        100,
                        40,
                        caption ? caption : "Error",
                        items.data(),
                        items.size()};
    POINT clientPx = Measure(&info);
    int result =
        RunDialogTemplate(&t, owner, MessageBoxProc, reinterpret_cast<LPARAM>(&info), &clientPx);
    return result < 0 ? 0 : result;
}
