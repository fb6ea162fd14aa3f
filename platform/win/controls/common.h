// What the control classes share: a table of per-window state, the check that drops input for
// disabled controls, notifications to the parent, a painting scope that selects the control's
// font, and the colours of what they paint alike.
#pragma once

#include "chrome.h"
#include "windows.h"

#include <memory>
#include <string>
#include <unordered_map>

namespace controls {

// The state of each window of one class, made at WM_NCCREATE (or WM_CREATE) and dropped at
// WM_NCDESTROY (StateFor); a message for a window without state goes to DefWindowProc.
template <class T>
class StateTable {
public:
    T* find(HWND hwnd) {
        auto it = map_.find(hwnd);
        return it == map_.end() ? nullptr : it->second.get();
    }
    T* create(HWND hwnd) {
        auto& slot = map_[hwnd];
        slot = std::make_unique<T>();
        slot->hwnd = hwnd;
        return slot.get();
    }
    void destroy(HWND hwnd) { map_.erase(hwnd); }

private:
    std::unordered_map<HWND, std::unique_ptr<T>> map_;
};

// The state of hwnd for msg, made when msg starts the window's life; nullptr, for a message that
// goes to DefWindowProc, where the window has none and at WM_NCDESTROY, which drops it.
template <class T>
T* StateFor(StateTable<T>& table, HWND hwnd, UINT msg) {
    if (msg == WM_NCDESTROY) {
        table.destroy(hwnd);
        return nullptr;
    }
    T* state = table.find(hwnd);
    if (!state && (msg == WM_NCCREATE || msg == WM_CREATE)) state = table.create(hwnd);
    return state;
}

// Mouse and keyboard messages, which a disabled control ignores.
inline bool IsInput(UINT msg) {
    return (msg >= WM_MOUSEMOVE && msg <= WM_MOUSEWHEEL) ||
           (msg >= WM_KEYDOWN && msg <= WM_SYSCHAR);
}

inline DWORD Style(HWND hwnd) {
    return DWORD(GetWindowLong(hwnd, GWL_STYLE));
}
inline bool HasFocus(HWND hwnd) {
    return GetFocus() == hwnd;
}
inline bool KeyDown(int vk) {
    return (GetKeyState(vk) & 0x8000) != 0;
}
inline int MouseX(LPARAM lp) {
    return short(LOWORD(lp));
}
inline int MouseY(LPARAM lp) {
    return short(HIWORD(lp));
}
// The notches of a WM_MOUSEWHEEL delta (120 a notch), positive away from the user; a part of a
// notch counts as one, so a fine wheel moves too.
inline int WheelNotches(WPARAM wp) {
    int delta = short(wp);
    int notches = delta / 120;
    if (notches == 0 && delta != 0) notches = delta > 0 ? 1 : -1;
    return notches;
}

// WM_COMMAND to the parent: id in wParam, handle and code packed in lParam.
inline void Notify(HWND control, WORD code, HWND to = 0) {
    HWND parent = to ? to : GetParent(control);
    if (!parent) return;
    SendMessage(parent, WM_COMMAND, WPARAM(GetDlgCtrlID(control)), MAKELPARAM(control, code));
}

// Begin/EndPaint with the control's font selected and a transparent text background.
class PaintScope {
public:
    PaintScope(HWND hwnd, HFONT font) : hwnd_(hwnd) {
        hdc_ = BeginPaint(hwnd, &ps_);
        old_ = SelectObject(hdc_, font ? font : GetStockObject(SYSTEM_FONT));
        SetBkMode(hdc_, TRANSPARENT);
    }
    ~PaintScope() {
        SelectObject(hdc_, old_);
        EndPaint(hwnd_, &ps_);
    }
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;
    HDC hdc() const { return hdc_; }
    const RECT& area() const { return ps_.rcPaint; }
    // The whole client area, which a control paints every time.
    RECT client() const {
        RECT r;
        GetClientRect(hwnd_, &r);
        return r;
    }

private:
    HWND hwnd_;
    HDC hdc_;
    PAINTSTRUCT ps_{};
    HGDIOBJ old_;
};

// A context for measuring text in the control's font, released when it goes.
class MeasureScope {
public:
    MeasureScope(HWND hwnd, HFONT font) : hwnd_(hwnd) {
        hdc_ = GetDC(hwnd);
        old_ = SelectObject(hdc_, font ? font : GetStockObject(SYSTEM_FONT));
    }
    ~MeasureScope() {
        SelectObject(hdc_, old_);
        ReleaseDC(hwnd_, hdc_);
    }
    MeasureScope(const MeasureScope&) = delete;
    MeasureScope& operator=(const MeasureScope&) = delete;
    HDC hdc() const { return hdc_; }

private:
    HWND hwnd_;
    HDC hdc_;
    HGDIOBJ old_;
};

} // namespace controls

namespace controls {

// The background of a control that shows its parent's colour (labels, check boxes): the brush
// the parent answers to WM_CTLCOLOR, else the face colour.
inline HBRUSH ParentBrush(HWND hwnd, HDC hdc, int type) {
    HWND parent = GetParent(hwnd);
    LRESULT brush =
        parent ? SendMessage(parent, WM_CTLCOLOR, WPARAM(hdc), MAKELPARAM(hwnd, type)) : 0;
    return brush ? HBRUSH(brush) : GetSysColorBrush(COLOR_BTNFACE);
}

// The inside of a field one types or picks in (an edit box, a combo box's field): the window
// colour, the face colour while the control is disabled.
inline chrome::Role FieldBackground(bool enabled) {
    return enabled ? chrome::Role::Window : chrome::Role::Face;
}

// The window's text.
inline std::string WindowText(HWND hwnd) {
    int n = GetWindowTextLength(hwnd);
    std::string text(size_t(n > 0 ? n : 0) + 1, '\0');
    int got = GetWindowText(hwnd, text.data(), n + 1);
    text.resize(size_t(got > 0 ? got : 0));
    return text;
}

} // namespace controls
