// The "button" control: push buttons (BS_PUSHBUTTON, BS_DEFPUSHBUTTON), check boxes (BS_CHECKBOX,
// BS_AUTOCHECKBOX, BS_3STATE, BS_AUTO3STATE), radio buttons (BS_RADIOBUTTON, BS_AUTORADIOBUTTON)
// and group boxes (BS_GROUPBOX). Pressed by the mouse (captured: releasing outside does not
// click) or by Space; a click sends BN_CLICKED to the parent. The default push button's look
// moves with BM_SETSTYLE, which the dialog manager sends; a push button in a dialog asks for it
// as it gains or loses the focus, however the focus came.
#include "chrome.h"
#include "controls/common.h"
#include "controls/controls.h"
#include "dialog.h"
#include "internal.h"

#include <algorithm>

namespace {

using namespace controls;

// The button styles reduced to the four ways of painting and answering input.
enum class Kind { Push, Check, Radio, Group };

// The state of one button window, kept in g_buttons. Style, caption and enabled state are not
// copied here but asked of the window when needed, so they cannot get out of step.
struct Button {
    HWND hwnd = 0;
    // 0, 1 or 2, the last being the third state. It stays 0 for push buttons and group boxes, as
    // setCheck refuses them.
    int check = BST_UNCHECKED;
    bool pressed = false;  // drawn pushed in
    bool tracking = false; // the mouse button went down on it
    // Space went down here and is not up yet. OnKeyUp clicks only when this is set, so a Space
    // pressed while another window had the focus does nothing.
    bool spaceDown = false;
    // Set by WM_SETFONT and given to each paint; this code stores the handle but never deletes it.
    HFONT font = 0;

    // The low four bits hold the button type. They are read afresh on each call, so a change by
    // OnSetStyle counts at once.
    int type() const { return int(Style(hwnd) & 0x0F); }
    Kind kind() const {
        switch (type()) {
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_3STATE:
        case BS_AUTO3STATE: return Kind::Check;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON: return Kind::Radio;
        case BS_GROUPBOX: return Kind::Group;
        default: return Kind::Push;
        }
    }
    // Asks for no erasing; the paint methods cover the background themselves.
    void repaint() const { InvalidateRect(hwnd, nullptr, FALSE); }
    void setPressed(bool on) {
        // Mouse moves call this again and again; only a real change costs a repaint.
        if (on != pressed) {
            pressed = on;
            repaint();
        }
    }
    void setCheck(int state) {
        // Push buttons and group boxes have no check state. Setting it sends no BN_CLICKED, so a
        // program may do so without seeming to click.
        if (kind() != Kind::Check && kind() != Kind::Radio) return;
        if (state != check) {
            check = state;
            repaint();
        }
    }

    // Defined after CheckInGroup, which it calls and which needs the table of finished Button
    // objects.
    void click();

    // --- painting -----------------------------------------------------------------------------

    void paintPush(HDC hdc, RECT r, const std::string& text, bool enabled, bool focused) {
        bool isDefault = type() == BS_DEFPUSHBUTTON;
        // The frame takes one pixel from r before the bevel takes two, so the face of a default
        // button is smaller. Of 75 by 23 pixels 69 by 17 are left, against 71 by 19 without the
        // frame.
        if (isDefault) chrome::Frame(hdc, &r, chrome::Role::DarkShadow);
        chrome::DrawBevel(hdc, &r, pressed ? chrome::Bevel::Pressed : chrome::Bevel::Raised);
        chrome::Fill(hdc, r, chrome::Role::Face);
        RECT label = r;
        // Only the text moves with the press; r stays put as the limit for the focus rectangle.
        if (pressed) OffsetRect(&label, 1, 1);
        chrome::DrawLabel(hdc, label, text,
                          {.align = chrome::Align::Center,
                           .vertical = chrome::VAlign::Middle,
                           .enabled = enabled,
                           .prefix = true});
        if (focused) {
            // Two pixels inside the bevel, but never across the text's line: in a button
            // hardly higher than a line it runs along the bevel instead.
            int line = chrome::TextHeight(hdc);
            // The same sum as DrawLabel does for VAlign::Middle; the two must stay alike, or the
            // focus line would cut through the text.
            int textTop = label.top + (label.bottom - label.top - line) / 2;
            RECT f = r;
            InflateRect(&f, -2, 0);
            // With r from 3 to 20 and a text 13 high, textTop is 5 and the focus runs from 4 to
            // 19, just around the text. With r from 3 to 33 it is 5 to 31, two pixels inside.
            f.top = std::max(r.top, std::min(r.top + 2, textTop - 1));
            f.bottom = std::min(r.bottom, std::max(r.bottom - 2, textTop + line + 1));
            chrome::DrawFocus(hdc, f);
        }
    }
    void paintMark(HDC hdc, RECT r, const std::string& text, bool enabled, bool focused) {
        // Has to come before the glyph, because the corners of a radio ring are left unpainted and
        // show this background.
        FillRect(hdc, &r, ParentBrush(hwnd, hdc, CTLCOLOR_BTN));
        int glyph = chrome::GlyphSize(hdc);
        int lineHeight = chrome::LineHeight(hdc);
        bool leftText = (Style(hwnd) & BS_LEFTTEXT) != 0;
        int gy = r.top + (r.bottom - r.top - glyph) / 2;
        int gx = leftText ? r.right - glyph : r.left;
        if (kind() == Kind::Radio)
            chrome::DrawRadio(hdc, gx, gy,
                              {.checked = check != 0, .enabled = enabled, .pressed = pressed});
        else
            chrome::DrawCheckBox(hdc, gx, gy,
                                 {.checked = check != 0, .enabled = enabled, .pressed = pressed});
        if (check == 2) { // the third state: a gray check
            RECT gray{gx + 2, gy + 2, gx + glyph - 2, gy + glyph - 2};
            chrome::Fill(hdc, gray, chrome::Role::Face);
            // Drawn as disabled whatever the real state, since that is what gives the gray mark.
            chrome::DrawCheckBox(hdc, gx, gy, {.checked = true, .enabled = false});
        }
        // A third of the glyph, at least 3 pixels: a glyph of 13 gives 4, so the text starts 17
        // pixels from the left, or ends 17 before the right side with BS_LEFTTEXT.
        int gap = std::max(3, glyph / 3);
        RECT label{leftText ? r.left : r.left + glyph + gap, r.top,
                   leftText ? r.right - glyph - gap : r.right, r.bottom};
        int width = chrome::DrawLabel(
            hdc, label, text,
            {.vertical = chrome::VAlign::Middle, .enabled = enabled, .prefix = true});
        if (focused && !text.empty()) {
            int ty = r.top + (r.bottom - r.top - lineHeight) / 2;
            // Surrounds the text as drawn, not the whole label area, and is cut at the client's
            // right side. Without a caption there is no focus rectangle.
            RECT f{label.left - 1, ty - 1, label.left + width + 2, ty + lineHeight + 1};
            f.right = std::min(f.right, r.right);
            chrome::DrawFocus(hdc, f);
        }
    }
    // The core keeps a group box under its siblings (see IsGroupBox), so the controls inside
    // it are never painted over.
    void paintGroup(HDC hdc, RECT r, const std::string& text, bool enabled) {
        FillRect(hdc, &r, ParentBrush(hwnd, hdc, CTLCOLOR_STATIC));
        int lineHeight = chrome::LineHeight(hdc);
        // The top line lies half a text line down, so that it meets the caption at mid-height.
        RECT frame{r.left, r.top + lineHeight / 2, r.right, r.bottom};
        // An etched line: shadow, with highlight one pixel right and below.
        RECT outer{frame.left + 1, frame.top + 1, frame.right, frame.bottom};
        // Highlight first: where the two frames cross, the shadow drawn after it must win.
        chrome::Frame(hdc, &outer, chrome::Role::Highlight);
        RECT inner{frame.left, frame.top, frame.right - 1, frame.bottom - 1};
        chrome::Frame(hdc, &inner, chrome::Role::Shadow);
        if (text.empty()) return;
        chrome::Label shown = chrome::ParseLabel(text, true);
        int indent = lineHeight / 2 + 2;
        int width = chrome::TextWidth(hdc, shown.text);
        // Wipes the frame's line behind the caption, two pixels wider on either side. So the order
        // has to be frame, gap, text. The width is that of the parsed label, without "&" marks.
        RECT gap{r.left + indent - 2, r.top, r.left + indent + width + 2, r.top + lineHeight};
        // A long caption must not wipe out the two pixels of the frame's right side.
        gap.right = std::min(gap.right, r.right - 2);
        FillRect(hdc, &gap, ParentBrush(hwnd, hdc, CTLCOLOR_STATIC));
        RECT label{r.left + indent, r.top, r.right - 2, r.top + lineHeight};
        chrome::DrawLabel(hdc, label, text, {.enabled = enabled, .prefix = true});
    }

    // --- messages -----------------------------------------------------------------------------

    LRESULT OnPaint() {
        PaintScope paint(hwnd, font);
        RECT r = paint.client();
        std::string text = WindowText(hwnd);
        bool enabled = IsWindowEnabled(hwnd), focused = HasFocus(hwnd);
        switch (kind()) {
        case Kind::Push: paintPush(paint.hdc(), r, text, enabled, focused); break;
        case Kind::Check:
        case Kind::Radio: paintMark(paint.hdc(), r, text, enabled, focused); break;
        case Kind::Group: paintGroup(paint.hdc(), r, text, enabled); break;
        }
        return 0;
    }
    LRESULT OnButtonDown() {
        if (kind() == Kind::Group) return 0;
        if (!HasFocus(hwnd)) SetFocus(hwnd);
        // Stays set until OnButtonUp or OnKillFocus ends the press; without it moves and releases
        // are ignored.
        tracking = true;
        SetCapture(hwnd);
        setPressed(true);
        return 0;
    }
    LRESULT OnMouseMove(LPARAM lp) {
        if (!tracking) return 0;
        RECT r;
        GetClientRect(hwnd, &r);
        // With the mouse captured, moves outside arrive too, so the button rises when the pointer
        // leaves and sinks again when it returns. The right and bottom sides count as outside: at
        // a width of 75, x 74 is in and 75 is out.
        setPressed(PtInRect(&r, POINT{MouseX(lp), MouseY(lp)}) != 0);
        return 0;
    }
    LRESULT OnButtonUp(LPARAM lp) {
        if (!tracking) return 0;
        // Brings pressed up to date with the point of release, which may differ from that of the
        // last move.
        OnMouseMove(lp);
        tracking = false;
        if (GetCapture() == hwnd) ReleaseCapture();
        // Kept before setPressed clears it. The click comes last, when the button is drawn at
        // rest, because the parent may destroy the button in answer.
        bool inside = pressed;
        setPressed(false);
        if (inside) click();
        return 0;
    }
    LRESULT OnKeyDown(WPARAM vk) {
        // Space is ignored during a mouse press, so that one press cannot end in two clicks.
        if (vk != VK_SPACE || kind() == Kind::Group || tracking) return 0;
        spaceDown = true;
        setPressed(true);
        return 0;
    }
    LRESULT OnKeyUp(WPARAM vk) {
        if (vk != VK_SPACE || !spaceDown) return 0;
        spaceDown = false;
        setPressed(false);
        click();
        return 0;
    }
    LRESULT OnSetFocus() {
        if (kind() == Kind::Push) DefaultFrameFollowsFocus(hwnd, hwnd);
        repaint();
        return 0;
    }
    LRESULT OnKillFocus(HWND next = 0) {
        // WM_ENABLE comes here without a next window, and then the default frame stays where it
        // is. In either case a press under way is dropped without a click.
        if (kind() == Kind::Push && next) DefaultFrameFollowsFocus(hwnd, next);
        spaceDown = false;
        if (tracking && GetCapture() == hwnd) ReleaseCapture();
        tracking = false;
        setPressed(false);
        repaint();
        return 0;
    }
    LRESULT OnSetStyle(WPARAM style, LPARAM redrawNow) {
        DWORD old = Style(hwnd);
        // Replaces the low byte only, so WS_GROUP, visibility and the other high bits survive:
        // 0x50010001 with style 0 becomes 0x50010000.
        SetWindowLong(hwnd, GWL_STYLE, LONG_PTR((old & ~DWORD(0xFF)) | (style & 0xFF)));
        if (redrawNow) repaint();
        return 0;
    }
    LRESULT OnGetDlgCode() const {
        switch (kind()) {
        case Kind::Push:
            // The answer follows the current style, so it changes as soon as BM_SETSTYLE moves the
            // default look.
            return DLGC_BUTTON |
                   (type() == BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
        case Kind::Radio: return DLGC_BUTTON | DLGC_RADIOBUTTON;
        case Kind::Check: return DLGC_BUTTON;
        case Kind::Group: return DLGC_STATIC;
        }
        return DLGC_BUTTON;
    }
    // The check state takes the low two bits, 4 means pressed and 8 focused: a checked button with
    // the focus answers 9.
    LRESULT OnGetState() const { return check | (pressed ? 4 : 0) | (HasFocus(hwnd) ? 8 : 0); }
    LRESULT OnSetText(WPARAM wp, LPARAM lp) {
        // The new text must be stored before the repaint, since OnPaint reads it back from the
        // window.
        LRESULT r = DefWindowProc(hwnd, WM_SETTEXT, wp, lp);
        repaint();
        return r;
    }
    LRESULT OnSetFont(WPARAM f, LPARAM redrawNow) {
        font = HFONT(f);
        if (redrawNow) repaint();
        return 0;
    }
};

StateTable<Button> g_buttons;

// Clicking an auto radio button checks it and clears the other auto radio buttons of its group:
// the siblings from the nearest WS_GROUP at or before it up to the next WS_GROUP.
void CheckInGroup(HWND hwnd) {
    HWND first = hwnd;
    // Walks back to the start of the group, or to the first sibling when none is marked. With A,
    // B, C, D and WS_GROUP on A and D, a click on C starts at A and stops before D.
    while (!(Style(first) & WS_GROUP)) {
        HWND prev = GetWindow(first, GW_HWNDPREV);
        if (!prev) break;
        first = prev;
    }
    for (HWND h = first; h; h = GetWindow(h, GW_HWNDNEXT)) {
        // The first window usually carries WS_GROUP itself and must not end the loop.
        if (h != first && (Style(h) & WS_GROUP)) break;
        Button* b = g_buttons.find(h);
        // Checks the clicked button and clears the others in one pass. Other controls and plain
        // BS_RADIOBUTTON siblings are left alone.
        if (b && b->type() == BS_AUTORADIOBUTTON) b->setCheck(h == hwnd ? 1 : 0);
    }
}

void Button::click() {
    HWND self = hwnd;
    switch (type()) {
    case BS_AUTOCHECKBOX: setCheck(check ? 0 : 1); break;
    // Goes from 0 to 1 to 2 and back to 0.
    case BS_AUTO3STATE: setCheck((check + 1) % 3); break;
    case BS_AUTORADIOBUTTON: CheckInGroup(hwnd); break;
    // The types without "AUTO" keep their state; the parent decides on BN_CLICKED. For the
    // automatic ones the state is already new when the parent is told.
    default: break;
    }
    Notify(self, BN_CLICKED); // may destroy the button: nothing after this
}

// A group box takes no mouse input and lies under the controls it holds.
bool IsGroupBox(HWND hwnd) {
    Button* b = g_buttons.find(hwnd);
    return b && b->kind() == Kind::Group;
}

LRESULT ButtonProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    Button* b = StateFor(g_buttons, hwnd, msg);
    if (!b) return DefWindowProc(hwnd, msg, wp, lp);
    // A disabled button swallows input here, while painting, text and the BM_ messages still go
    // through.
    if (IsInput(msg) && !IsWindowEnabled(hwnd)) return 0;
    switch (msg) {
    case WM_PAINT: return b->OnPaint();
    // Claims the background as erased, because OnPaint covers it.
    case WM_ERASEBKGND: return 1;
    case WM_SETTEXT: return b->OnSetText(wp, lp);
    case WM_SETFONT: return b->OnSetFont(wp, lp);
    case WM_GETFONT: return b->font;
    case WM_ENABLE: b->OnKillFocus(); return 0;
    case WM_SETFOCUS: return b->OnSetFocus();
    case WM_KILLFOCUS: return b->OnKillFocus(HWND(wp));
    case WM_GETDLGCODE: return b->OnGetDlgCode();
    case WM_LBUTTONDOWN:
    // With CS_DBLCLKS the second of two quick presses arrives as a double click; treating it as a
    // press keeps fast clicking from losing every other click.
    case WM_LBUTTONDBLCLK: return b->OnButtonDown();
    case WM_MOUSEMOVE: return b->OnMouseMove(lp);
    case WM_LBUTTONUP: return b->OnButtonUp(lp);
    case WM_KEYDOWN: return b->OnKeyDown(wp);
    case WM_KEYUP: return b->OnKeyUp(wp);
    case BM_GETCHECK: return b->check;
    // A value above 2 counts as checked: 5 becomes 1.
    case BM_SETCHECK: b->setCheck(int(wp) > 2 ? 1 : int(wp)); return 0;
    case BM_GETSTATE: return b->OnGetState();
    // Changes the look only; no click follows.
    case BM_SETSTATE: b->setPressed(wp != 0); return 0;
    case BM_SETSTYLE: return b->OnSetStyle(wp, lp);
    default: return DefWindowProc(hwnd, msg, wp, lp);
    }
}

} // namespace

void win::InstallButtonHooks(win::Hooks& hooks) {
    // Lets the core ask whether a window is a group box; for a window that is not in g_buttons the
    // answer is false.
    hooks.transparentChild = IsGroupBox;
}

void RegisterButtonClass() {
    WNDCLASS wc{};
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
    wc.lpfnWndProc = ButtonProc;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.lpszClassName = "button";
    RegisterClass(&wc);
}
