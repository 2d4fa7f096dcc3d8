// Tips, up tips, the waiting tip, info-tip placement and the dialog panel
// animations; the network layer's tips shown through them.
#include <gtest/gtest.h>

#include "Base/App/ThreadMgr.h"
#include "Base/App/Network/NetTips.h"
#include "engine/ui/Text.h"
#include "support/UIFixture.h"

namespace {

using UITipsTest = UITest;

std::string labelText(BaseElement* e, const std::string& name)
{
    auto* label = dynamic_cast<engine::ui::Text*>(e ? e->findWidgetByName(name) : nullptr);
    return label ? label->getStringValue() : "<none>";
}

TEST_F(UITipsTest, TipsCountCharactersNotBytes)
{
    // The cases pin the limit between the two elements: 10 characters still take the short tip, 11
    // the long one. By bytes the first case, with 30, would be longer than the 12 letters of the
    // third.
    struct Case {
        const char* text;
        const char* element;
    } cases[] = {
        {"一二三四五六七八九十", "uic2/tip"},        // 10 characters, 30 bytes
        {"一二三四五六七八九十一", "uic2/tip_long"}, // 11 characters
        {"abcdefghijkl", "uic2/tip_long"},           // 12 letters
        {"", "uic2/tip"},
    };
    for (const Case& c : cases) {
        UIElement::sendTip(c.text);
        std::vector<BaseElement*> tips = inWorld(c.element);
        // Fatal, because the lines below index the first tip.
        ASSERT_EQ(tips.size(), 1u) << c.text;
        EXPECT_EQ(labelText(tips[0], "Label_msg"), c.text);
        EXPECT_EQ(tips[0]->getPosition(), engine::Vec2(240, 400));
        // Two cases use the same element, so a tip left in the world would be counted again by a
        // later case.
        tips[0]->RemoveSelf();
    }
}

TEST_F(UITipsTest, UpTipsRiseFromAboveTheCentreOneSecondApart)
{
    UIElement* host = screen("uis/sampleRow");
    host->sendUpTips({});
    EXPECT_EQ(host->getNumberOfRunningActions(), 0u);
    host->sendUpTips({"+1", "+2", "+3"});
    // Several up tips can be in the world at once, so they are told apart by their text. The cast
    // on the null return gives both returns one type, which the lambda's deduced return type
    // needs.
    auto shown = [this](const std::string& text) {
        for (BaseElement* tip : inWorld("uic/up_tip"))
            if (labelText(tip, "Label_txt") == text) return tip;
        return static_cast<BaseElement*>(nullptr);
    };
    frames(1);
    ASSERT_NE(shown("+1"), nullptr);
    // The start lies 40 above the centre (240, 400) of the 480 x 800 design.
    EXPECT_EQ(shown("+1")->getPosition(), engine::Vec2(240, 440));
    frames(57);
    // 1 + 57 = 58 frames have run, about 0.97 s at 60 a second; the next 4 make 62, about 1.03 s,
    // so the checks stand on both sides of the second.
    EXPECT_EQ(shown("+2"), nullptr);
    frames(4); // 1 s after the first
    EXPECT_NE(shown("+2"), nullptr);
    frames(56);
    // The same bracket around two seconds: 118 frames here, 122 at the last check.
    EXPECT_EQ(shown("+3"), nullptr);
    frames(4); // 2 s after the first
    EXPECT_NE(shown("+3"), nullptr);
}

TEST_F(UITipsTest, TheWaitingTipIsOneAndFollowsTheRunningWorld)
{
    UIElement::showWaitingTip("网络连接中");
    UIElement::showWaitingTip("重新连接");
    // The second call changes the text of the tip already there and adds no other.
    ASSERT_EQ(inWorld("uic/waiting").size(), 1u);
    BaseElement* tip = UIElement::getWaitingTip();
    EXPECT_EQ(labelText(tip, "Label_msg"), "重新连接");
    EXPECT_EQ(tip->getLocalZOrder(), 100);
    EXPECT_EQ(tip->getPosition(), engine::Vec2(240, 400));

    // The scene goes: the next call builds a tip in the new world.
    engine::Scene* next = engine::Scene::create();
    World* other = World::create();
    next->addChild(other);
    director()->replaceScene(next);
    // The frames let the scene change take effect, so that the old world and its tip are out of
    // use before the next call.
    frames(2);
    UIElement::showWaitingTip("again");
    ASSERT_NE(UIElement::getWaitingTip(), nullptr);
    // The parent proves that a new tip was built and the one from the replaced scene was not used
    // again.
    EXPECT_EQ(UIElement::getWaitingTip()->getParent(), other);
    UIElement::removeWaitingTip();
    EXPECT_EQ(UIElement::getWaitingTip(), nullptr);
    UIElement::removeWaitingTip(); // none: nothing
}

TEST_F(UITipsTest, WithoutARunningWorldTipsDoNothing)
{
    // The new scene has no World in it, so there is nothing to attach a tip to, and the calls must
    // return without creating one.
    director()->replaceScene(engine::Scene::create());
    frames(2);
    UIElement::sendTip("x");
    UIElement::sendUpTip("x");
    UIElement::showWaitingTip("x");
    EXPECT_EQ(UIElement::getRunningWorld(), nullptr);
    EXPECT_EQ(UIElement::getWaitingTip(), nullptr);
}

TEST_F(UITipsTest, InfoTipsStayInsideTheWorld)
{
    UIElement* host = screen("uis/sampleRow");
    BaseElement* tip = world->createElement("uitest/tipBox", "world"); // 100 x 60
    ASSERT_EQ(tip->getContentSize(), engine::Size(100, 60));
    // Half the tip is 50 x 30. Above the point the centre is 400 + 20 + 30 = 450. At y 780 the top
    // edge would reach 860, past 800, so the centre drops to 710 and x becomes 240 - 50 = 190. At
    // the sides it is held at 20 + 50 = 70 and 480 - 20 - 50 = 410.
    struct Case {
        engine::Vec2 point, centre;
    } cases[] = {
        {{240, 400}, {240, 450}}, // above the point: bottom edge 20 above it
        {{240, 780}, {190, 710}}, // near the top: below the point, half a width further left
        {{10, 400}, {70, 450}},   // near the left edge: 20 inside
        {{470, 400}, {410, 450}}, // near the right edge: 20 inside
    };
    for (const Case& c : cases) {
        // One tip serves all cases, so its place must follow from the point alone and not from
        // where it last stood.
        host->autoInfoTipPosition(tip, c.point);
        EXPECT_EQ(tip->getPosition(), c.centre) << c.point.x << "," << c.point.y;
    }
}

TEST_F(UITipsTest, DialogPanelsPopInAndOutAroundTheDesignCentre)
{
    UIElement* dialog = screen("uis/sampleList"); // its start-up script pops "frame" in
    engine::ui::Widget* frame = dialog->findWidgetByName("frame");
    frames(1);
    EXPECT_EQ(frame->getScaleY(), 0.0f);
    // With the anchor in the middle, the panel's scaling opens and closes it around the design
    // centre and not from a corner.
    EXPECT_EQ(frame->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
    EXPECT_EQ(frame->getPosition(), engine::Vec2(240, 400));
    EXPECT_EQ(dialog->getWidget()->getNodes().size(), 1u); // the while-rect blocks touches meanwhile
    frames(16);
    EXPECT_EQ(frame->getScaleY(), 1.0f);

    dialog->closeDialog("frame");
    frames(11);
    EXPECT_EQ(frame->getScaleY(), 0.0f);
    // The panel has already shrunk to nothing, but the dialog stays in the world a little longer;
    // it is gone only after the next 12 frames.
    EXPECT_EQ(dialog->getParent(), world);
    frames(12);
    EXPECT_TRUE(inWorld("uis/sampleList").empty());
}

TEST_F(UITipsTest, TheNetworksTipsShowAsTipElements)
{
    // The network layer reaches the tips through installed handlers, so they have to be set before
    // the calls below.
    ScreenSetup::installTips();
    NetTips::get().sendTip("err:-5");
    ThreadMgr::getInstance()->showWaitingTip("网络连接中");
    EXPECT_EQ(labelText(inWorld("uic2/tip")[0], "Label_msg"), "err:-5");
    EXPECT_EQ(labelText(UIElement::getWaitingTip(), "Label_msg"), "网络连接中");
    ThreadMgr::getInstance()->removeWaitingTip();
    EXPECT_EQ(UIElement::getWaitingTip(), nullptr);
    // The handlers are static state that would outlast this test, so both sets are taken out
    // again.
    NetTips::reset();
    ThreadMgr::setWaitingTipHandlers(nullptr, nullptr);
}

} // namespace
