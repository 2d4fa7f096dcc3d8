// The typewriter (labels, UI texts, rich texts; cursor; full-length marker;
// hold) and the game's text field (length limit, return, taps, keyboard).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Base/App/Util.h"
#include "Base/Element/Actions/TextActions.h"
#include "Base/Element/Kinds/MyTextField.h"
#include "Base/Element/Kinds/RichTextElement.h"
#include "KindsFixture.h"
#include "engine/2d/Label.h"
#include "engine/base/Keyboard.h"
#include "engine/base/Touch.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"

namespace {

// Fixture that works out what a typewriter should show frame by frame, so the tests compare whole
// sequences and not just the end state.
class KindsTextTypeTest : public KindsTest {
protected:
    // The characters a typewriter of `count` characters at speed 0 shows
    // after each of `steps` frames, in single precision as the action
    // computes them (the first step counts 0 s).
    static std::vector<int> revealed(int count, int steps)
    {
        const float duration = CCTextType::perCharTime(0) * static_cast<float>(count);
        std::vector<int> out;
        // The time is summed step by step in float on purpose. The result is truncated to whole
        // characters, so a tiny rounding difference can move a character by a frame: for 4
        // characters the second frame gives about 4 x 1/4, which may land just below 1.
        float elapsed = 0.0f;
        for (int k = 0; k < steps; ++k) {
            if (k > 0) elapsed += 1.0f / 60.0f;
            const float t = std::min(1.0f, elapsed / duration);
            out.push_back(static_cast<int>(static_cast<float>(count) * t));
        }
        return out;
    }
    static std::string first(const std::string& text, int n)
    {
        // Turns a number of characters into a byte length, so a cut never splits a multi-byte
        // character: one character of "天地ab" is 3 bytes.
        return text.substr(0, static_cast<size_t>(Util::getCharSize(text, n)));
    }
};

TEST_F(KindsTextTypeTest, ALabelGainsACharacterAFrameAtSpeedZero)
{
    CCTextType* probe = CCTextType::create("0123456789", -1, 0, 0, false);
    // The arguments are the text, the full-length marker (-1 for none), the hold, the speed and
    // whether a cursor shows. At speed 0 a character takes 1/60 s, at speed 1 it takes 1/6 s and
    // at speed 2 it takes 1/3 s.
    EXPECT_FLOAT_EQ(probe->getDuration(), 10.0f / 60.0f);
    EXPECT_FLOAT_EQ(CCTextType::create("ab", -1, 0, 2, false)->getDuration(), 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(CCTextType::create("ab", -1, 0, 1, false)->getDuration(), 2.0f / 6.0f);

    engine::Label* label = engine::Label::create();
    world->addChild(label);
    label->runAction(CCTextType::create("天地ab", -1, 0, 0, false));
    std::vector<std::string> shown;
    // The first frame counts no time and four more cover the text, so the sixth leaves room for
    // rounding before the end is checked.
    for (int i = 0; i < 6; ++i) {
        frames(1);
        shown.push_back(label->getString());
    }
    std::vector<std::string> expected;
    for (int n : revealed(4, 6)) expected.push_back(first("天地ab", n));
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(shown.front(), "");
    EXPECT_EQ(shown.back(), "天地ab");
    // With a hold of 0 the action ends once the text is complete and is no longer counted on the
    // label.
    EXPECT_EQ(label->getNumberOfRunningActions(), 0u);
}

TEST_F(KindsTextTypeTest, TheCursorShowsOnEverySecondUpdateAndAHoldBelowZeroNeverEnds)
{
    engine::ui::Text* text = engine::ui::Text::create();
    world->addChild(text);
    text->runAction(CCTextType::create("abc", -1, -1, 0, true));
    std::vector<std::string> shown;
    for (int i = 0; i < 6; ++i) {
        frames(1);
        shown.push_back(text->getStringValue());
    }
    std::vector<std::string> expected;
    bool cursor = false;
    for (int n : revealed(3, 6)) {
        // The cursor flips before the text is composed, so the first update shows "_" with no
        // character yet, and the sixth, an even one, shows the bare text.
        cursor = !cursor;
        expected.push_back(first("abc", n) + (cursor ? "_" : ""));
    }
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(shown[0], "_");
    EXPECT_EQ(shown.back(), "abc"); // complete, and still running
    EXPECT_EQ(text->getNumberOfRunningActions(), 1u);
    // A negative hold keeps the action running after the text is complete, so it has to be stopped
    // by hand.
    text->stopAllActions();
}

// The marker 5 equals the length of "hello". Without it the text would take 5/3 s at speed 2, and
// the first frame would show nothing.
TEST_F(KindsTextTypeTest, AFullLengthMarkerShowsTheWholeTextAtOnce)
{
    engine::Label* label = engine::Label::create();
    world->addChild(label);
    label->runAction(CCTextType::create("hello", 5, 0, 2, false));
    frames(1);
    EXPECT_EQ(label->getString(), "hello");
}

TEST_F(KindsTextTypeTest, ARichTextKeepsItsTagsAndFinishesEarly)
{
    auto* rich = build<RichTextElement>(R"({"class_type": "RichTextElement", "width": 200})");
    const std::string markup = "<color=#FF0000FF>ab<>c";
    CCTextType* type = CCTextType::create(markup, -1, 0, 0, false);
    rich->runAction(type);
    frames(1); // started; first update shows nothing
    EXPECT_EQ(type->getCharCount(), 3);
    // The count includes the tags (22 characters), the cut counts text only.
    const std::vector<int> n = revealed(22, 6);
    std::vector<std::string> marks, expected;
    std::vector<size_t> pieces;
    // Counting starts at 1 because the frame with index 0 has already run above. With about one
    // character a frame the cut gives "a", then "ab", then the whole markup, which is where the
    // second piece appears.
    for (int i = 1; i < 6; ++i) {
        frames(1);
        marks.push_back(rich->getMarkup());
        expected.push_back(RichTextElement::getSubText(markup, n[i]));
        pieces.push_back(rich->getAddedElements().size());
    }
    EXPECT_EQ(marks, expected);
    EXPECT_EQ(marks.back(), markup); // whole long before the duration ends
    // Each frame's text is laid out in that frame, while the typewriter runs.
    EXPECT_EQ(pieces, (std::vector<size_t>{1, 1, 2, 2, 2}));
    EXPECT_EQ(rich->getAddedElements()[0]->getColor(), engine::Color3B(255, 0, 0));
    // The text is whole after about three of the 22 steps, but the action still runs out its full
    // duration.
    EXPECT_EQ(rich->getNumberOfRunningActions(), 1u);
}

// Every call a text field makes on its listener.
struct FieldListener : engine::ui::EditBoxDelegate {
    // Kept in order of arrival, so a comparison also catches calls that are doubled, missing or
    // out of order.
    std::vector<std::string> calls;
    void editBoxEditingDidBegin(engine::ui::EditBox*) override { calls.push_back("began"); }
    void editBoxEditingDidEnd(engine::ui::EditBox*) override { calls.push_back("ended"); }
    void editBoxTextChanged(engine::ui::EditBox*, const std::string& text) override
    {
        calls.push_back("changed:" + text);
    }
    void editBoxReturn(engine::ui::EditBox*) override { calls.push_back("return"); }
};

// Fixture for text fields on the shared keyboard. Every field it makes reports to the same
// listener, so a test with two fields gets both their calls in one list.
class KindsTextFieldTest : public KindsTest {
protected:
    // The touch area is 100 x 30 at (50, 50), so the tests can use (60, 60) as a point inside and
    // (300, 300) as one well outside.
    MyTextField* field(int maxLength = 10)
    {
        MyTextField* f = MyTextField::textFieldWithPlaceHolder("name", "Arial", 20);
        f->setMaxLength(maxLength);
        f->setTouchSize(engine::Size(100, 30));
        f->setPosition(engine::Vec2(50, 50));
        f->setAnchorPoint(engine::Vec2(0, 0));
        f->setListener(&listener);
        world->addChild(f);
        return f;
    }
    static engine::Keyboard* keyboard() { return engine::Keyboard::getInstance(); }
    // Both events use touch id 0, so they form one touch. The distance between the two points
    // decides whether it is a tap or a slide.
    static void tap(const engine::Vec2& down, const engine::Vec2& up)
    {
        engine::TouchDispatcher* d = director()->getTouchDispatcher();
        d->touchBegan(0, down);
        d->touchEnded(0, up);
    }
    FieldListener listener;
};

TEST_F(KindsTextFieldTest, TheLimitCountsBytesAndCutsOnCharacters)
{
    MyTextField* f = field(10);
    EXPECT_EQ(f->getShownText(), "name");
    ASSERT_NE(f->getCursorSprite(), nullptr);
    EXPECT_EQ(f->getCursorSprite()->getContentSize(), engine::Size(4, 20));
    f->openIME();
    for (const char* c : {"天", "地", "人", "和"}) keyboard()->insertText(c);
    EXPECT_EQ(f->getText(), "天地人"); // 9 bytes; a fourth would pass 10
    keyboard()->insertText("x");
    EXPECT_EQ(f->getText(), "天地人x");
    keyboard()->insertText("y"); // full
    EXPECT_EQ(f->getText(), "天地人x");
    // The refused fourth character still reports a change, with the text as it was. The "y" typed
    // at exactly 10 bytes reports nothing.
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"began", "changed:天", "changed:天地", "changed:天地人",
                                                        "changed:天地人", "changed:天地人x"}));

    MyTextField* g = field(10);
    // Opening the second field moves the keyboard's input to it, so the insert and the delete
    // below act on g and not on f.
    g->openIME();
    keyboard()->insertText("abcdefghijkl"); // pasted: the first 10 stay
    EXPECT_EQ(g->getText(), "abcdefghij");
    EXPECT_EQ(g->getString(), "abcdefghij");
    EXPECT_FLOAT_EQ(g->getCursorPosition().x, g->getContentSize().width);
    keyboard()->deleteBackward();
    EXPECT_EQ(g->getText(), "abcdefghi");
    EXPECT_EQ(g->getString(), "abcdefghi"); // one character, not two
    g->setText("");
    // With no text the cursor stands at the very start, not behind the placeholder.
    EXPECT_FLOAT_EQ(g->getCursorPosition().x, 0);
}

TEST_F(KindsTextFieldTest, ReturnKeepsTheTextAndTheKeyboard)
{
    MyTextField* f = field();
    f->setText("ok");
    f->openIME();
    // Drops the "began" from opening, so the list below holds only what return and closing cause.
    listener.calls.clear();
    keyboard()->pressReturn();
    EXPECT_EQ(f->getText(), "ok");
    EXPECT_TRUE(f->isAttachedWithIME());
    EXPECT_EQ(listener.calls, std::vector<std::string>{"return"});
    f->closeIME();
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"return", "ended"}));
}

TEST_F(KindsTextFieldTest, TapsInsideOpenOutsideCloseAndSlidesDoNeither)
{
    MyTextField* f = field();
    // Activating opens the keyboard and also registers the field for touches. A tap outside undoes
    // both.
    f->setActive();
    EXPECT_TRUE(f->isAttachedWithIME());
    EXPECT_TRUE(f->isInTouchDispatcher());
    EXPECT_TRUE(director()->getTouchDispatcher()->hasDelegate(f));

    // How far the finger moved counts as well as where it was: 2 points make a slide and change
    // nothing, half a point is still a tap and closes the field.
    tap(engine::Vec2(300, 300), engine::Vec2(302, 300)); // a 2-point slide outside: nothing
    EXPECT_TRUE(f->isAttachedWithIME());
    tap(engine::Vec2(300, 300), engine::Vec2(300.5f, 300)); // under a point: a tap outside
    EXPECT_FALSE(f->isAttachedWithIME());
    EXPECT_FALSE(director()->getTouchDispatcher()->hasDelegate(f));

    f->setActive();
    f->closeIME();
    f->setActive();
    tap(engine::Vec2(60, 60), engine::Vec2(60, 60)); // inside: stays open
    EXPECT_TRUE(f->isAttachedWithIME());
    // The list shows that the tap inside adds neither an end nor a second begin. The two ends come
    // from the tap outside and from closeIME().
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"began", "ended", "began", "ended", "began"}));

    // After this call f serves only to ask the dispatcher about it. The test reads nothing more
    // from the field, which may be gone once its parent lets go.
    f->removeFromParentAndCleanup(true); // leaving the scene closes it
    EXPECT_FALSE(keyboard()->isOpen());
    EXPECT_FALSE(director()->getTouchDispatcher()->hasDelegate(f));
}

} // namespace
