// The count-down screen element: time left in hp, minutes, seconds and
// hundredths in the normal or the red panel, pause, resume and restart, and
// the time that runs on while it is hidden.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Base/Element/Kinds/CountDownElement.h"
#include "KindsFixture.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

namespace {

const char* const kClockFile = R"({
  "widgetTree": {"type": "Panel", "name": "root", "width": 200, "height": 40, "children": [
    {"type": "Panel", "name": "Panel_normal", "children": [
      {"type": "Label", "name": "minute"}, {"type": "Label", "name": "second"},
      {"type": "Label", "name": "percent_of_second"}]},
    {"type": "Panel", "name": "Panel_red", "children": [
      {"type": "Label", "name": "minute_red"}, {"type": "Label", "name": "second_red"},
      {"type": "Label", "name": "percent_of_second_red"}]}]}
})";

class KindsCountDownTest : public KindsTest {
protected:
    void SetUp() override
    {
        KindsTest::SetUp();
        assets.write("ui/clock.ExportJson", kClockFile);
    }
    CountDownElement* clock(float seconds)
    {
        return build<CountDownElement>(
            R"({"class_type": "CountDownElement", "am_file": "ui/clock.ExportJson", "hp": )" + std::to_string(seconds) +
            "}");
    }
    static std::string text(CountDownElement* c, const char* name)
    {
        auto* label = dynamic_cast<engine::ui::Text*>(c->findWidgetByName(name));
        return label ? label->getStringValue() : "<none>";
    }
    // The shown time as "mm:ss.hh", from the panel that is visible.
    static std::string shown(CountDownElement* c)
    {
        const bool red = c->findWidgetByName("Panel_red")->isVisible();
        EXPECT_NE(red, c->findWidgetByName("Panel_normal")->isVisible());
        const std::string suffix = red ? "_red" : "";
        return (red ? "red " : "") + text(c, ("minute" + suffix).c_str()) + ":" + text(c, ("second" + suffix).c_str()) +
               "." + text(c, ("percent_of_second" + suffix).c_str());
    }
};

TEST_F(KindsCountDownTest, TheDisplayFollowsTheTimeLeft)
{
    CountDownElement* c = clock(75.5f);
    EXPECT_EQ(c->getTotal(), 75.5f);
    EXPECT_EQ(shown(c), "01:15.50");
    EXPECT_EQ(c->getHp(), 75.5f);

    struct Case {
        float total;
        const char* shown;
    };
    const Case cases[] = {
        {3725.25f, "02:05.25"}, // hours are not shown
        {10.5f, "00:10.50"},    // not yet red
        {10.0f, "red 00:10.00"},
        {0.5f, "red 00:00.50"},
    };
    for (const Case& k : cases) {
        CountDownElement* e = clock(k.total);
        EXPECT_EQ(shown(e), k.shown) << k.total;
    }
}

TEST_F(KindsCountDownTest, ItCountsFrameTimeAndDiesAtZero)
{
    CountDownElement* c = clock(0.5f);
    frames(1); // the frame it was made in
    const float before = c->getElapsed();
    frames(6);
    EXPECT_FLOAT_EQ(c->getElapsed() - before, 6.0f / 60.0f);
    EXPECT_FLOAT_EQ(c->getHp(), c->getTotal() - c->getElapsed());
    c->setTimeScale(4.0f); // element time does not matter
    const float at = c->getElapsed();
    frames(6);
    EXPECT_NEAR(c->getElapsed() - at, 0.1f, 1e-5f);

    c->retain();
    frames(30);
    EXPECT_TRUE(c->isDead());
    const float dead = c->getElapsed();
    frames(2);
    EXPECT_EQ(c->getElapsed(), dead);
    c->release();
}

TEST_F(KindsCountDownTest, PauseResumeRestartAndHiddenTime)
{
    CountDownElement* c = clock(60.0f);
    frames(2);
    ASSERT_NE(command(c, "pause", {}), nullptr);
    c->runAction(command(c, "pause", {}));
    frames(1);
    const float paused = c->getElapsed();
    frames(5);
    EXPECT_EQ(c->getElapsed(), paused);
    c->runAction(command(c, "resume", {}));
    frames(5);
    EXPECT_GT(c->getElapsed(), paused);

    c->setVisible(false);
    const float hp = c->getHp();
    frames(30);
    EXPECT_EQ(c->getHp(), hp); // hidden: hp waits
    c->setVisible(true);
    frames(1);
    EXPECT_FLOAT_EQ(c->getHp(), c->getTotal() - c->getElapsed()); // the hidden time was counted
    EXPECT_LT(c->getHp(), hp - 0.49f);

    c->runAction(command(c, "restart", {}));
    frames(1);
    EXPECT_FALSE(c->isCountPaused());
    EXPECT_LE(c->getElapsed(), 1.0f / 60.0f + 1e-6f);
    EXPECT_EQ(shown(c).substr(0, 5), "00:59");
    // Other names are the element's own commands, not the screen element's.
    EXPECT_NE(command(c, "delay", {"1"}), nullptr);
}

} // namespace
