// The battle screen's set-up: the arena and the stage by sortie mode, the
// time limit, the plane of each life, the endless table's rows, and the wave
// drops.

#include <gtest/gtest.h>

#include "StageSceneFixture.h"

namespace {

TEST_F(StageSceneTest, ANormalSortieBuildsTheArenaWithTheStageAndItsTimeLimit)
{
    sortie(StagesModel::STAGE_MODE_NORMAL, "stage1_1");
    StageScene* s = battle();
    World* arena = s->getArena();
    ASSERT_NE(arena, nullptr);
    EXPECT_EQ(arena->getParent(), s);
    EXPECT_EQ(arena->getLocalZOrder(), -1);
    EXPECT_EQ(arena->getContentSize().width, 550);
    EXPECT_EQ(arena->getContentSize().height, 800);
    EXPECT_EQ(arena->getPositionX(), (480 - 550) * 0.5f);
    EXPECT_EQ(arena->getSceneElement(), s);
    EXPECT_EQ(arena->getUILayer(), static_cast<engine::Node*>(s->getUiLayer()));
    EXPECT_TRUE(arena->isArmatureBatching());
    ASSERT_NE(s->getStage(), nullptr);
    EXPECT_EQ(s->getStage()->getCName(), "stages/stage1_1");
    EXPECT_EQ(s->getModel(), stages_model.getStage("stage1_1"));
    EXPECT_EQ(s->getTimeLeft(), 180.0f); // "max_time"
    EXPECT_EQ(text(s, "Label_time"), "03:00");
    EXPECT_EQ(text(s, "Label_score"), "0");
    auto* bar = dynamic_cast<engine::ui::LoadingBar*>(s->findWidgetByName("playerHpBar"));
    ASSERT_NE(bar, nullptr) << "the HP bar goes by the guide's name";
    EXPECT_EQ(bar->getPercent(), 100);
    EXPECT_FALSE(s->findWidgetByName("Panel_skill")->isVisible());
    EXPECT_EQ(s->getCurrSkillName(), "");
    // The backdrop of the skill flash: white, the arena's size, hidden.
    ASSERT_NE(s->getBackdrop(), nullptr);
    EXPECT_EQ(s->getBackdrop()->getParent(), arena);
    EXPECT_FALSE(s->getBackdrop()->isVisible());
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(StageSceneTest, WithoutAStageOnlyTheLayoutIsShown)
{
    struct Case {
        int mode;
        const char* stage;
        const char* log;
    } cases[] = {
        {StagesModel::STAGE_MODE_NORMAL, nullptr, "no stage model for mode 0"},
        {StagesModel::STAGE_MODE_GHOST, nullptr, "no stage model for mode 3"},
        {7, "stage1_1", "unknown sortie mode 7"},
    };
    for (const Case& c : cases) {
        errors.clear();
        sortie(c.mode, c.stage);
        StageScene* s = battle();
        frames(10); // no player comes without an arena
        EXPECT_EQ(s->getArena(), nullptr) << c.mode;
        EXPECT_EQ(s->getPlayer(), nullptr) << c.mode;
        ASSERT_EQ(errors.size(), 1u) << c.mode;
        EXPECT_NE(errors[0].find(c.log), std::string::npos) << errors[0];
        s->removeFromParent();
    }
}

TEST_F(StageSceneTest, AGhostSortieBuildsItsStageWithTheStagesRates)
{
    sortie(StagesModel::STAGE_MODE_GHOST, "stage1_1");
    StageScene* s = battle();
    ASSERT_NE(s->getArena(), nullptr);
    ASSERT_NE(s->getStage(), nullptr);
    EXPECT_FLOAT_EQ(s->getStageHpRate(), stages_model.getStage("stage1_1")->getHpRate());
    EXPECT_FLOAT_EQ(s->getTimeLeft(), 180.0f);
}

TEST_F(StageSceneTest, EachLifeOfAnEndlessRunFliesTheNextSelectedPlane)
{
    // The first and third slots hold planes: lives fly plane1, then plane3,
    // and no third life follows.
    sortie(StagesModel::STAGE_MODE_ENDLESS, nullptr);
    StageScene* s = battle();
    EXPECT_EQ(s->getCurrPlane(), "plane1");
    EXPECT_EQ(s->getCurrPlane(), "plane3");
    EXPECT_EQ(s->getCurrPlane(), "");
    EXPECT_EQ(s->getCurrPlane(), "");
    // The carry rates of the second and third lives.
    EXPECT_EQ(s->getCarryRates().size(), 2u);
}

TEST_F(StageSceneTest, TheEndlessTableRepeatsItsLastThreeRows)
{
    sortie(StagesModel::STAGE_MODE_ENDLESS, nullptr);
    StageScene* s = battle();
    ASSERT_EQ(GameData::getInstance()->getEndlessTable().count(), 10u);
    EXPECT_EQ(s->getEndlessDataIdx(), 0);
    std::vector<int> seen;
    for (int i = 0; i < 14; ++i) {
        s->onEndlessStageAdded(nullptr);
        seen.push_back(s->getEndlessDataIdx());
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 7, 8, 9, 7, 8}));
    if (s->getArena()) {
        // The row in use sets the stage HP rate ("blood_add", unscaled).
        EXPECT_FLOAT_EQ(s->getStageHpRate(), 1.0f + 8 * 0.1f);
        EXPECT_EQ(stages_model.endlessStage.getEndlessData(), GameData::getInstance()->getEndlessTable().at(8));
    }
}

// The roll the random seam answers, and how often it was asked.
long s_rollValue = 0;
int s_rollCalls = 0;
long nextRoll()
{
    ++s_rollCalls;
    return s_rollValue;
}

TEST_F(StageSceneTest, WaveDropsRollOnTheRowOfTheirWaveAndCountAgainstItsTimes)
{
    // Waves 1 and 2: "weaponmax" 10, "blood" 20, "power" 5, "time" 2; wave 3: "time" 0.
    sortie(StagesModel::STAGE_MODE_NORMAL, "stage1_1");
    StageScene* s = battle();
    World* arena = s->getArena();
    ASSERT_NE(arena, nullptr);
    Util::pauseElement(s->getStage()); // no waves of its own
    BaseElement* enemy = arena->createElement("effects/active_skill2", "this");
    ASSERT_NE(enemy, nullptr);
    enemy->setPosition(200, 500);
    Random::setSource(nextRoll);
    // The rolls each drop makes (the loot's own spawn rolls come in the frame after).
    auto drop = [&](int wave, long roll) {
        s_rollValue = roll;
        s_rollCalls = 0;
        s->dropWaveItems(wave, enemy);
        const bool rolled = s_rollCalls > 0; // a drop's own spawn may roll as well
        frames(1);
        return rolled;
    };
    const std::vector<bool> rolls = {
        drop(1, 9),  // weapon upgrade
        drop(1, 10), // HP bottle
        drop(1, 0),  // past "time": no roll
        drop(2, 99), // the count restarts: nothing, but it counts
        drop(2, 34), // rage
        drop(2, 0),  // past "time"
        drop(3, 0),  // a row of "time" 0
        drop(4, 0),  // no row
    };
    EXPECT_EQ(rolls, (std::vector<bool>{true, true, false, true, true, false, false, false}));
    EXPECT_EQ(countIn(arena, "loot/weapon_max"), 1);
    EXPECT_EQ(countIn(arena, "loot/hpbottle"), 1);
    EXPECT_EQ(countIn(arena, "loot/rage"), 1);
    EXPECT_EQ(s->getDropsThisWave(), 0);
}

// The edges of the roll: 0-9 weapon, 10-29 HP bottle, 30-34 rage, 35-99 nothing.
TEST_F(StageSceneTest, WaveDropRollEdges)
{
    sortie(StagesModel::STAGE_MODE_NORMAL, "stage1_1");
    StageScene* s = battle();
    World* arena = s->getArena();
    ASSERT_NE(arena, nullptr);
    Util::pauseElement(s->getStage());
    BaseElement* enemy = arena->createElement("effects/active_skill2", "this");
    ASSERT_NE(enemy, nullptr);
    enemy->setPosition(275, 500); // in the arena: loot that leaves the world goes at once
    Random::setSource(nextRoll);
    auto loot = [arena]() {
        return std::vector<int>{countIn(arena, "loot/weapon_max"), countIn(arena, "loot/hpbottle"),
                                countIn(arena, "loot/rage")};
    };
    const struct {
        long roll;
        std::vector<int> made; // weapon, HP bottle, rage
    } cases[] = {{0, {1, 0, 0}},  {9, {1, 0, 0}},  {10, {0, 1, 0}}, {29, {0, 1, 0}},
                 {30, {0, 0, 1}}, {34, {0, 0, 1}}, {35, {0, 0, 0}}, {99, {0, 0, 0}}};
    int wave = 0;
    for (const auto& c : cases) {
        const std::vector<int> before = loot();
        s_rollValue = c.roll;
        s->dropWaveItems(1 + (wave++ % 2), enemy); // a new wave each time: the count restarts
        frames(1);
        const std::vector<int> after = loot();
        EXPECT_EQ((std::vector<int>{after[0] - before[0], after[1] - before[1], after[2] - before[2]}), c.made)
            << c.roll;
    }
}

TEST_F(StageSceneTest, LeavingTheSceneLetsThePlayerAndTheObserverGo)
{
    sortie(StagesModel::STAGE_MODE_NORMAL, "stage1_1");
    StageScene* s = battle();
    ASSERT_TRUE(engine::NotificationCenter::getInstance()->hasObserver(s, "pauseGame"));
    PlayerPlane* player = handPlayer(s);
    ASSERT_NE(player, nullptr);
    s->removeFromParent();
    frames(1);
    EXPECT_FALSE(engine::NotificationCenter::getInstance()->hasObserver(s, "pauseGame"));
}

} // namespace
