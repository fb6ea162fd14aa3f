// The tests' one driver of modal loops (part of the test harness, win_testing): steps that run
// from inside whatever modal loop is up (DialogBox, MessageBox, menu tracking), as a user acts
// while a dialog waits. A hidden window's timer takes the steps one after the other, each as
// soon as its condition holds, and the steps act through real input events (testing.h).
//
//   wintest::ModalScript script;
//   script.Then("the box is up", [] { return wintest::MessageBoxText(GetActiveWindow()) != ""; },
//               [] { wintest::Key('Y'); });
//   DoTheCommand();                       // its modal loops run the script's timer
//   EXPECT_EQ(script.Failure(), "");
//
// A step that waits longer than the time limit (counted from the step before it, or from its
// Then when nothing was left to do), or a modal loop still open that long after the last step,
// is named in Failure(); from then on every tick rescues the test: by default Escape to the
// active window, which ends a dialog or a box, so the test gets back to report instead of
// hanging. OnTick adds work done on every tick before the steps (noting the dialog).
//
// With AnswerBoxes the script also answers every message box as it comes up, with the keys
// given there in order (Enter once they run out), and records what each said; the steps wait
// while a box is up. A script that lives through a whole test answers the boxes of every
// command and may idle between them (MayIdle), except while a window waits for it:
//
//   script.AnswerBoxes({'N'});            // No to the first question, Enter to any later box
//   script.MayIdle([] { return DialogUp(); });
//   DeleteTheFile();
//   EXPECT_EQ(script.TakeBoxes().size(), 1u);
#pragma once

#include "windows.h"

#include <chrono>
#include <deque>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace wintest {

class ModalScript {
public:
    struct Step {
        std::string what;            // named in Failure() when it waits too long
        std::function<bool()> ready; // the step waits for this (nullptr: at once)
        std::function<void()> act;   // then does this
    };
    struct Box { // a message box as the user saw it
        std::string caption;
        std::string text;
    };

    // The timer starts at once; tick_ms between ticks.
    explicit ModalScript(int timeout_ms = 5000, int tick_ms = 5);
    ~ModalScript(); // the timer and its window go
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    void Then(std::string what, std::function<bool()> ready, std::function<void()> act);
    void Then(Step step);
    // Runs on every tick before the steps; answers true when it acted, so that no step runs in
    // the same tick.
    void OnTick(std::function<bool()> each) { each_ = std::move(each); }
    // What a tick does once something waited too long (instead of Escape to the active window).
    void OnStuck(std::function<void()> rescue) { rescue_ = std::move(rescue); }
    // Waiting after the last step is no failure (a script that only answers boxes); with
    // `waiting`, no failure unless it holds that long (a window is up that waits for a step).
    void MayIdle(std::function<bool()> waiting = nullptr) {
        mayIdle_ = true;
        waiting_ = std::move(waiting);
    }
    // Answers and records every message box from now on; the keys answer the next boxes in
    // order ('Y', 'N', VK_ESCAPE...), Enter the boxes after them. Called again, it adds keys.
    void AnswerBoxes(std::initializer_list<int> keys = {});
    const std::vector<Box>& Boxes() const { return boxes_; } // every box answered, in order
    std::vector<Box> TakeBoxes();                            // ... and forgets them

    bool Done() const { return next_ >= steps_.size(); }
    size_t Remaining() const { return steps_.size() - next_; }
    std::string NextStep() const { return Done() ? "" : steps_[next_].what; }
    const std::string& Failure() const { return failure_; }

    void Tick(); // what the timer runs

private:
    std::vector<Step> steps_;
    size_t next_ = 0;
    std::function<bool()> each_;
    std::function<void()> rescue_;
    std::function<bool()> waiting_;
    bool mayIdle_ = false;
    bool answerBoxes_ = false;
    std::deque<int> answers_;
    std::vector<Box> boxes_;
    HWND answered_ = 0; // the box a key went to last
    int timeout_ms_;
    std::chrono::steady_clock::time_point since_ = std::chrono::steady_clock::now();
    std::string failure_;
    HWND window_ = 0;
};

// The title of a window (at most 255 characters), "" for none.
std::string WindowText(HWND hwnd);

} // namespace wintest
