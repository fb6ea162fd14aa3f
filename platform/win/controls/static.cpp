// The "static" control: text left, centred or right (SS_LEFT, SS_CENTER, SS_RIGHT, word-wrapped;
// SS_LEFTNOWORDWRAP and SS_SIMPLE one line), "&" mnemonics unless SS_NOPREFIX, an icon
// (SS_ICON: by the name in the window text, or STM_SETICON), and the plain rectangles and frames
// (SS_BLACKRECT ... SS_BLACKFRAME). A label hides the controls under it only where its text is:
// the template's labels overlap (12 dialog units high, 10 apart), and the blank foot of one must
// not cut the tops of the letters of the next (see the shownPart hook).
#include "chrome.h"
#include "controls/common.h"
#include "controls/controls.h"
#include "internal.h"

namespace {

using namespace controls;

struct Static {
    HWND hwnd = 0;
    HICON icon = 0;
    HFONT font = 0;
    int textHeight = -1; // of a label's lines, from its top; -1: not a label

    int type() const { return int(Style(hwnd) & 0x0F); }
    bool isLabel() const {
        int t = type();
        return t == SS_LEFT || t == SS_CENTER || t == SS_RIGHT || t == SS_LEFTNOWORDWRAP ||
               t == SS_SIMPLE;
    }
    void repaint() const { InvalidateRect(hwnd, nullptr, TRUE); }

    // The height of the label's text. When it changes, the siblings under the label show or
    // lose the part it no longer or now covers: they paint it again.
    void measure() {
        int old = textHeight;
        textHeight = -1;
        if (isLabel()) {
            RECT r;
            GetClientRect(hwnd, &r);
            std::string text = WindowText(hwnd);
            MeasureScope m(hwnd, font);
            bool prefix = !(Style(hwnd) & SS_NOPREFIX);
            textHeight = text.empty() ? 0
                         : type() == SS_LEFTNOWORDWRAP || type() == SS_SIMPLE
                             ? chrome::LineHeight(m.hdc())
                             : chrome::WrappedHeight(m.hdc(), r.right - r.left, text, prefix);
        }
        if (old != textHeight) repaintSiblings();
    }
    void repaintSiblings() const {
        HWND parent = GetParent(hwnd);
        if (!parent || !(Style(hwnd) & WS_CHILD)) return; // a top-level window has no siblings
        RECT mine;
        GetWindowRect(hwnd, &mine);
        for (HWND h = GetWindow(parent, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
            RECT other, common;
            GetWindowRect(h, &other);
            if (h != hwnd && IntersectRect(&common, &mine, &other)) {
                InvalidateRect(h, nullptr, TRUE);
            }
        }
    }

    void loadIcon(LPCSTR name) {
        if (type() != SS_ICON || !name || !*name) return;
        icon = LoadIcon(GetWindowWord(hwnd, GWW_HINSTANCE), name);
    }
    LRESULT OnCreate(const CREATESTRUCT* cs) {
        if (cs) loadIcon(cs->lpszName);
        measure();
        return 0;
    }
    LRESULT OnSetText(WPARAM wp, LPARAM lp) {
        LRESULT r = DefWindowProc(hwnd, WM_SETTEXT, wp, lp);
        loadIcon(reinterpret_cast<LPCSTR>(lp));
        measure();
        repaint();
        return r;
    }
    LRESULT OnSetIcon(WPARAM newIcon) {
        HICON old = icon;
        icon = HICON(newIcon);
        repaint();
        return old;
    }
    LRESULT OnPaint() {
        PaintScope paint(hwnd, font);
        HDC hdc = paint.hdc();
        RECT r = paint.client();
        DWORD style = Style(hwnd);
        switch (type()) {
        case SS_BLACKRECT: chrome::Fill(hdc, r, chrome::Role::DarkShadow); return 0;
        case SS_GRAYRECT: chrome::Fill(hdc, r, chrome::Role::Shadow); return 0;
        case SS_WHITERECT: chrome::Fill(hdc, r, chrome::Role::Highlight); return 0;
        case SS_BLACKFRAME: chrome::Frame(hdc, &r, chrome::Role::DarkShadow); return 0;
        default: break;
        }
        FillRect(hdc, &r, ParentBrush(hwnd, hdc, CTLCOLOR_STATIC));
        if (type() == SS_ICON) {
            if (icon) DrawIcon(hdc, r.left, r.top, icon);
            return 0;
        }
        std::string text = WindowText(hwnd);
        bool enabled = IsWindowEnabled(hwnd);
        bool prefix = !(style & SS_NOPREFIX);
        chrome::Align align = type() == SS_CENTER  ? chrome::Align::Center
                              : type() == SS_RIGHT ? chrome::Align::Right
                                                   : chrome::Align::Left;
        if (type() == SS_LEFTNOWORDWRAP || type() == SS_SIMPLE)
            chrome::DrawLabel(hdc, r, text, {.enabled = enabled, .prefix = prefix});
        else
            chrome::DrawWrapped(hdc, r, text,
                                {.align = align, .enabled = enabled, .prefix = prefix});
        return 0;
    }
};

StateTable<Static> g_statics;

// The part of a label that hides its siblings: its lines of text, the whole width.
bool LabelPart(HWND hwnd, RECT* part) {
    Static* s = g_statics.find(hwnd);
    if (!s || s->textHeight < 0) return false;
    RECT w;
    GetWindowRect(hwnd, &w);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    int top = origin.y - w.top; // a border above the client area
    *part = {0, 0, w.right - w.left, std::min(int(w.bottom - w.top), top + s->textHeight)};
    return true;
}

LRESULT StaticProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    Static* s = StateFor(g_statics, hwnd, msg);
    if (!s) return DefWindowProc(hwnd, msg, wp, lp);
    switch (msg) {
    case WM_CREATE: return s->OnCreate(reinterpret_cast<const CREATESTRUCT*>(lp));
    case WM_PAINT: return s->OnPaint();
    case WM_ERASEBKGND: return 1;
    case WM_SETTEXT: return s->OnSetText(wp, lp);
    case WM_SETFONT:
        s->font = HFONT(wp);
        s->measure();
        if (lp) s->repaint();
        return 0;
    case WM_SIZE: s->measure(); return 0;
    case WM_GETFONT: return s->font;
    case WM_ENABLE: s->repaint(); return 0;
    case WM_GETDLGCODE: return DLGC_STATIC;
    case STM_SETICON: return s->OnSetIcon(wp);
    case STM_GETICON: return s->icon;
    default: return DefWindowProc(hwnd, msg, wp, lp);
    }
}

} // namespace

void win::InstallStaticHooks(win::Hooks& hooks) {
    hooks.shownPart = LabelPart;
}

void RegisterStaticClass() {
    WNDCLASS wc{};
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = StaticProc;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.lpszClassName = "static";
    RegisterClass(&wc);
}
