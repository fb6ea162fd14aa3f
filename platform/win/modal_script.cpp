// The modal-loop driver of modal_script.h: a hidden pop-up window of a class of its own, whose
// timer calls the script that made it.
#include "modal_script.h"

#include "testing.h"

#include <utility>

namespace wintest {
namespace {

constexpr const char* kClass = "WintestModalScript";

LRESULT ScriptProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER) {
        if (auto* script = reinterpret_cast<ModalScript*>(GetWindowLong(hwnd, GWL_USERDATA)))
            script->Tick();
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

} // namespace

ModalScript::ModalScript(int timeout_ms, int tick_ms) : timeout_ms_(timeout_ms) {
    WNDCLASS wc = {};
    wc.lpfnWndProc = ScriptProc;
    wc.lpszClassName = kClass;
    RegisterClass(&wc); // answers 0 when the class is there already
    window_ = CreateWindow(kClass, "", WS_POPUP, 0, 0, 1, 1, 0, 0, 0, nullptr);
    SetWindowLong(window_, GWL_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetTimer(window_, 1, static_cast<UINT>(tick_ms), nullptr);
}

ModalScript::~ModalScript() {
    if (window_ && IsWindow(window_)) {
        KillTimer(window_, 1);
        SetWindowLong(window_, GWL_USERDATA, 0);
        DestroyWindow(window_);
    }
}

void ModalScript::Then(std::string what, std::function<bool()> ready, std::function<void()> act) {
    steps_.push_back({std::move(what), std::move(ready), std::move(act)});
}

void ModalScript::Tick() {
    const auto now = std::chrono::steady_clock::now();
    if (!failure_.empty()) {
        if (rescue_) {
            rescue_();
        } else if (GetActiveWindow() != 0) {
            Key(VK_ESCAPE);
        }
        return;
    }
    if (each_ && each_()) {
        since_ = now;
        return;
    }
    if (!Done()) {
        Step& step = steps_[next_];
        if (!step.ready || step.ready()) {
            ++next_;
            since_ = now;
            if (step.act) step.act();
            return;
        }
    } else if (mayIdle_) {
        since_ = now;
        return;
    }
    if (std::chrono::duration_cast<std::chrono::milliseconds>(now - since_).count() > timeout_ms_)
        failure_ = Done() ? "the modal loop's end" : steps_[next_].what;
}

std::string WindowText(HWND hwnd) {
    char text[256] = "";
    GetWindowText(hwnd, text, sizeof text);
    return text;
}

} // namespace wintest
