// The battle screen's skill and score: a ready skill used from its icon (the
// flash, the arena frozen, the cool-down) and pausing during the freeze; the
// score label counting up.

#include <gtest/gtest.h>

#include <functional>

#include "Base/Data/Tables/ConfigData.h"
#include "Base/Element/ElementFactory.h"
#include "StageSceneFixture.h"
#include "engine/base/Touch.h"
#include "engine/ui/Button.h"

namespace {

class StageSkillTest : public StageSceneTest {
protected:
    void SetUp() override
    {
        StageSceneTest::SetUp();
        m_saved = {ConfigData::skill_black_time, ConfigData::skill_black_fadeout_time, ConfigData::skill_freeze_time,
                   ConfigData::skill_use_time, ConfigData::skill_cd_time};
        ConfigData::skill_black_time = 0.1f;
        ConfigData::skill_black_fadeout_time = 0.1f;
        ConfigData::skill_freeze_time = 0.5f;
        ConfigData::skill_use_time = 0.2f;
        ConfigData::skill_cd_time = 1.0f;
    }
    void TearDown() override
    {
        ConfigData::skill_black_time = m_saved[0];
        ConfigData::skill_black_fadeout_time = m_saved[1];
        ConfigData::skill_freeze_time = m_saved[2];
        ConfigData::skill_use_time = m_saved[3];
        ConfigData::skill_cd_time = m_saved[4];
        StageSceneTest::TearDown();
    }
    bool arenaPaused(StageScene* s) const { return director()->getScheduler()->isTargetPaused(s->getArena()); }
    std::vector<float> m_saved;
};

TEST_F(StageSkillTest, AReadySkillFlashesFreezesTheArenaAndCoolsDown)
{
    // The introductory stage: locked skills count as open.
    sortie(StagesModel::STAGE_MODE_NORMAL, "intro");
    StageScene* s = battle();
    ASSERT_TRUE(s->isGuideStage());
    ASSERT_NE(handPlayer(s, 100.0f, "plane1"), nullptr);
    frames(1);
    EXPECT_EQ(s->getCurrSkillName(), "");
    auto* lamp = dynamic_cast<engine::ui::Button*>(s->findWidgetByName("indi_1"));
    ASSERT_NE(lamp, nullptr);

    s->setSkillPower(299); // below the cost of 300
    frames(1);
    EXPECT_EQ(s->getCurrSkillName(), "");
    s->setSkillPower(300); // exactly the cost
    frames(1);
    EXPECT_EQ(s->getCurrSkillName(), "plane1_skill_active");
    EXPECT_TRUE(s->findWidgetByName("panel_skill_icon")->isTouchEnabled());

    click(s, "panel_skill_icon");
    EXPECT_EQ(s->getSkillExp(), 10); // "get_exp"
    EXPECT_LT(s->getSkillPower(), 1.0f);
    BaseElement* cooldown = s->findElementByIName("cooldown_progress");
    ASSERT_NE(cooldown, nullptr);
    EXPECT_TRUE(cooldown->isVisible());
    EXPECT_TRUE(s->getBackdrop()->isVisible());
    EXPECT_EQ(s->getBackdrop()->getColor().r, 0);
    frames(2);
    EXPECT_TRUE(s->isArenaFrozen());
    EXPECT_TRUE(arenaPaused(s));

    // Pausing during the freeze leaves the arena to the skill.
    s->pauseBattle();
    frames(60);
    s->resumeBattle();
    EXPECT_TRUE(arenaPaused(s)) << "resuming the battle does not end the freeze early";
    EXPECT_TRUE(s->isArenaFrozen());
    frames(32);
    EXPECT_FALSE(s->isArenaFrozen());
    EXPECT_FALSE(arenaPaused(s));

    // Another use while cooling down only shows the tip.
    s->setSkillPower(300);
    frames(1);
    s->useSkill(s->getCurrSkill());
    EXPECT_EQ(s->getSkillExp(), 10);
    // The cool-down (1 s, paused while the battle was) ends and hides its element.
    frames(30);
    EXPECT_FALSE(cooldown->isVisible());
    s->useSkill(s->getCurrSkill());
    EXPECT_EQ(s->getSkillExp(), 20);
}

TEST_F(StageSkillTest, TheScoreCountsUpFromTheSecondChange)
{
    sortie(StagesModel::STAGE_MODE_NORMAL, "stage1_1");
    StageScene* s = battle();
    ASSERT_NE(handPlayer(s), nullptr);
    Util::pauseElement(s->getStage());
    // An enemy of score 100 shot by a player's bullet in the contact pass.
    const char* circle = R"("collision_shape": {"type": 1, "circle": {"r": 20}})";
    ElementData* enemyData =
        data(std::string(R"({"contact_group": 2, "contact_mask": 16, "hp": 1, "score": 100, )") + circle + "}");
    ElementData* bulletData =
        data(std::string(R"({"contact_group": 5, "contact_mask": 2, "attack": 1000, )") + circle + "}");
    auto kill = [&]() {
        BaseElement* enemy = ElementFactory::create(enemyData, s->getArena());
        BaseElement* bullet = ElementFactory::create(bulletData, s->getArena());
        ASSERT_TRUE(enemy && bullet);
        enemy->setPosition(240, 600);
        bullet->setPosition(240, 600);
        s->getArena()->addChild(enemy);
        s->getArena()->addChild(bullet);
        frames(3);
        EXPECT_TRUE(enemy->isDead());
        bullet->removeFromParent();
    };
    kill();
    EXPECT_EQ(s->getArena()->getScore(), 100);
    EXPECT_EQ(s->getShownScore(), 100);
    EXPECT_EQ(text(s, "Label_score"), "0") << "the first change only records the score";
    kill();
    ASSERT_EQ(s->getArena()->getScore(), 200);
    frames(15); // 0.2 s
    EXPECT_EQ(text(s, "Label_score"), "200");
}

// The ready skill fires from a tap on its icon and from a double tap on the
// battlefield, both through the touch pipeline, and does what its watcher
// data says: the skill element hits every enemy on the screen.
TEST_F(StageSkillTest, TheSkillFiresByATapOnItsIconAndByADoubleTap)
{
    sortie(StagesModel::STAGE_MODE_NORMAL, "intro");
    StageScene* s = battle();
    ASSERT_NE(handPlayer(s, 100.0f, "plane1"), nullptr);
    Util::pauseElement(s->getStage());
    frames(40); // the skill panel slides in
    engine::TouchDispatcher* touches = director()->getTouchDispatcher();
    auto tap = [&](const engine::Vec2& at) {
        touches->touchBegan(0, at);
        frames(1);
        touches->touchEnded(0, at);
        frames(1);
    };
    struct Way {
        const char* name;
        std::function<void()> use;
    } const ways[] = {
        {"a tap on the icon",
         [&] {
             engine::ui::Widget* icon = s->findWidgetByName("panel_skill_icon");
             ASSERT_NE(icon, nullptr);
             const engine::Size size = icon->getContentSize();
             tap(icon->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2)));
         }},
        {"a double tap on the battlefield",
         [&] {
             tap(engine::Vec2(300, 500));
             tap(engine::Vec2(300, 500));
         }},
    };
    int uses = 0;
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // An enemy plane (no property mask) in the middle of the arena.
        BaseElement* enemy = ElementFactory::create(data(R"({"contact_group": 2, "contact_mask": 32, "hp": 5000,
                     "collision_shape": {"type": 1, "circle": {"r": 20}}})"),
                                                    s->getArena());
        ASSERT_NE(enemy, nullptr);
        enemy->setPosition(200, 500);
        s->getArena()->addChild(enemy);
        const float hp = enemy->getHp();
        s->setSkillPower(300);
        frames(2);
        ASSERT_EQ(s->getCurrSkillName(), "plane1_skill_active");
        way.use();
        EXPECT_EQ(s->getSkillExp(), 10 * ++uses);
        frames(60); // the freeze, the wait, then the skill's watcher in the arena
        EXPECT_TRUE(enemy->isDead() || enemy->getHp() < hp);
        frames(60); // the cool-down ends
        enemy->removeFromParent();
    }
    s->RemoveSelf();
    frames(2);
}

} // namespace
