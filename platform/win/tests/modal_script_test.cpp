// The tests' modal-loop driver itself: message boxes answered in order and recorded, steps that
// wait while a box is up, a box that does not go named as what waited, and the time limits of a
// script that lives through a whole test (idle between commands, a step's time counted from
// its Then once the script had run out).
#include "layer_fixture.h"
#include "platform/win/modal_script.h"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using layer_fixture::LayerTest;
using ModalScriptTest = LayerTest;

// The boxes in order: the keys given go to the first ones, Enter to the rest; each is recorded
// with its caption and text, and TakeBoxes hands them over once.
TEST_F(ModalScriptTest, AnswersAndRecordsEveryBox) {
    wintest::ModalScript script;
    script.AnswerBoxes({'N'});
    script.AnswerBoxes({'Y'}); // adds to the keys
    EXPECT_EQ(MessageBox(0, "Delete the file?", "Tavlix", MB_YESNO), IDNO);
    EXPECT_EQ(MessageBox(0, "Delete the directory?", "Tavlix", MB_YESNO), IDYES);
    EXPECT_EQ(MessageBox(0, "Replace?", "Other", MB_OKCANCEL), IDOK); // Enter: the default
    ASSERT_EQ(script.Boxes().size(), 3u);
    EXPECT_EQ(script.Boxes()[2].caption, "Other");
    std::vector<wintest::ModalScript::Box> boxes = script.TakeBoxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].caption, "Tavlix");
    EXPECT_EQ(boxes[0].text, "Delete the file?");
    EXPECT_EQ(boxes[1].text, "Delete the directory?");
    EXPECT_TRUE(script.Boxes().empty());
    EXPECT_TRUE(script.TakeBoxes().empty());
    EXPECT_EQ(script.Failure(), "");
}

// A key that does not end the box: the step waits behind it, the script fails naming the box,
// and its rescue (Escape) ends it.
TEST_F(ModalScriptTest, StepsWaitWhileABoxIsUpAndABoxThatStaysIsNamed) {
    wintest::ModalScript script(200);
    script.AnswerBoxes({'X'});
    bool ran = false;
    script.Then("after the box", nullptr, [&ran] { ran = true; });
    EXPECT_EQ(MessageBox(0, "Replace?", "Tavlix", MB_OKCANCEL), IDCANCEL);
    EXPECT_FALSE(ran);
    EXPECT_EQ(script.Failure(), "the end of the answered box \"Replace?\"");
    EXPECT_EQ(script.Boxes().size(), 1u);
}

// Idle after the last step is no failure until the window it watches waits longer than the
// limit.
TEST_F(ModalScriptTest, IdleIsNoFailureUnlessAWindowWaits) {
    wintest::ModalScript script(100);
    bool waits = false;
    script.MayIdle([&waits] { return waits; });
    wintest::PumpFor(300);
    EXPECT_EQ(script.Failure(), "");
    waits = true;
    wintest::PumpFor(300);
    EXPECT_EQ(script.Failure(), "the modal loop's end");
}

// A step added after the script had run out counts its time from its own Then, not from the
// last step however long ago that was; a step that then waits too long is named.
TEST_F(ModalScriptTest, AStepsTimeStartsAtItsThenOnceTheScriptHadRunOut) {
    wintest::ModalScript script(200);
    script.MayIdle();
    script.Then("first", nullptr, nullptr);
    wintest::PumpFor(20);
    ASSERT_TRUE(script.Done());
    std::this_thread::sleep_for(std::chrono::milliseconds(400)); // nothing pumped meanwhile
    bool ready = false;
    script.Then(
        "second", [&ready] { return ready; }, nullptr);
    wintest::PumpFor(50);
    EXPECT_EQ(script.Failure(), "");
    ready = true;
    wintest::PumpFor(20);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(script.Failure(), "");

    script.Then(
        "third", [] { return false; }, nullptr);
    wintest::PumpFor(300);
    EXPECT_EQ(script.Failure(), "third");
}

} // namespace
