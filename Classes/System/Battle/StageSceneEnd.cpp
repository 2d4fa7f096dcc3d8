// The end of a battle on the battle screen: the stage's pass, the last enemy,
// the fail, and the settlement through the stage result model. A battle ends
// once: the first win, fail or quit closes a latch, drops the stage's end
// listeners and stops the timer; whatever arrives later does nothing.
#include "Base/Element/Actions/CallActions.h"
#include "Base/Element/Actions/SequenceActions.h"
#include "System/Battle/PlayerPlane.h"
#include "System/Battle/Stage.h"
#include "System/Battle/StageScene.h"
#include "System/Battle/World.h"
#include "System/Model/StageResultModel.h"
#include "System/Model/StagesModel.h"
#include "engine/platform/Log.h"

namespace {

// Delay from the last enemy's death (or the pass) to the win.
constexpr float kWinDelay = 2.0f;

// The hook sits in a function-local static, built on first use, so setting it does not depend on
// when other files' statics are initialised.
StageScene::ResultScreenHook& resultScreenHook()
{
    static StageScene::ResultScreenHook hook;
    return hook;
}

} // namespace

void StageScene::setResultScreenHook(const ResultScreenHook& hook)
{
    resultScreenHook() = hook;
}

void StageScene::showResult()
{
    if (resultScreenHook())
        resultScreenHook()(this);
    else
        engine::logDebug("StageScene: no result screen is installed; the result waits in stages_model");
}

// Serves the stage's listeners and also direct calls, such as showReviveDialog passing
// "stageFail". The event name alone picks the branch; the element is ignored.
void StageScene::onStageOver(BaseElement*, const std::string& event)
{
    BaseElement* stage = m_stageHandle.get();
    // The win is delayed by an action of the arena, so the wait belongs to the arena's own actions
    // and holdBattle stops it with the rest. Without an arena no win is scheduled.
    auto winLater = [this]() {
        if (!m_arena) return;
        engine::WeakRef<BaseElement> handle(this);
        m_arena->runAction(CCSequenceEx::create(CCDelayTimeEx::create(kWinDelay), CCCallElementFunc::create([handle]() {
                                                    if (auto* s = static_cast<StageScene*>(handle.get()))
                                                        s->onStageWin();
                                                })));
    };
    if (event == "stagePass") {
        // With the timer at 0, update() skips its countdown and can no longer fail a stage that
        // has been passed.
        m_timeLeft = 0;
        if (stage) stage->setEventListener("stagePass", BaseElement::EventCallback(), key());
        // A pass with enemies still alive waits for the last one: this method is registered again
        // for "no_enemy_alive", and that branch starts the delay.
        if (m_arena && m_arena->isEnemyAlive()) {
            if (stage)
                stage->setEventListener(
                    "no_enemy_alive", [this](BaseElement* e, const std::string& ev) { onStageOver(e, ev); }, key());
        } else {
            winLater();
        }
    } else if (event == "no_enemy_alive") {
        if (stage) stage->setEventListener("no_enemy_alive", BaseElement::EventCallback(), key());
        winLater();
    } else if (event == "stageFail") {
        if (stage) stage->setEventListener("stageFail", BaseElement::EventCallback(), key());
        onStageFail();
    }
}

bool StageScene::latchBattleEnd()
{
    // True goes to the first caller alone. A fail that lands during the two seconds before a
    // delayed win therefore stands, and onStageWin returns at once.
    if (m_battleOver) return false;
    m_battleOver = true;
    m_timeLeft = 0;
    if (BaseElement* stage = m_stageHandle.get())
        for (const char* event : {"stagePass", "no_enemy_alive", "stageFail"})
            stage->setEventListener(event, BaseElement::EventCallback(), key());
    return true;
}

void StageScene::onStageWin()
{
    if (!latchBattleEnd()) return;
    engine::logDebug("battle: won, score %d", m_arena ? m_arena->getScore() : 0);
    // The plane stays on screen during the pass frames, so its control and fire end here and it
    // can take no more harm.
    if (m_player) {
        m_player->stopTouch();
        m_player->stopShoot();
        m_player->setInvincible(true);
    }
    startWatch("frame_pass");
    // The settlement is done at once, while the frames still run; showResult comes later, when the
    // layout's end frames are over.
    settleAccounts(true);
}

void StageScene::onStageFail()
{
    if (!latchBattleEnd()) return;
    engine::logDebug("battle: lost, score %d", m_arena ? m_arena->getScore() : 0);
    startWatch(stages_model.getIsCurrStageMode(StagesModel::STAGE_MODE_ENDLESS) ? "frame_endless_done" : "frame_fail");
    settleAccounts(false);
}

void StageScene::settleAccounts(bool pass)
{
    // A quit from the script ends the battle too; a second settlement is refused.
    if (!m_battleOver)
        latchBattleEnd();
    else if (m_settled)
        return;
    // Win and fail arrive with the latch closed and this flag still false, so they pass; a quit
    // arrives with the latch open and closes it above. From here on each further call returns
    // early.
    m_settled = true;
    BattleSettlement battle;
    battle.pass = pass;
    battle.quitting = m_quitting;
    battle.stage = dynamic_cast<StageModel*>(getModel());
    if (m_arena) {
        battle.blueStones = m_arena->getBlueStones();
        battle.greenStones = m_arena->getGreenStones();
        battle.redStones = m_arena->getRedStones();
        battle.score = m_arena->getScore();
    }
    battle.hasPlayer = m_player != nullptr;
    if (m_player) {
        battle.playerHp = m_player->getHp();
        battle.playerMaxHp = m_player->getMaxHp();
    }
    battle.skillExp = m_skillExp;
    battle.honor = m_honor;
    battle.hasGuildBoss = m_guildBoss != nullptr;
    if (m_guildBoss) battle.guildBossHp = m_guildBoss->getHp();
    stages_model.stageResult.settle(battle);
    // Released after settle(), since the boss's remaining HP is read from it just above.
    if (m_guildBoss && (battle.pass || stages_model.getIsCurrStageMode(StagesModel::STAGE_MODE_GILD))) {
        m_guildBoss->release();
        m_guildBoss = nullptr;
    }
}

void StageScene::takeOverGuildBoss(BaseElement* element)
{
    // The first BossPlane is taken and later ones are ignored while it is held. The reference
    // keeps its HP readable for the settlement even after it has left the arena.
    if (m_guildBoss || element->getClsType() != "BossPlane") return;
    auto* stage = dynamic_cast<StageModel*>(getModel());
    if (!stage) return;
    m_guildBoss = element;
    element->retain();
    // Total and remaining HP come from the stage model and replace what the element was created
    // with.
    element->setHpRate(1.0f);
    element->setMaxHp(stage->getBossTotalHp());
    element->setHp(stage->getBossHp());
}
