// Star rows, skill and equipment icons and the enemy icon: what they show
// for their data and how they follow their models.
#include <gtest/gtest.h>

#include "System/Model/EnemiesModel.h"
#include "System/Model/EnemyModel.h"
#include "System/Model/PlaneModel.h"
#include "System/UI/EnemyIconElement.h"
#include "System/UI/EquipIconElement.h"
#include "System/UI/SkillIconElement.h"
#include "System/UI/StarLevelElement.h"
#include "engine/renderer/ShaderHolder.h"
#include "screens/ScreensFixture.h"

namespace {

// Opens each kind of icon, feeds it a name, a level or a model, and reads back the stars, frames,
// shaders and scale it shows. Several tests change the data after binding, to show that an icon
// follows its model, or swap or remove the icon, to show that it lets the old model go. The planes
// and enemies are shared with other tests, so the order matters: data is set before it is bound,
// and the boss flag is put back at the end.
class IconsTest : public ScreensTest {
protected:
    // Looks at star_00 to star_05, so 6 is the highest possible result.
    static int starsShown(BaseElement* row)
    {
        int n = 0;
        for (int i = 0; i < 6; ++i) n += shown(row, Util::createString("star_%02d", i)) ? 1 : 0;
        return n;
    }
};

TEST_F(IconsTest, StarRowsShowTheirLevelAndCentreFewerStars)
{
    auto* row = screen<StarLevelElement>("uic/starLevel");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(starsShown(row), 5) << "a new row shows five";
    // Taken while five stars show, so the shifts below are measured from the position of a
    // five-star row.
    const float base = row->getAmNode()->getPositionX();
    // Pairs of the level asked for and the stars shown: levels are held within 0 to 6, so 9 shows
    // six and -2 shows none.
    for (std::pair<int, int> c : std::initializer_list<std::pair<int, int>>{{0, 0}, {6, 6}, {3, 3}, {9, 6}, {-2, 0}}) {
        row->setLevel(c.first);
        EXPECT_EQ(starsShown(row), c.second) << c.first;
    }
    // Star rows by their position in the star table: the first shows one star, 56 to the right.
    struct Case {
        const char* star;
        int stars;
        float dx;
    } cases[] = {{"star1", 1, 56}, {"star5", 5, 0}, {"star3", 3, 28}, {"no_such_star", 0, 0}};
    // Each star short of five moves the row 14 to the right: star3 lacks two, 2 * 14 = 28, and
    // star1 lacks four, 4 * 14 = 56. An unknown name shows no star and leaves no shift.
    for (const Case& c : cases) {
        row->setStarLevel(c.star);
        EXPECT_EQ(starsShown(row), c.stars) << c.star;
        EXPECT_FLOAT_EQ(row->getAmNode()->getPositionX(), base + c.dx) << c.star;
    }
    // Wingmen: k + 2 - (plane count) stars.
    const int planes = planes_model.getPlaneCount();
    row->setStarLevel_wingman("star5");
    // star5 has position 4 in the table. With 3 planes, for example, that gives 4 + 2 - 3 = 3
    // stars and a shift of 14 * (3 - 1) = 28, the same as for three stars above.
    EXPECT_EQ(starsShown(row), std::max(0, std::min(6, 4 + 2 - planes)));
    EXPECT_FLOAT_EQ(row->getAmNode()->getPositionX(), base + 14.0f * (4 - 4 + planes - 1));
    // The script command.
    engine::Action* set = command(row, "setLevel", {"2"});
    ASSERT_NE(set, nullptr);
    // The command only builds an action; the level changes when the action runs, hence the frames
    // before the count.
    row->runAction(set);
    frames(2);
    EXPECT_EQ(starsShown(row), 2);
}

TEST_F(IconsTest, AStarRowFollowsItsPlaneUntilItLeaves)
{
    auto* row = screen<StarLevelElement>("uic/starLevel");
    ASSERT_NE(row, nullptr);
    // A reference to the stored value itself, so assigning to it is what the row listens for.
    VarData<std::string>& star = PlanesVarData::getInstance()->getPlane("plane1").star;
    star = "star2";
    row->setPlane("plane1");
    EXPECT_EQ(starsShown(row), 2);
    star = "star4";
    EXPECT_EQ(starsShown(row), 4);
    row->setPlane("plane2");
    EXPECT_FALSE(star.hasListener(listenerKey(row))) << "the plane followed before is let go";
    // Followed again so that the removal below has a listener to take off.
    row->setPlane("plane1");
    row->removeFromParentAndCleanup(true);
    EXPECT_FALSE(star.hasListener(listenerKey(row)));
    star = "star1"; // reaches no row
}

TEST_F(IconsTest, SkillIconsKeepTheirGreyLookAcrossPictures)
{
    auto* icon = screen<SkillIconElement>("uic/skillIcon");
    ASSERT_NE(icon, nullptr);
    auto* image = dynamic_cast<engine::ui::ImageView*>(icon->findWidgetByName("icon"));
    ASSERT_NE(image, nullptr);
    icon->setSkillName("plane1_skill_active");
    EXPECT_EQ(image->getTextureName(), "skill/plane1_a.png");
    icon->setGreyScale(true, true);
    EXPECT_EQ(engine::getNodeShaderKey(image->getVirtualRenderer()), "grey_scale_dim");
    // The grey look belongs to the picture's renderer, so it has to survive the change of picture;
    // the shader is checked again after it.
    icon->setSkillName("plane2_skill_active");
    EXPECT_EQ(image->getTextureName(), "skill/plane2_a.png");
    EXPECT_EQ(engine::getNodeShaderKey(image->getVirtualRenderer()), "grey_scale_dim");
    icon->setSkillName("no_such_skill");
    EXPECT_EQ(image->getTextureName(), "skill/plane2_a.png") << "an unknown skill changes nothing";
    icon->setGreyScale(false, false);
    EXPECT_EQ(engine::getNodeShaderKey(image->getVirtualRenderer()), "ShaderPositionTextureColor");
    icon->setFrameVisible(false);
    EXPECT_FALSE(shown(icon, "frame"));
}

TEST_F(IconsTest, EquipmentIconsShowTheirRowAndBindTheMarksOnlyWhileAsked)
{
    auto* icon = screen<EquipIconElement>("uic/equipIcon");
    ASSERT_NE(icon, nullptr);
    icon->setEuipIcon("equip_gun1");
    EXPECT_EQ(frameOf(icon, "icon"), "equip/equip_gun1.png");
    EXPECT_EQ(frameOf(icon, "Image_grade"), "PinJieKuang_Bai.png");
    // Counts the bound fields of group 1, the marks, and so tells an unbound mark from one that is
    // merely hidden.
    auto marks = [icon] {
        int n = 0;
        for (BaseUIField* f : icon->getUIFields()) n += f->group == 1 ? 1 : 0;
        return n;
    };
    // Made with new, so the test holds a reference of its own. The icon is unbound with a null
    // model before that reference is released at the end.
    auto* equip = new PlaneEquipModel(0, "plane1", planes_model.getPlane("plane1"));
    icon->setModel(equip);
    EXPECT_EQ(marks(), 2);
    // Turning the indicators off both unbinds the two marks and hides their images.
    icon->setShowBreakIndi(false);
    EXPECT_EQ(marks(), 0);
    EXPECT_FALSE(shown(icon, "Image_couldup"));
    EXPECT_FALSE(shown(icon, "Image_lv_up"));
    icon->setModel(equip);
    EXPECT_EQ(marks(), 0) << "indicators off before binding leave the marks unbound";
    icon->setSelected(true);
    EXPECT_TRUE(shown(icon, "Image_sel"));
    icon->setModel(nullptr);
    equip->release();
}

TEST_F(IconsTest, EnemyIconsScaleByBossAndSwapPictureForTheAnimation)
{
    auto* icon = screen<EnemyIconElement>("uic/enemyIcon");
    ASSERT_NE(icon, nullptr);
    EnemyModel* enemy = enemies_model.getEnemy("enemy_scout");
    ASSERT_NE(enemy, nullptr);
    // The enemy model is shared, so the flag is set explicitly here and cleared again on the last
    // line.
    enemy->setIsBoss(false);
    icon->setEnemy("enemy_scout");
    EXPECT_FLOAT_EQ(icon->getScale(), 0.8f);
    EXPECT_EQ(frameOf(icon, "icon"), enemy->getSideIconFile()) << "bound with side view off: the side picture";
    icon->setSideViewEnabled(false);
    EXPECT_EQ(frameOf(icon, "icon"), enemy->getIconFile());
    enemy->setIsBoss(true);
    // Brings the icon up to date with the changed flag: 0.8 for a common enemy, full size for a
    // boss.
    icon->updateUi();
    EXPECT_FLOAT_EQ(icon->getScale(), 1.0f);
    icon->showBossAm(true);
    EXPECT_FALSE(shown(icon, "icon"));
    EXPECT_TRUE(shown(icon, "Panel_boosAm"));
    // A level of -1 means there is none to show, so the label appears with the animation only for
    // other values.
    EXPECT_EQ(shown(icon, "Label_lv"), enemy->getLevel() != -1);
    icon->showBossAm(false);
    EXPECT_TRUE(shown(icon, "icon"));
    EXPECT_FALSE(shown(icon, "Label_lv"));
    enemy->setIsBoss(false);
}

} // namespace
