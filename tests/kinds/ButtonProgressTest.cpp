// Buttons (armature looks, commands, touch events, bone displays), progress
// bars and dials (hp as a percentage), duration contacts (hp counts contact
// checks).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Base/Element/Kinds/ButtonElement.h"
#include "Base/Element/Kinds/DurationContactElement.h"
#include "Base/Element/Kinds/ProgressElement.h"
#include "KindsFixture.h"
#include "engine/2d/Label.h"
#include "engine/2d/ProgressTimer.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"

namespace {

// Every movement lasts one frame and plays once, so the look a button was
// last asked for is the current movement a few frames later.
const char* const kButtonFile = R"({
  "armatures": [{"name": "btn", "bones": [
    {"name": "body", "displays": [{"name": "body.png"}]},
    {"name": "text", "displays": [{"name": "caption.png"}, {"name": "other.png"}]}]}],
  "animations": [{"name": "btn", "movements": [
    {"name": "normal", "frames": 1, "loop": false, "bones": [{"name": "text", "display": 0}]},
    {"name": "press", "frames": 1, "loop": false, "bones": [{"name": "text", "display": 1}]},
    {"name": "disabled", "frames": 1, "loop": false}]}]
})";

// The object is left open on purpose: button() adds the extra fields and the closing brace. The
// indexes count the movements of the file above from 0, so 1 is "press" and 2 is "disabled".
const char* const kButton = R"({"class_type": "ButtonElement", "am_file": "am/btn.ExportJson",
    "am_actions": {"normal": {"name": "normal"}}, "pressed_am_idx": 1, "disabled_am_idx": 2)";

class KindsButtonTest : public KindsTest {
protected:
    void SetUp() override
    {
        // The base set-up empties the caches and registers the element classes, which build()
        // needs to turn a record into a ButtonElement.
        KindsTest::SetUp();
        assets.write("am/btn.ExportJson", kButtonFile);
    }
    // Extra fields must start with a comma, since they are pasted straight behind the last field
    // of kButton.
    ButtonElement* button(const std::string& extra = "")
    {
        return build<ButtonElement>(std::string(kButton) + extra + "}");
    }
    // The movement the armature shows once the queued looks have played.
    static std::string look(ButtonElement* b)
    {
        // A look that was just asked for need not be current yet. Six frames let several one-frame
        // movements play out, and the last one stays current because none of them loops.
        frames(6);
        return b->getArmature()->getAnimation()->getCurrentMovementID();
    }
    // Subscribes to both click events and collects their names in `sent`. The return value is a
    // copy taken at that moment, so tests call this once and then read `sent` itself.
    std::vector<std::string> events(ButtonElement* b)
    {
        for (const char* name : {"clicked", "disable_clicked"})
            b->setEventListener(
                name, [this](BaseElement*, const std::string& e) { sent.push_back(e); }, 1);
        return sent;
    }
    std::vector<std::string> sent;
};

TEST_F(KindsButtonTest, HighlightAndDisableCommandsPlayTheirLooks)
{
    ButtonElement* b = button();
    ASSERT_NE(b->getArmature(), nullptr);
    EXPECT_EQ(look(b), "normal");

    // One command with its argument, then the two flags and the movement expected afterwards.
    struct Case {
        const char* command;
        const char* arg;
        bool highlighted, disabled;
        const char* look;
    };
    // The rows share one button, so their order matters and each starts from the state the row
    // before left. "2" switches the flag on and "-1" switches it off, so only values above zero
    // count as set. In the sixth row both flags are set and "press" shows; clearing the disabled
    // flag in the last row keeps "press", because the highlight is still on.
    const Case cases[] = {
        {"setHighlighted", "1", true, false, "press"}, {"setHighlighted", "0", false, false, "normal"},
        {"setHighlighted", "2", true, false, "press"}, {"setHighlighted", "-1", false, false, "normal"},
        {"setDisabled", "1", false, true, "disabled"}, {"setHighlighted", "1", true, true, "press"},
        {"setDisabled", "0", true, false, "press"}, // back to the highlighted look
    };
    for (const Case& c : cases) {
        engine::Action* action = command(b, c.command, {c.arg});
        ASSERT_NE(action, nullptr) << c.command;
        b->runAction(action);
        // look() also runs the frames in which the action takes effect, so it has to come before
        // the two flag checks.
        EXPECT_EQ(look(b), c.look) << c.command << "(" << c.arg << ")";
        EXPECT_EQ(b->isHighlighted(), c.highlighted) << c.command << "(" << c.arg << ")";
        EXPECT_EQ(b->isDisabled(), c.disabled) << c.command << "(" << c.arg << ")";
    }
    // Without an argument the flag is 0.
    b->runAction(command(b, "setHighlighted", {}));
    // The last row left the button highlighted, so the change from "press" to "normal" proves that
    // the command without an argument did something.
    EXPECT_EQ(look(b), "normal");
    EXPECT_FALSE(b->isHighlighted());
}

TEST_F(KindsButtonTest, TouchesPressReleaseAndReportClicks)
{
    ButtonElement* b = button();
    // Only the subscription matters here; the returned list is still empty.
    events(b);
    EXPECT_EQ(look(b), "normal");
    b->onTouchBegan(engine::Vec2(0, 0));
    EXPECT_EQ(look(b), "press");
    b->onTouchEnded(engine::Vec2(500, 500)); // wherever the finger lifts
    EXPECT_EQ(look(b), "normal");
    b->onTouchBegan(engine::Vec2(0, 0));
    // A cancelled touch restores the normal look like a lifted finger does, but reports no click.
    b->onTouchCanceled(engine::Vec2(0, 0));
    EXPECT_EQ(look(b), "normal");
    // Two touches began, one ended and one was cancelled, which leaves exactly one "clicked".
    EXPECT_EQ(sent, (std::vector<std::string>{"clicked"}));

    b->setDisabled(true);
    EXPECT_EQ(look(b), "disabled");
    b->onTouchBegan(engine::Vec2(0, 0));
    EXPECT_EQ(look(b), "disabled"); // never the pressed look
    // A disabled button still answers the release, under a different event name, so a game can
    // react to taps on it.
    b->onTouchEnded(engine::Vec2(0, 0));
    EXPECT_EQ(look(b), "disabled");
    EXPECT_EQ(sent, (std::vector<std::string>{"clicked", "disable_clicked"}));
}

TEST_F(KindsButtonTest, DataDisablesAndCaptionsTheButton)
{
    // The frame is in the cache before the button is built, so the caption "ok.png" can be
    // resolved to it. It needs no texture, because the test compares only the frame pointer.
    auto* frame = engine::SpriteFrame::create("ok.png", nullptr, engine::Rect(0, 0, 8, 8));
    engine::SpriteFrameCache::getInstance()->addSpriteFrame(frame, "ok.png");
    ButtonElement* b = button(R"(, "disabled": true, "normal_text": "ok.png", "press_text": "Go")");
    EXPECT_TRUE(b->isDisabled());
    EXPECT_EQ(look(b), "disabled");

    // The displays are switched by hand below: the button is disabled, and the "disabled" movement
    // has no entry for this bone that would select one.
    engine::Bone* text = b->getArmature()->getBone("text");
    ASSERT_NE(text, nullptr);
    // "normal" shows display 0 on the bone: the image; "press" display 1: an arial label.
    text->changeDisplayByIndex(0, true);
    // The cast gives null for any other node type, so the assertion after it checks the kind of
    // display as well as its presence.
    auto* image = dynamic_cast<engine::Sprite*>(text->getDisplayRenderNode());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getSpriteFrame(), frame);
    text->changeDisplayByIndex(1, true);
    auto* label = dynamic_cast<engine::Label*>(text->getDisplayRenderNode());
    ASSERT_NE(label, nullptr);
    // "Go" names no sprite frame and is shown as text, in the default font, size and black colour
    // checked below.
    EXPECT_EQ(label->getString(), "Go");
    EXPECT_EQ(label->getFontName(), "arial");
    EXPECT_EQ(label->getFontSize(), 24);
    EXPECT_EQ(label->getColor(), engine::Color3B(0, 0, 0));
}

TEST_F(KindsButtonTest, AnEmptyCaptionShowsTheDisplaysOwnFrameAndAMissingFrameChangesNothing)
{
    // "caption.png" is the name of display 0 of the "text" bone in the button file. The button
    // below gets no normal_text, so that display falls back to this name.
    auto* frame = engine::SpriteFrame::create("caption.png", nullptr, engine::Rect(0, 0, 8, 8));
    engine::SpriteFrameCache::getInstance()->addSpriteFrame(frame, "caption.png");
    // "missing.png" is never put into the frame cache, so the pressed caption cannot be resolved.
    ButtonElement* b = button(R"(, "press_text": "missing.png")");
    engine::Bone* text = b->getArmature()->getBone("text");
    text->changeDisplayByIndex(0, true);
    auto* image = dynamic_cast<engine::Sprite*>(text->getDisplayRenderNode());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getSpriteFrame(), frame); // the display's own name, as a sprite frame
    text->changeDisplayByIndex(1, true);
    auto* other = dynamic_cast<engine::Sprite*>(text->getDisplayRenderNode());
    ASSERT_NE(other, nullptr); // the missing frame left the data's display in place
    // Display 1 is "other.png", for which no frame was cached either, so the sprite exists but has
    // no frame.
    EXPECT_EQ(other->getSpriteFrame(), nullptr);
    b->changeDisplay("nowhere", "text", "x"); // an unknown movement or bone: nothing
    b->changeDisplay("normal", "nobone", "x");
    // Display 1 is still the current one, so the same node pointer shows that neither call
    // replaced it.
    EXPECT_EQ(text->getDisplayRenderNode(), other);
}

class KindsProgressTest : public KindsTest {
protected:
    void SetUp() override
    {
        KindsTest::SetUp();
        // The bar needs a real image: the element builds its timer from the sprite, and a later
        // test measures the sprite's width.
        image("bar.png");
    }
    ProgressElement* progress(const std::string& extra)
    {
        // As with the button, extra fields must begin with a comma.
        return build<ProgressElement>(R"({"class_type": "ProgressElement", "am_file": "bar.png")" + extra + "}");
    }
};

TEST_F(KindsProgressTest, TheSpriteMovesIntoATimerShowingHp)
{
    ProgressElement* p = progress(R"(, "hp": 100)");
    engine::ProgressTimer* t = p->getProgressTimer();
    ASSERT_NE(t, nullptr);
    // The element gives its sprite up to the timer. The timer draws from it without being its
    // parent, so the sprite has no parent at all.
    EXPECT_EQ(p->getSprite(), nullptr);
    EXPECT_EQ(t->getParent(), p);
    EXPECT_EQ(t->getSprite()->getParent(), nullptr);
    EXPECT_EQ(t->getType(), engine::ProgressTimer::Type::Bar);
    // A midpoint at x 0 with a change rate of (1, 0) makes the bar grow from its left edge, along
    // x only.
    EXPECT_EQ(t->getMidpoint(), engine::Vec2(0, 0));
    EXPECT_EQ(t->getBarChangeRate(), engine::Vec2(1, 0));
    EXPECT_EQ(t->getPosition(), p->getAnchorPointInPoints());
    EXPECT_EQ(t->getPercentage(), 100);
    p->setHp(40);
    EXPECT_EQ(t->getPercentage(), 40);
    p->setHpRate(2); // max hp 200, hp 80
    // Scaling changes both values alike: 80 * 100 / 200 is 40, the same share as before the call.
    EXPECT_EQ(t->getPercentage(), p->getHp() * 100.0f / p->getMaxHp());
}

TEST_F(KindsProgressTest, PercentDirectionAndKindFollowTheData)
{
    // An hp of 0 here means that the element keeps the hp it was built with.
    struct Case {
        const char* extra;
        float hp;
        float percent;
    };
    // The percentage is hp * 100 / max hp, and reversing takes it from 100: hp 25 of 100 gives 75.
    // A max hp of 0 cannot be divided by, so it has a fixed result. The last row shows that a dial
    // uses the same percentage as a bar.
    const Case cases[] = {
        {R"(, "hp": 0)", 0, 100},                        // max hp 0 shows full
        {R"(, "hp": 0, "reverse_percent": true)", 0, 0}, // ... or empty reversed
        {R"(, "hp": 100, "reverse_percent": true)", 25, 75},
        {R"(, "hp": 100, "type": 1)", 25, 25},
    };
    for (const Case& c : cases) {
        ProgressElement* p = progress(c.extra);
        // setHp is skipped for the rows with max hp 0, which are checked just as they were built.
        if (c.hp != 0) p->setHp(c.hp);
        EXPECT_EQ(p->getProgressTimer()->getPercentage(), c.percent) << c.extra;
    }

    ProgressElement* fromRight = progress(R"(, "hp": 100, "reverse_direction": true)");
    fromRight->setHp(25);
    engine::ProgressTimer* t = fromRight->getProgressTimer();
    // For a bar, the reversed direction moves the midpoint to the right edge, so the bar grows
    // leftwards.
    EXPECT_EQ(t->getMidpoint(), engine::Vec2(1, 0));
    const float w = t->getSprite()->getContentSize().width;
    const std::vector<engine::Vec2> shown = t->getShownPolygon();
    ASSERT_EQ(shown.size(), 4u);
    // At 25 percent the visible part runs from 0.75 w to w; for an image 240 wide that is 180 to
    // 240.
    EXPECT_FLOAT_EQ(shown[0].x, w * 0.75f); // the right quarter
    EXPECT_FLOAT_EQ(shown[1].x, w);

    ProgressElement* dial = progress(R"(, "hp": 100, "type": 1, "reverse_direction": true)");
    EXPECT_EQ(dial->getProgressTimer()->getType(), engine::ProgressTimer::Type::Radial);
    // A dial keeps its midpoint in the centre and reverses the direction of its sweep instead.
    EXPECT_TRUE(dial->getProgressTimer()->isReverseDirection());
    EXPECT_EQ(dial->getProgressTimer()->getMidpoint(), engine::Vec2(0.5f, 0.5f));
}

TEST_F(KindsProgressTest, WithoutASpriteThereIsNoTimer)
{
    // No am_file means no sprite, and so nothing a timer could be made from.
    ProgressElement* p = build<ProgressElement>(R"({"class_type": "ProgressElement", "hp": 10})");
    EXPECT_EQ(p->getProgressTimer(), nullptr);
    p->setHp(5); // nothing to show, nothing breaks
    EXPECT_EQ(p->getHp(), 5);
}

class KindsContactTest : public KindsTest {
protected:
    // Contacts at the given world frames (the world's frame counter), then
    // frames until `until`; what was sent, with the hp after each contact.
    std::vector<std::string> run(DurationContactElement* e, BaseElement* other, const std::vector<int>& at, int until)
    {
        // Events and hp values share one list, so the tests can check their order against each
        // other.
        std::vector<std::string> log;
        for (const char* name : {"contact_with_cls_Bullet_begin", "contact_with_cls_Bullet_end", "dead"})
            e->setEventListener(
                name, [&log](BaseElement*, const std::string& ev) { log.push_back(ev); }, 1);
        size_t next = 0;
        // The frames in `at` must ascend and must not lie before the current frame. Only an exact
        // match moves on to the next entry, so a frame already passed would hold back all entries
        // after it.
        while (world->getFrames() < until) {
            if (next < at.size() && world->getFrames() == at[next]) {
                e->onContactWith(other, nullptr, nullptr);
                // The cast drops the decimals, so hp 2.0 is logged as "hp 2".
                log.push_back("hp " + std::to_string(static_cast<int>(e->getHp())));
                ++next;
            }
            frames(1);
        }
        return log;
    }
};

TEST_F(KindsContactTest, HpCountsTheChecksOfOneContact)
{
    // The other element's class type becomes part of the event names, which is why run() listens
    // for "Bullet".
    BaseElement* bullet = make(R"({"class_type": "Bullet"})");
    DurationContactElement* e = build<DurationContactElement>(R"({"class_type": "DurationContactElement", "hp": 3})");
    frames(1);
    const int f = world->getFrames();
    // Every second frame, as the contact pass checks: one contact draining hp.
    std::vector<std::string> log = run(e, bullet, {f + 1, f + 3}, f + 8);
    // The first contact sends the begin event before hp drops from 3 to 2, and the second takes it
    // to 1 without a new begin. No contact follows, so the end event arrives before frame f + 8.
    EXPECT_EQ(log, (std::vector<std::string>{"contact_with_cls_Bullet_begin", "hp 2", "hp 1",
                                             "contact_with_cls_Bullet_end"}));
    EXPECT_FALSE(e->isInContact());
    // After a pause a new contact refills hp.
    const int g = world->getFrames();
    log = run(e, bullet, {g + 1, g + 4}, g + 5); // 3 frames apart: two contacts
    // Both contacts log hp 2 because the second starts again from 3; had it continued the first,
    // it would have logged hp 1. The loop stops at g + 5, before the second contact's end event is
    // due.
    EXPECT_EQ(log, (std::vector<std::string>{"contact_with_cls_Bullet_begin", "hp 2", "contact_with_cls_Bullet_end",
                                             "contact_with_cls_Bullet_begin", "hp 2"}));
    // The class of the last contact is still known after the contact has ended.
    EXPECT_EQ(e->getContactClass(), "Bullet");
}

TEST_F(KindsContactTest, MaxHpOneDiesOnTheFirstContact)
{
    BaseElement* bullet = make(R"({"class_type": "Bullet"})");
    auto* once = build<DurationContactElement>(R"({"class_type": "DurationContactElement", "hp": 1})");
    std::vector<std::string> log;
    once->setEventListener(
        "contact_with_cls_Bullet_begin", [&log](BaseElement*, const std::string& ev) { log.push_back(ev); }, 1);
    frames(1);
    // Death can take the element out of the scene, so the test holds its own reference to be able
    // to ask about it afterwards.
    once->retain();
    once->onContactWith(bullet, nullptr, nullptr);
    // The begin event is sent even though this contact already takes hp from 1 to 0.
    EXPECT_EQ(log, std::vector<std::string>{"contact_with_cls_Bullet_begin"});
    EXPECT_TRUE(once->isDead());
    EXPECT_FALSE(once->isInContact());
    once->release();
}

} // namespace
