// The test keyboard, the text-field label and its delegate, the edit box and its delegate.
#include "TestSupport.h"

#include "engine/2d/TextFieldLabel.h"
#include "engine/base/Keyboard.h"
#include "engine/ui/EditBox.h"

#include <memory>

using namespace engine;
using namespace engine::ui;

namespace {

// Plays the user through the Keyboard singleton, which passes inserted text, deletions and return
// to the one attached receiver. The receivers are a text-field label and an edit box, each with a
// delegate that appends a short string per callback. Comparing the whole list checks the order of
// the calls and that no others came. The label's delegate also steers it, since its return values
// can refuse an attach or claim an insert.
struct FieldLog : TextFieldLabelDelegate {
    std::vector<std::string> calls;
    bool allowAttach = true;
    bool handleInsert = false;
    // The call is recorded before the answer is given, so a refused attach shows in the list too.
    bool onKeyboardAttach(TextFieldLabel*) override
    {
        calls.push_back("attach");
        return allowAttach;
    }
    bool onKeyboardDetach(TextFieldLabel*) override
    {
        calls.push_back("detach");
        return true;
    }
    bool onInsertText(TextFieldLabel*, const std::string& text) override
    {
        calls.push_back("insert:" + text);
        // True means the delegate has dealt with the text and the label adds nothing; false leaves
        // the insert to the label.
        return handleInsert;
    }
    // Gets the whole character being removed, which may be several bytes; returning false lets the
    // label delete it.
    bool onDeleteBackward(TextFieldLabel*, const std::string& deleted) override
    {
        calls.push_back("delete:" + deleted);
        return false;
    }
};

// Its callbacks return nothing, so unlike the label's delegate it can watch the box but not steer
// it.
struct BoxLog : EditBoxDelegate {
    std::vector<std::string> calls;
    void editBoxEditingDidBegin(EditBox*) override { calls.push_back("began"); }
    void editBoxEditingDidEnd(EditBox*) override { calls.push_back("ended"); }
    void editBoxTextChanged(EditBox*, const std::string& text) override { calls.push_back("changed:" + text); }
    void editBoxReturn(EditBox*) override { calls.push_back("return"); }
};

using Calls = std::vector<std::string>;

} // namespace

class TextInput : public restest::ResourceTest {
protected:
    // The keyboard is shared by all tests, so each one ends with it closed.
    Keyboard* kb() { return Keyboard::getInstance(); }
    void TearDown() override
    {
        Director::destroyInstance();
        ResourceTest::TearDown();
    }
};

TEST_F(TextInput, TextFieldLabelShowsItsPlaceholderAndAsksItsDelegate)
{
    TextFieldLabel* field = TextFieldLabel::create("name", "Arial", 20);
    field->retain();
    FieldLog log;
    field->setDelegate(&log);
    EXPECT_EQ(field->getString(), "");
    EXPECT_EQ(field->getShownText(), "name");
    EXPECT_EQ(field->getContentSize(), measureText("name", 20)); // the placeholder shows

    // A refusal must leave the keyboard closed, not open without a receiver.
    log.allowAttach = false;
    EXPECT_FALSE(field->attachWithIME());
    EXPECT_FALSE(kb()->isOpen());
    log.allowAttach = true;
    EXPECT_TRUE(field->attachWithIME());
    EXPECT_EQ(kb()->getReceiver(), field);

    kb()->insertText("ab");
    kb()->insertText("\xE4\xB8\xAD"); // one Chinese character
    EXPECT_EQ(field->getString(), "ab\xE4\xB8\xAD");
    EXPECT_EQ(field->getContentSize(), measureText("ab\xE4\xB8\xAD", 20));
    EXPECT_FLOAT_EQ(field->getContentSize().width, measureText("ab", 20).width + 20); // a CJK character is one em
    kb()->deleteBackward();                                                           // the whole character goes
    EXPECT_EQ(field->getString(), "ab");

    log.handleInsert = true; // the delegate takes over: nothing built in
    kb()->insertText("zz");
    EXPECT_EQ(field->getString(), "ab");
    log.handleInsert = false;

    // The delegate is given the whole "c\nd", but the field takes only "c"; the "d" behind the
    // line feed is lost.
    kb()->insertText("c\nd"); // up to the line feed, then the keyboard closes
    EXPECT_EQ(field->getString(), "abc");
    EXPECT_FALSE(field->isAttachedWithIME());
    EXPECT_FALSE(kb()->isOpen());
    kb()->insertText("e"); // nobody listens
    EXPECT_EQ(field->getString(), "abc");

    // "attach" stands twice, for the refused and the granted request. "zz" is listed although it
    // never reached the field, and "e" is absent because the field was detached by then.
    EXPECT_EQ(log.calls, (Calls{"attach", "attach", "insert:ab", "insert:\xE4\xB8\xAD", "delete:\xE4\xB8\xAD",
                                "insert:zz", "insert:c\nd", "detach"}));
    field->setString("");
    EXPECT_EQ(field->getShownText(), "name");
    field->release();
}

TEST_F(TextInput, OneReceiverAtATimeAndADeadOneLetsGo)
{
    TextFieldLabel* a = TextFieldLabel::create("", "Arial", 20);
    TextFieldLabel* b = TextFieldLabel::create("", "Arial", 20);
    // Only the first field is retained. The second is left to the pool on purpose, so that the end
    // of a frame destroys it while it is attached.
    a->retain();
    FieldLog logA;
    a->setDelegate(&logA);
    a->attachWithIME();
    // Attaching a second field does not just replace the receiver: the first one's delegate is
    // told of the detach.
    b->attachWithIME(); // a is detached the usual way
    EXPECT_EQ(logA.calls, (Calls{"attach", "detach"}));
    EXPECT_FALSE(a->isAttachedWithIME());
    EXPECT_EQ(kb()->getReceiver(), b);
    kb()->insertText("x");
    EXPECT_EQ(b->getString(), "x");
    EXPECT_EQ(a->getString(), "");

    step(); // b is drained and destroyed while attached
    EXPECT_FALSE(kb()->isOpen());
    kb()->insertText("y"); // no dangling receiver
    // The frame has already dropped the pool's reference, so this destroys the field while its
    // delegate still exists.
    a->release();
}

TEST_F(TextInput, EditBoxReportsBeganChangedEndedAndReturn)
{
    EditBox* box = EditBox::create(Size(200, 40), Scale9Sprite::create());
    box->retain();
    BoxLog log;
    box->setDelegate(&log);
    // With a limit of 3, "ab" leaves room for one character, so "cd" gives "abc", "e" changes
    // nothing, and the deletion leads back to "ab".
    box->setMaxLength(3);
    box->setFont("raw/Pirulen.ttf", 16);
    box->setPlaceHolder("id");
    box->setReturnType(KeyboardReturnType::Done);
    box->setInputMode(EditBoxInputMode::SingleLine);
    EXPECT_EQ(box->getSize(), Size(200, 40));
    ASSERT_NE(box->getBackground(), nullptr);
    EXPECT_EQ(box->getBackground()->getPreferredSize(), Size(200, 40));
    EXPECT_EQ(box->getLabel()->getString(), "id");
    EXPECT_EQ(box->getFontSize(), 16);
    EXPECT_EQ(box->getReturnType(), KeyboardReturnType::Done);

    kb()->insertText("no"); // not editing yet
    // Calling the press action directly starts editing without a scene or a hit test.
    box->touchDownAction(box, 0);
    kb()->insertText("ab");
    kb()->insertText("cd"); // cut to three characters
    kb()->insertText("e");  // full: nothing changes, nothing reported
    kb()->deleteBackward();
    // Return ends the editing first and is reported after it, so "ended" comes before "return";
    // the "z" that follows finds no receiver.
    kb()->pressReturn();
    kb()->insertText("z");
    EXPECT_EQ(box->getText(), "ab");
    EXPECT_FALSE(box->isEditing());
    EXPECT_EQ(log.calls, (Calls{"began", "changed:ab", "changed:abc", "changed:ab", "ended", "return"}));
    box->release();
}

TEST_F(TextInput, EditBoxLineFeedByInputMode)
{
    struct Case {
        EditBoxInputMode mode;
        std::string text;
        bool editing;
        Calls calls;
    };
    // Any keeps the line feed as text and goes on editing. The other two modes end at it:
    // SingleLine first takes the "a" before it, while the lone feed of the Numeric case adds no
    // text and so reports no change.
    const Case cases[] = {
        {EditBoxInputMode::Any, "a\nb", true, {"began", "changed:a\nb"}},
        {EditBoxInputMode::SingleLine, "a\nb", false, {"began", "changed:a", "ended", "return"}},
        {EditBoxInputMode::Numeric, "\n", false, {"began", "ended", "return"}},
    };
    for (const Case& c : cases) {
        EditBox* box = EditBox::create(Size(100, 30), nullptr);
        BoxLog log;
        box->setDelegate(&log);
        box->setInputMode(c.mode);
        box->touchDownAction(nullptr, 0);
        kb()->insertText(c.text);
        EXPECT_EQ(box->isEditing(), c.editing);
        EXPECT_EQ(log.calls, c.calls);
        // The Any case is still editing here. Closing now lets the callbacks reach the log before
        // it goes out of scope, and frees the keyboard for the next case.
        box->closeKeyboard();
    }
}

TEST_F(TextInput, TapOpensTheBoxAndLeavingTheSceneClosesIt)
{
    Scene* scene = runScene();
    EditBox* box = EditBox::create(Size(100, 40), nullptr);
    // With its anchor at the lower left corner the box covers 10 to 110 across and 10 to 50 up, so
    // the touch at (20, 20) lands inside.
    box->setAnchorPoint(Vec2(0, 0));
    box->setPosition(10, 10);
    scene->addChild(box);
    BoxLog log;
    box->setDelegate(&log);
    EXPECT_TRUE(box->onTouchBegan(Vec2(20, 20)));
    box->onTouchEnded(Vec2(20, 20));
    EXPECT_TRUE(box->isEditing());
    EXPECT_EQ(kb()->getReceiver(), box);
    // Leaving the scene ends the editing but is no return key, so the list stops at "ended".
    box->removeFromParent();
    EXPECT_FALSE(kb()->isOpen());
    EXPECT_EQ(log.calls, (Calls{"began", "ended"}));
}
