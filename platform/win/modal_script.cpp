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
    Then(Step{std::move(what), std::move(ready), std::move(act)});
}

void ModalScript::Then(Step step) {
    // A script that had run out waited for nothing: the new step's time starts now.
    if (Done()) since_ = std::chrono::steady_clock::now();
    steps_.push_back(std::move(step));
}

void ModalScript::AnswerBoxes(std::initializer_list<int> keys) {
    answerBoxes_ = true;
    answers_.insert(answers_.end(), keys.begin(), keys.end());
}

std::vector<ModalScript::Box> ModalScript::TakeBoxes() {
    std::vector<Box> taken = std::move(boxes_);
    boxes_.clear();
    return taken;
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
    std::string box; // the text of the message box that is up, when boxes are answered
    if (answerBoxes_) {
        HWND active = GetActiveWindow();
        box = MessageBoxText(active);
        if (!box.empty() && active != answered_) {
            boxes_.push_back({WindowText(active), box});
            answered_ = active;
            since_ = now;
            int key = VK_RETURN;
            if (!answers_.empty()) {
                key = answers_.front();
                answers_.pop_front();
            }
            Key(key);
            return;
        }
    }
    if (each_ && each_()) {
        since_ = now;
        return;
    }
    if (!box.empty()) {
        // answered, and not gone yet: the steps wait
    } else if (!Done()) {
        Step& step = steps_[next_];
        if (!step.ready || step.ready()) {
            std::function<void()> act = std::move(step.act); // it may add steps
            ++next_;
            since_ = now;
            if (act) act();
            return;
        }
    } else if (mayIdle_ && !(waiting_ && waiting_())) {
        since_ = now;
        return;
    }
    if (std::chrono::duration_cast<std::chrono::milliseconds>(now - since_).count() > timeout_ms_)
        failure_ = !box.empty() ? "the end of the answered box \"" + box + "\""
                   : Done()     ? "the modal loop's end"
                                : steps_[next_].what;
}

std::string WindowText(HWND hwnd) {
    char text[256] = "";
    GetWindowText(hwnd, text, sizeof text);
    return text;
}

} // namespace wintest
