// The player's plane of each life: made 0.1 s after the screen entered, with
// the plane model's stats times the stage's factor, its skill bar, and the
// next life of an endless run carrying a share of the previous plane's stats.

#include <gtest/gtest.h>

#include "Base/Data/Tables/ConfigData.h"
#include "StageSceneFixture.h"

namespace {

class StagePlayerTest : public StageSceneTest {
protected:
    void TearDown() override
    {
        ConfigData::second_plane_prop_add_in_endless = m_second;
        if (StageModel* stage = stages_model.getStage("stage1_1")) stage->statBonusPercent = 0;
        StageSceneTest::TearDown();
    }
    // The player of the screen once the delayed creation ran.
    static PlayerPlane* playerOf(StageScene* s)
    {
        frames(8); // 0.1 s after the entering transition, then one frame
        return s->getPlayer();
    }
    int m_second = ConfigData::second_plane_prop_add_in_endless;
};

TEST_F(StagePlayerTest, TheChosenPlaneFliesWithItsStatsTimesTheStageFactor)
{
    struct Case {
        int bonusPercent;
        float factor;
    } cases[] = {{0, 1.0f}, {50, 1.5f}};
    for (const Case& c : cases) {
        sortie(StagesModel::STAGE_MODE_NORMAL, "stage1_1");
        planes_model.selectPlaneForStages("plane1");
        stages_model.getStage("stage1_1")->statBonusPercent = c.bonusPercent;
        StageScene* s = battle();
        EXPECT_EQ(s->getPlayer(), nullptr) << "the plane comes 0.1 s after the entry";
        PlayerPlane* player = playerOf(s);
        ASSERT_NE(player, nullptr) << c.bonusPercent;
        PlaneModel* plane = planes_model.getPlane("plane1");
        EXPECT_EQ(player->getCName(), "planes/plane1");
        EXPECT_EQ(player->getPlaneName(), "plane1");
        EXPECT_EQ(player->getParent(), s->getArena());
        EXPECT_FLOAT_EQ(s->getStatFactor(), c.factor);
        EXPECT_FLOAT_EQ(player->getMaxHp(), plane->getHp(true) * c.factor);
        EXPECT_FLOAT_EQ(player->getHp(), player->getMaxHp());
        EXPECT_FLOAT_EQ(player->getDefence(), plane->getDefence(true) * c.factor);
        EXPECT_EQ(s->getCurrPlaneModel(), plane);
        // A plane far above the stage's power fights at factor 1: the tag
        // rates are the stage's own, and so is the stage HP rate.
        EXPECT_FLOAT_EQ(s->getStageHpRate(), stages_model.getStage("stage1_1")->getHpRate());
        // The skill bar: the plane's active skills and their costs; none ready.
        ASSERT_EQ(s->getSkillCosts().size(), 3u);
        EXPECT_EQ(s->getSkillCosts()[0], 300);
        EXPECT_EQ(s->getCurrSkillName(), "");
        // The score rate: the plane's bonus and the stage HP rate.
        EXPECT_FLOAT_EQ(s->getArena()->getScoreRate(),
                        (plane->getScoreAddRate(true) / 100.0f + 1.0f) * s->getStageHpRate());
        // Losing it with no revive left fails the battle; the plane is listed as lost.
        player->removeFromParent();
        frames(1);
        EXPECT_TRUE(s->isBattleOver());
        ASSERT_EQ(stages_model.stageResult.lostPlanes.size(), 1u);
        EXPECT_EQ(stages_model.stageResult.lostPlanes[0], "plane1");
        s->removeFromParent();
        stages_model.stageResult.lostPlanes.clear();
    }
}

TEST_F(StagePlayerTest, TheNextEndlessLifeCarriesAShareOfThePreviousPlane)
{
    ConfigData::second_plane_prop_add_in_endless = 50;
    sortie(StagesModel::STAGE_MODE_ENDLESS, nullptr);
    StageScene* s = battle();
    ASSERT_NE(s->getArena(), nullptr);
    PlayerPlane* first = playerOf(s);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getPlaneName(), "plane1");
    EXPECT_FALSE(stages_model.endlessStage.isLastPlane);
    first->removeFromParent();
    frames(2);
    PlayerPlane* second = s->getPlayer();
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first);
    EXPECT_EQ(second->getPlaneName(), "plane3");
    EXPECT_TRUE(stages_model.endlessStage.isLastPlane);
    PlaneModel* plane1 = planes_model.getPlane("plane1");
    PlaneModel* plane3 = planes_model.getPlane("plane3");
    const float e = stages_model.endlessStage.blessingRate;
    EXPECT_FLOAT_EQ(second->getMaxHp(), plane3->getHp(true) + plane1->getHp(true) * 0.5f);
    EXPECT_FLOAT_EQ(second->getHpRate(), 1.0f + e);
    // A bomb comes with every life after the first.
    frames(1);
    EXPECT_EQ(countIn(s->getArena(), "bomb/bomb_0"), 1);
    EXPECT_EQ(s->getBomb() != nullptr, true);
    // The last plane lost ends the run, which counts as passed.
    second->removeFromParent();
    frames(1);
    EXPECT_TRUE(s->isBattleOver());
    EXPECT_TRUE(stages_model.stageResult.getIsPass());
    EXPECT_EQ(stages_model.stageResult.lostPlanes, (std::vector<std::string>{"plane1", "plane3"}));
}

} // namespace
