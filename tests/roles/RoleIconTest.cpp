// The head icon: its size by placeholder, the head frame and the level badge.
#include <gtest/gtest.h>

#include "RolesFixture.h"
#include "System/Model/PlayerVarData.h"
#include "System/UI/RoleIcon.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"

namespace {

// Builds icons on placeholder panels inside a host screen and reads back which layout was chosen,
// which picture is shown and which parts are enabled. A new icon takes head and level from the
// shared player data, so tests set those before creating it; later setRole calls and init
// parameters override or reload them. Disabled and invisible are checked separately, because the
// badge, background and frame are switched by enabling while the highlight is switched by
// visibility.
class RoleIconTest : public RoleScreenTest {
protected:
    // A placeholder panel of that size in a host screen.
    engine::ui::Widget* placeholder(float w, float h)
    {
        // Made on first use and kept, so later placeholders of the same test share one host.
        if (!host) host = screen<UIElement>("uis/sampleRow");
        auto* panel = engine::ui::Layout::create();
        panel->setContentSize(engine::Size(w, h));
        host->getWidget()->addChild(panel);
        return panel;
    }
    static std::string text(RoleIcon* icon, const char* name)
    {
        auto* label = dynamic_cast<engine::ui::Text*>(icon->findWidgetByName(name));
        return label ? label->getStringValue() : "<none>";
    }
    UIElement* host = nullptr;
};

TEST_F(RoleIconTest, PlaceholderSizePicksTheLayout)
{
    struct Row {
        float w, h;
        const char* cname;
    };
    // The width alone decides, with 106 as the lowest value for the large layout: 105x106 gets the
    // small one, while 200x12 gets the large one in spite of its height.
    for (const Row& row : {Row{106, 106, "uic/RoleIcon128"}, Row{105, 106, "uic/RoleIcon40"},
                           Row{40, 40, "uic/RoleIcon40"}, Row{200, 12, "uic/RoleIcon128"}}) {
        RoleIcon* icon = RoleIcon::create(host ? host : screen<UIElement>("uis/sampleRow"), placeholder(row.w, row.h));
        ASSERT_NE(icon, nullptr) << row.w << "x" << row.h;
        EXPECT_EQ(icon->getCName(), row.cname) << row.w << "x" << row.h;
    }
    // Without a placeholder there is no icon, and the check below shows that this is not reported
    // as an error.
    EXPECT_EQ(RoleIcon::create(host, nullptr), nullptr);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(RoleIconTest, HeadFrameAndLevelBadge)
{
    PlayerVarData::getInstance()->headerIcon = 2;
    PlayerVarData::getInstance()->roleLevel = 7;
    RoleIcon* icon = RoleIcon::create(screen<UIElement>("uis/sampleRow"), placeholder(128, 128));
    ASSERT_NE(icon, nullptr);
    auto* image = dynamic_cast<engine::ui::ImageView*>(icon->findWidgetByName("image_item_icon"));
    engine::ui::Widget* badge = icon->findWidgetByName("panel_role_level");
    // Both pointers are used without further checks from here on, so the test stops if either is
    // missing.
    ASSERT_TRUE(image && badge);
    // A new icon shows the player's own head and level, no background.
    EXPECT_EQ(image->getTextureName(), "TouXiang_02.png");
    EXPECT_EQ(text(icon, "text_role_level"), "7");
    EXPECT_TRUE(badge->isEnabled());
    EXPECT_FALSE(icon->findWidgetByName("image_bg")->isEnabled());
    EXPECT_FALSE(icon->findWidgetByName("image_highlight")->isVisible());

    // Level 0 means no badge: the panel is disabled, and the next call with level 12 enables it
    // again.
    icon->setRole(1, 0);
    EXPECT_EQ(image->getTextureName(), "TouXiang_01.png");
    EXPECT_FALSE(badge->isEnabled());
    icon->setRole(1, 12);
    EXPECT_EQ(text(icon, "text_role_level"), "12");
    EXPECT_TRUE(badge->isEnabled());
    // A head the sheet lacks disables the picture; a valid one enables it again.
    icon->setRole(9, 3);
    EXPECT_FALSE(image->isEnabled());
    icon->setRole(2, 3);
    EXPECT_TRUE(image->isEnabled());
    EXPECT_EQ(image->getTextureName(), "TouXiang_02.png");
    // The text form changes only the level.
    icon->setRole(std::string("http://head/123"), 5);
    EXPECT_EQ(image->getTextureName(), "TouXiang_02.png");
    EXPECT_EQ(text(icon, "text_role_level"), "5");

    icon->setGradeBackGround(false);
    // The switch works through the opacity of the badge's background colour, 0 for off and 255 for
    // on.
    EXPECT_EQ(static_cast<engine::ui::Layout*>(badge)->getBackGroundColorOpacity(), 0);
    icon->setGradeBackGround(true);
    EXPECT_EQ(static_cast<engine::ui::Layout*>(badge)->getBackGroundColorOpacity(), 255);
}

TEST_F(RoleIconTest, InitParams)
{
    // Head 1 and level 4 differ from the 2 and 9 set below, so a reload from the player data can
    // be told from no change.
    PlayerVarData::getInstance()->headerIcon = 1;
    PlayerVarData::getInstance()->roleLevel = 4;
    RoleIcon* icon = RoleIcon::create(screen<UIElement>("uis/sampleRow"), placeholder(40, 40));
    ASSERT_NE(icon, nullptr);
    auto param = [](int v) {
        Param p;
        // Parameters are built from text, as the number's decimal form, and carry along whether
        // the parse succeeded.
        p.valid = p.parse(std::to_string(v));
        return p;
    };
    icon->setRole(2, 9);
    icon->onApplyInitParam("owner", InitParam::SET, param(2));
    EXPECT_EQ(text(icon, "text_role_level"), "9") << "owner 2 changes nothing";
    // Owner 1 reloads the player's own values: the level goes from 9 back to 4 and the picture
    // from head 2 to head 1.
    icon->onApplyInitParam("owner", InitParam::SET, param(1));
    EXPECT_EQ(text(icon, "text_role_level"), "4");
    EXPECT_EQ(static_cast<engine::ui::ImageView*>(icon->findWidgetByName("image_item_icon"))->getTextureName(),
              "TouXiang_01.png");
    // The background is off on a new icon, so it is the parameter that enables it.
    icon->onApplyInitParam("bg", InitParam::SET, param(1));
    EXPECT_TRUE(icon->findWidgetByName("image_bg")->isEnabled());
    // Switches off just the frame image; the level badge has its own parameter, "grade".
    icon->onApplyInitParam("gradeframe", InitParam::SET, param(0));
    EXPECT_FALSE(icon->findWidgetByName("image_grade_frame")->isEnabled());
    icon->onApplyInitParam("grade", InitParam::SET, param(0));
    EXPECT_FALSE(icon->findWidgetByName("panel_role_level")->isEnabled());
    icon->onApplyInitParam("x", InitParam::SET, param(33));
    EXPECT_FLOAT_EQ(icon->getPositionX(), 33.0f) << "other names go to the base";
}

} // namespace
