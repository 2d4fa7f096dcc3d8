// The battle screen while a battle runs: the stage timer, the HP bar and the
// skill panel, the screen's commands and conditions, pause and the back key,
// and the end of the battle (once) with its settlement.

#include <gtest/gtest.h>

#include "Base/Element/ElementFactory.h"
#include "StageSceneFixture.h"
#include "System/UI/ConfirmDialog.h"
#include "engine/base/Touch.h"

namespace {

class StageBattleTest : public StageSceneTest {
protected:
    // A normal sortie of the pack's first stage with a player's plane; the
    // arena is paused unless asked, so no wave comes.
    StageScene* fight(bool arenaRuns = false)
    {
        sortie(StagesModel::STAGE_MODE_NORMAL, "stage1_1");
        StageScene* s = battle();
        EXPECT_NE(s->getArena(), nullptr);
        if (!s->getArena()) return s;
        handPlayer(s);
        if (!arenaRuns) Util::pauseElement(s->getArena());
        return s;
    }
    static bool arenaPaused(StageScene* s) { return director()->getScheduler()->isTargetPaused(s->getArena()); }
};

TEST_F(StageBattleTest, TheTimerCountsUpdatesAndFailsTheBattleOnce)
{
    StageScene* s = fight();
    s->setTimeLeft(10.0f);
    frames(539);
    EXPECT_FALSE(s->isBattleOver());
    EXPECT_EQ(text(s, "Label_time"), "00:01");
    frames(1); // the 540th update leaves just under a second
    EXPECT_TRUE(s->isBattleOver());
    EXPECT_EQ(s->getTimeLeft(), 0.0f);
    EXPECT_EQ(text(s, "Label_time"), "00:00");
    auto* time = s->findWidgetByName("Label_time");
    EXPECT_EQ(time->getColor().r, 255);
    EXPECT_EQ(time->getColor().g, 0);
    // Settled once, as a fail: no gold, no stars, the score reached.
    StageResultModel& result = stages_model.stageResult;
    EXPECT_TRUE(result.unreported);
    EXPECT_FALSE(result.getIsPass());
    EXPECT_EQ(result.getGold(), 0);
    EXPECT_EQ(result.getStars(), 0);
    result.unreported = false;
    frames(120);
    s->onStageFail();
    s->quitBattle();
    EXPECT_FALSE(result.unreported) << "a battle ends once";
}

TEST_F(StageBattleTest, APassWithNoEnemyLeftWinsTwoSecondsLater)
{
    StageScene* s = fight(true);
    int shown = 0;
    StageScene::setResultScreenHook([&shown](StageScene*) { ++shown; });
    s->getStage()->stagePass();
    EXPECT_EQ(s->getTimeLeft(), 0.0f) << "the timer stops at the pass";
    frames(118);
    EXPECT_FALSE(s->isBattleOver());
    frames(4); // 2 s of the arena's time, and the call
    ASSERT_TRUE(s->isBattleOver());
    StageResultModel& result = stages_model.stageResult;
    EXPECT_TRUE(result.getIsPass());
    EXPECT_EQ(result.getGold(), 350); // the stage's "money", no stones
    EXPECT_EQ(result.getStars(), 3);  // full HP against "star_3" 90
    EXPECT_TRUE(s->getPlayer()->isInvincible());
    EXPECT_FALSE(s->getPlayer()->isTouchFollowing());
    // The layout's pass frame leads on to the result screen.
    frames(100);
    EXPECT_EQ(shown, 1);
    // A fail after the win changes nothing.
    s->showReviveDialog();
    s->onStageOver(s->getArena(), "stageFail");
    EXPECT_TRUE(result.getIsPass());
}

TEST_F(StageBattleTest, APassWithEnemiesAliveWaitsForTheLastOne)
{
    StageScene* s = fight(true);
    BaseElement* enemy = s->getArena()->createElement("enemies/enemy_scout", "this");
    ASSERT_NE(enemy, nullptr);
    enemy->setPosition(240, 600);
    frames(1);
    ASSERT_TRUE(s->getArena()->isEnemyAlive());
    s->getStage()->stagePass();
    frames(180);
    EXPECT_FALSE(s->isBattleOver());
    enemy->removeFromParent();
    frames(10 + 120);
    EXPECT_TRUE(s->isBattleOver());
    EXPECT_TRUE(stages_model.stageResult.getIsPass());
}

TEST_F(StageBattleTest, TheHpBarFollowsThePlayerAndThePanelItsShooting)
{
    StageScene* s = fight();
    auto* bar = dynamic_cast<engine::ui::LoadingBar*>(s->findWidgetByName("playerHpBar"));
    ASSERT_NE(bar, nullptr);
    s->getPlayer()->setHp(40);
    frames(1);
    EXPECT_EQ(bar->getPercent(), 40);
    engine::ui::Widget* panel = s->findWidgetByName("Panel_skill");
    ASSERT_TRUE(s->getPlayer()->isShooting());
    frames(31);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->getPositionX(), 0.0f);
    s->getPlayer()->stopShoot();
    frames(40);
    EXPECT_EQ(panel->getPositionX(), -panel->getContentSize().width - 50.0f);
}

TEST_F(StageBattleTest, TheScreensCommandsAndConditions)
{
    StageScene* s = fight(true);
    run(s, "setSkillPower", {"40"});
    EXPECT_EQ(s->getSkillPower(), 40.0f);
    run(s, "addSkillPower", {"2.5"});
    EXPECT_EQ(s->getSkillPower(), 42.5f);

    BaseElement::ConditionFunc quit = s->createConditionFunc("QuitEnable", {});
    ASSERT_TRUE(quit);
    EXPECT_TRUE(quit());
    run(s, "setQuitEnable", {"0"});
    EXPECT_FALSE(quit());
    BaseElement::ConditionFunc guide = s->createConditionFunc("GuideStage", {});
    ASSERT_TRUE(guide);
    EXPECT_FALSE(guide());

    // "setPauseEnable": grey and touchable while enabled, coloured and not when disabled.
    auto* pause = s->findWidgetByName("Button_pause");
    run(s, "setPauseEnable", {"0"});
    EXPECT_FALSE(pause->isTouchEnabled());
    run(s, "setPauseEnable", {"1"});
    EXPECT_TRUE(pause->isTouchEnabled());

    run(s, "pauseBattle");
    EXPECT_TRUE(s->isPaused());
    EXPECT_TRUE(arenaPaused(s));
    run(s, "resumeBattle");
    EXPECT_FALSE(s->isPaused());
    EXPECT_FALSE(arenaPaused(s));

    // "quitBattle" ends the battle as a fail with the quit flag.
    run(s, "quitBattle");
    EXPECT_TRUE(s->isBattleOver());
    EXPECT_TRUE(stages_model.stageResult.quitBattle);
    EXPECT_FALSE(stages_model.stageResult.getIsPass());
}

TEST_F(StageBattleTest, TheBackKeyAndTheBackgroundOpenThePauseFrame)
{
    StageScene* s = fight(true);
    EXPECT_TRUE(s->onKeyBackClicked());
    frames(2); // the pause frame starts, then runs
    EXPECT_TRUE(s->isPaused());
    EXPECT_TRUE(arenaPaused(s));
    // While paused, the back key is consumed and does nothing more.
    EXPECT_TRUE(s->onKeyBackClicked());
    s->sendEvent("ui_resume");
    frames(2);
    EXPECT_FALSE(s->isPaused());
    EXPECT_FALSE(arenaPaused(s));

    engine::NotificationCenter::getInstance()->postNotification("pauseGame");
    frames(2);
    EXPECT_TRUE(s->isPaused());
}

// The pause button opens the pack's pause dialog over a paused battle; the
// back key meanwhile changes nothing; its resume button resumes the battle
// and closes it.
TEST_F(StageBattleTest, ThePauseDialogResumesTheBattle)
{
    StageScene* s = fight(true);
    auto dialogs = [s]() {
        std::vector<BaseElement*> found;
        for (engine::Node* child : s->getChildren())
            if (auto* e = dynamic_cast<BaseElement*>(child))
                if (e->getCName() == "scenes2/stagePause") found.push_back(e);
        return found;
    };
    click(s, "Button_pause");
    frames(2);
    EXPECT_TRUE(s->isPaused());
    ASSERT_EQ(dialogs().size(), 1u);
    director()->getKeypadDispatcher()->dispatchBackClicked();
    frames(2);
    EXPECT_TRUE(s->isPaused());
    EXPECT_EQ(dialogs().size(), 1u);
    click(dialogs()[0], "btn_resume");
    frames(3);
    EXPECT_FALSE(s->isPaused());
    EXPECT_FALSE(arenaPaused(s));
    EXPECT_TRUE(dialogs().empty());
    EXPECT_FALSE(s->isBattleOver());

    // Its quit button is played through by tests/host/pilot_test.sh (pause).
}

TEST_F(StageBattleTest, WithoutRevivesLeftLosingThePlaneFailsAtOnce)
{
    StageScene* s = fight();
    s->showReviveDialog();
    EXPECT_TRUE(s->isBattleOver());
    EXPECT_FALSE(stages_model.stageResult.getIsPass());
    EXPECT_FALSE(stages_model.stageResult.quitBattle);
}

TEST_F(StageBattleTest, TheReviveOfferPausesTheBattleAndItsCancelFails)
{
    StageScene* s = fight(true);
    StageVarData& record = StagesVarData::getInstance()->getStage("stage1_1");
    record.reviveTimes = 2;
    record.nextReviveDiamond = 30;
    s->showReviveDialog();
    EXPECT_TRUE(s->isPaused());
    EXPECT_FALSE(s->isBattleOver());
    std::vector<BaseElement*> dialogs = inWorld("uic/confirmDialogTwo");
    ASSERT_EQ(dialogs.size(), 1u);
    auto* dialog = dynamic_cast<ConfirmDialog*>(dialogs[0]);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getMessage(), "是否花费30钻石复活？（本局还有2次复活机会）");
    frames(2);
    click(dialog, "btn_cancel");
    frames(30);
    EXPECT_FALSE(s->isPaused());
    EXPECT_TRUE(s->isBattleOver());
    EXPECT_FALSE(stages_model.stageResult.getIsPass());
    record.reviveTimes = 0;
    record.nextReviveDiamond = 0;
}

// A plain element standing for a boss (class type "BossPlane") in the arena.
BaseElement* bossIn(World* arena, ElementData* d)
{
    BaseElement* boss = ElementFactory::create(d, arena);
    boss->setClsType("BossPlane");
    boss->setPosition(240, 600);
    arena->addChild(boss);
    return boss;
}

TEST_F(StageBattleTest, AGuildBossStartsWithTheHpLeftAndItsDamageIsSettled)
{
    StageVarData& record = StagesVarData::getInstance()->getStage("stage1_1");
    record.bossHp = 600;
    record.bossTotalHp = 1000;
    sortie(StagesModel::STAGE_MODE_GILD, "stage1_1");
    StageScene* s = battle();
    ASSERT_NE(s->getArena(), nullptr);
    handPlayer(s);
    BaseElement* boss = bossIn(s->getArena(), data(R"({"hp": 50})"));
    EXPECT_EQ(boss->getMaxHp(), 1000.0f);
    EXPECT_EQ(boss->getHp(), 600.0f);
    boss->setHp(450);
    s->onStageFail(); // on time: a guild battle still counts as passed
    EXPECT_TRUE(stages_model.stageResult.getIsPass());
    EXPECT_EQ(stages_model.stageResult.bossDamage, 150.0f);
    record.bossHp = 0;
    record.bossTotalHp = 0;
    stages_model.stageResult.bossDamage = 0;
}

TEST_F(StageBattleTest, EachEndlessBossIsWorthOneHonourMoreThanTheLast)
{
    sortie(StagesModel::STAGE_MODE_ENDLESS, nullptr);
    StageScene* s = battle();
    ASSERT_NE(s->getArena(), nullptr);
    ElementData* d = data("{}");
    for (int i = 0; i < 3; ++i) {
        BaseElement* boss = bossIn(s->getArena(), d);
        boss->die();
        boss->removeFromParent();
    }
    BaseElement* alive = bossIn(s->getArena(), d);
    alive->removeFromParent(); // leaving alive is worth nothing
    EXPECT_EQ(s->getHonor(), 1 + 2 + 3);
}

} // namespace
