// The battle screen's skills and their cool-down, the bomb, pausing and
// resuming the battle, the revive offer and the next life, the wave drops and
// the endless difficulty table.
#include "Base/Data/Tables/ConfigData.h"
#include "Base/Data/Tables/GameData.h"
#include "Base/App/Random.h"
#include "Base/App/SoundMgr.h"
#include "Base/App/Util.h"
#include "Base/Element/Actions/CallActions.h"
#include "Base/Element/Actions/SequenceActions.h"
#include "Base/Element/ElementFactory.h"
#include "System/Battle/PlayerPlane.h"
#include "System/Battle/Stage.h"
#include "System/Battle/StageScene.h"
#include "System/Battle/World.h"
#include "System/Model/PlaneModel.h"
#include "System/Model/PlanesModel.h"
#include "System/Model/StagesModel.h"
#include "System/UI/ConfirmDialog.h"
#include "System/UI/GuideCenter.h"
#include "System/UI/SkillIconElement.h"
#include "engine/2d/Layer.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/platform/Log.h"
#include "engine/ui/Widget.h"

namespace {

bool endless()
{
    return stages_model.getIsCurrStageMode(StagesModel::STAGE_MODE_ENDLESS);
}

// A call of `f(screen)` while the screen lives.
template <typename F>
CCCallElementFunc* callOn(StageScene* screen, F f)
{
    engine::WeakRef<BaseElement> handle(screen);
    return CCCallElementFunc::create([handle, f]() {
        if (auto* s = static_cast<StageScene*>(handle.get())) f(*s);
    });
}

} // namespace

// ---- skills ---------------------------------------------------------------------

const SkillData* StageScene::getCurrSkill() const
{
    // Searches the whole table by name and gives null when no row matches, which callers have to
    // expect.
    const auto& table = GameData::getInstance()->getSkillTable();
    for (size_t i = 0; i < table.count(); ++i)
        if (table.at(i)->name == m_currSkill) return table.at(i);
    return nullptr;
}

// All refusals come first, so a refused skill costs no power and starts no cool-down. After them
// follow the darkened backdrop, the freeze of the arena, the skill's watcher and the cool-down.
void StageScene::useSkill(const SkillData* skill)
{
    engine::ui::Widget* panel = m_ui.CPanel_skill();
    if (m_paused || m_skillUseDisable || GuideCenter::getInstance()->isGuideShow() || (panel && !panel->isEnabled()))
        return;
    BaseElement* cooldown = m_ui.Ccooldown_progress();
    // The visible cool-down element is itself the "cooling" state: it is shown at the end of this
    // method and hidden by skillCooldown.
    const bool cooling = cooldown && cooldown->isVisible();
    const bool inView = !panel || panel->getPositionX() >= 0;
    const bool alive = m_player && !m_player->isDead();
    if (!skill || cooling || !alive || !inView) {
        // Of these refusals, just the cool-down is explained to the player, with a tip raised by
        // half the plane's height.
        if (cooling && m_player && inView)
            if (BaseElement* tip = m_player->createElement("effects/skill_cd_tip", "world"))
                tip->setPositionY(tip->getPositionY() + m_player->getContentSize().height * 0.5f);
        return;
    }
    if (endless() && stages_model.endlessStage.sprinting) return;
    // A skill without a watcher name has nothing to run, so it is refused before power is spent.
    if (skill->skill_c_name.empty()) return;

    m_skillExp += skill->get_exp;
    SoundMgr::playFmodEffect("sfx/skill");
    if (m_backdrop) {
        // The last use ended faded out and hidden, so visibility and opacity are both restored.
        // Its actions are stopped before the new ones start, or an older fade could hide the
        // backdrop too early.
        m_backdrop->setVisible(true);
        m_backdrop->setOpacity(255);
        m_backdrop->setColor(engine::Color3B(0, 0, 0));
        m_backdrop->stopAllActions();
        m_backdrop->runAction(CCSequenceEx::create(CCDelayTimeEx::create(ConfigData::skill_black_time),
                                                   engine::FadeOut::create(ConfigData::skill_black_fadeout_time),
                                                   engine::Hide::create()));
    }
    const std::string watcher = skill->skill_c_name;
    // Runs on the UI layer because the sequence itself pauses the arena: a delay running there
    // would stop too and the arena would not wake up. holdBattle pauses the UI layer, so a pause
    // also halts this sequence.
    m_uiLayer->runAction(
        CCSequenceEx::create(callOn(this,
                                    [](StageScene& s) {
                                        // The flag tells holdBattle to leave the arena alone;
                                        // otherwise resuming from a pause in mid-freeze would wake
                                        // it early.
                                        s.m_arenaFrozen = true;
                                        if (s.m_arena) Util::pauseElement(s.m_arena);
                                    }),
                             CCDelayTimeEx::create(ConfigData::skill_freeze_time),
                             callOn(this,
                                    [](StageScene& s) {
                                        s.m_arenaFrozen = false;
                                        if (s.m_arena) Util::resumeElement(s.m_arena);
                                    }),
                             CCDelayTimeEx::create(ConfigData::skill_use_time), callOn(this, [watcher](StageScene& s) {
                                 // The watcher is looked up after both delays and added to the
                                 // arena, which by then runs again.
                                 WatcherData* data = ElementFactory::getWatcherDataByCName(watcher);
                                 if (data && s.m_arena)
                                     s.m_arena->addWatchByData(data);
                                 else
                                     engine::logError("StageScene: skill watcher \"%s\" not found", watcher.c_str());
                             })));
    // The plane's name is part of the element name: "plane2" gives "effects/skill_plane2_start".
    if (BaseElement* start =
            createElement("effects/skill_" + (m_currPlane ? m_currPlane->getName() : std::string()) + "_start", "this"))
        start->setPositionY(240);
    // The effect is a child of the screen while the plane's position is relative to the arena, so
    // the arena's offset is added. m_player is not null here, as the alive test above has passed.
    if (BaseElement* use = createElement("effects/use_skill", "this"))
        use->setPosition(m_player->getPosition() + (m_arena ? m_arena->getPosition() : engine::Vec2()));
    // A power of 250 less a cost of 200 leaves 50; the result is held at 0 or above.
    m_skillPower -= static_cast<float>(skill->skill_power);
    if (m_skillPower < 0) m_skillPower = 0;
    // Without the progress element there is no cool-down at all.
    if (cooldown) {
        cooldown->setVisible(true);
        m_cooldownElapsed = 0;
        schedule([this](float dt) { skillCooldown(dt); }, "skillCooldown");
    }
}

void StageScene::skillCooldown(float dt)
{
    // Time spent in a pause does not count towards the cool-down.
    if (m_paused) return;
    BaseElement* cooldown = m_ui.Ccooldown_progress();
    if (!cooldown) {
        unschedule("skillCooldown");
        return;
    }
    m_cooldownElapsed += dt;
    // The value runs down from full: with 10 seconds, a maximum of 100 and 4 seconds elapsed it is
    // 0.6 * 100 = 60. A cool-down time of 0 gives 0 and ends on the first call.
    const float v = ConfigData::skill_cd_time > 0
                        ? (1.0f - m_cooldownElapsed / ConfigData::skill_cd_time) * cooldown->getMaxHp()
                        : 0.0f;
    // The element's HP is kept at 0.01 or more, so it is not set to zero while it counts down.
    cooldown->setHp(v > 0 ? v : 0.01f);
    if (v <= 0.05f) {
        unschedule("skillCooldown");
        cooldown->setVisible(false);
    }
}

bool StageScene::useBomb()
{
    // One bomb at a time: m_bomb stays set until update() finds that the bomb has left the world.
    if (!m_bomb && m_player && !m_player->isDead() && m_arena) {
        m_bomb = m_arena->createElement("bomb/bomb_0", "this");
        if (m_bomb) {
            engine::logDebug("battle: bomb");
            // The extra reference keeps the pointer valid until update() has released it.
            m_bomb->retain();
            m_bomb->setPosition(m_arena->getContentSize().width * 0.5f, m_arena->getContentSize().height * 0.5f);
        }
    }
    return true;
}

// ---- pause and resume ---------------------------------------------------------------

void StageScene::pauseGame(engine::Ref*)
{
    // Starts the pause frames only; the sender is not used.
    if (!m_paused && !GuideCenter::getInstance()->isGuideShow()) startWatch("frame_pause");
}

void StageScene::pauseBattle()
{
    GuideCenter::getInstance()->pause();
    if (m_paused) return;
    // This flag stops update(), skillCooldown and useSkill; holdBattle then stops what runs on its
    // own actions.
    m_paused = true;
    holdBattle(true);
}

void StageScene::resumeBattle()
{
    if (!m_paused) return;
    GuideCenter::getInstance()->resume();
    m_paused = false;
    holdBattle(false);
}

void StageScene::holdBattle(bool hold)
{
    // A skill's freeze keeps the arena to itself.
    if (m_arena && !m_arenaFrozen) hold ? Util::pauseElement(m_arena) : Util::resumeElement(m_arena);
    // These end frames are watchers of the screen, which is not paused as a whole, so they are
    // held by name.
    for (const char* watcher : {"frame_pass", "frame_fail"}) hold ? pauseWatch(watcher) : resumeWatch(watcher);
    if (BaseElement* icon = m_ui.Cskill_icon()) hold ? icon->pause() : icon->resume();
    if (m_uiLayer) hold ? Util::pauseElement(m_uiLayer) : Util::resumeElement(m_uiLayer);
}

// ---- revive and the next life ----------------------------------------------------

void StageScene::showReviveDialog()
{
    if (m_battleOver) return; // the plane left with the battle already over
    engine::logDebug("battle: plane lost");
    // The next plane is created by an action of the screen and not inside this call, which comes
    // while the old plane is leaving.
    auto nextLife = [this]() { runAction(callOn(this, [](StageScene& s) { s.createPlayer(); })); };
    const int mode = stages_model.getCurrStageMode();
    if (mode == StagesModel::STAGE_MODE_ENDLESS || mode == StagesModel::STAGE_MODE_GHOST) {
        // Looks for a filled slot from the current one up to 2 and leaves the choice of plane to
        // createPlayer. With slot 1 empty and slot 2 filled there is still a next life.
        for (int slot = m_planeSlot; slot <= 2; ++slot)
            if (!planes_model.getSelectedPlanesForEndless(slot).empty()) {
                nextLife();
                return;
            }
        onStageOver(m_arena, "stageFail");
        return;
    }
    auto* stage = dynamic_cast<StageModel*>(getModel());
    // Without a stage model no revives remain, so the battle is lost. Past the test below, stage
    // is therefore not null.
    const int remain = stage ? stage->getRemainReviveTimes() : 0;
    if (remain <= 0) {
        onStageOver(m_arena, "stageFail");
        return;
    }
    const int price = stage->getNextReviveDiamond();
    // The battle is held while the dialog is open; accepting with a completed revive and declining
    // each resume it.
    pauseBattle();
    engine::WeakRef<BaseElement> handle(this);
    UIElement::confirm(
        Util::createString("是否花费%d钻石复活？（本局还有%d次复活机会）", price, remain),
        [handle, stage, price](ConfirmDialog* dialog) {
            // If the diamond check fails, nothing is revived and the battle stays held.
            if (!handle.get() || !UIElement::diamondCostCheck(price)) return;
            // The revive answers through a callback, by which time the dialog or the screen may be
            // gone, so each has its own weak handle. The dialog is closed even if the screen no
            // longer exists.
            engine::WeakRef<BaseElement> dialogHandle(dialog);
            stage->revive([handle, dialogHandle]() {
                auto* s = static_cast<StageScene*>(handle.get());
                if (auto* d = static_cast<ConfirmDialog*>(dialogHandle.get())) d->close();
                if (!s) return;
                s->resumeBattle();
                s->runAction(callOn(s, [](StageScene& scene) { scene.createPlayer(); }));
            });
        },
        [handle]() {
            auto* s = static_cast<StageScene*>(handle.get());
            if (!s) return;
            // Resumed before the fail, so that the fail frames do not start in a held battle.
            s->resumeBattle();
            s->onStageOver(s->getArena(), "stageFail");
        });
}

// ---- the endless table --------------------------------------------------------------

void StageScene::updateEndlessData()
{
    const auto& table = GameData::getInstance()->getEndlessTable();
    if (m_endlessDataIdx < 0 || m_endlessDataIdx >= static_cast<int>(table.count()) || !m_arena) return;
    const EndlessData* row = table.at(m_endlessDataIdx);
    float f = 1.0f;
    // A plane stronger than the row's enemy power weakens the enemies: power 1000 against a force
    // of 2000 gives 1000 / 2400, about 0.42. At a force of 1000 or less the factor stays 1.
    if (m_currPlane && static_cast<float>(m_currPlane->getTotalForce()) > row->enemy_power)
        f = row->enemy_power / (static_cast<float>(m_currPlane->getTotalForce()) * 1.2f);
    m_arena->tagAttackRateTo(1, f * row->attack_add1);
    m_arena->tagAttackRateTo(2, f * row->attack_add2);
    m_arena->tagAttackRateTo(3, f * row->attack_add3);
    for (int tag = 1; tag <= 3; ++tag) m_arena->tagHpRateTo(tag, f * row->blood_add);
    m_arena->contactGroupAttackRateTo(6, f * row->attack_add1);
    stages_model.endlessStage.setEndlessData(row);
    // The plain blood_add, without the factor f, becomes the score multiplier. It must be set
    // before updateScoreRate reads it.
    m_stageHpRate = row->blood_add;
    updateScoreRate();
}

void StageScene::onEndlessStageAdded(BaseElement* stage)
{
    m_stage = dynamic_cast<Stage*>(stage);
    // Pointer and handle change together; code that may run after the stage's death goes through
    // the handle.
    m_stageHandle = engine::WeakRef<BaseElement>(stage);
    const int rows = static_cast<int>(GameData::getInstance()->getEndlessTable().count());
    ++m_endlessDataIdx;
    // With 10 rows, an index that reaches 10 goes back to 7, so rows 7, 8 and 9 repeat. A table of
    // fewer than three rows restarts at 0.
    if (m_endlessDataIdx == rows) m_endlessDataIdx = std::max(0, m_endlessDataIdx - 3);
    updateEndlessData();
    SoundMgr::playFmodMusic("BMG/BGM_game_02");
}

// ---- wave drops -----------------------------------------------------------------------

void StageScene::dropWaveItems(int wave, BaseElement* element)
{
    // The first drop call of a new wave starts the count again.
    if (wave != m_dropWave) {
        m_dropWave = wave;
        m_dropsThisWave = 0;
    }
    std::string level;
    if (endless()) {
        const auto& table = GameData::getInstance()->getEndlessTable();
        if (m_endlessDataIdx < 0 || m_endlessDataIdx >= static_cast<int>(table.count())) return;
        // Endless drops are looked up by the name of the difficulty row, other modes by the
        // stage's name, in both cases together with the wave.
        level = table.at(m_endlessDataIdx)->name;
    } else if (StageModel* stage = stages_model.getCurrStageModel()) {
        level = stage->getName();
    }
    const Level_ItemData* row = GameData::getInstance()->getLevel_ItemDataByName(level, m_dropWave);
    // The row's time is the number of rolls a wave may make.
    if (!row || m_dropsThisWave >= row->time) return;
    ++m_dropsThisWave;
    // The three chances are percentages laid end to end. With 10, 20 and 30, rolls 0-9 give the
    // weapon, 10-29 the HP bottle, 30-59 rage, and 60-99 nothing.
    const long r = Random::next() % 100;
    const char* loot = nullptr;
    if (r < row->weaponmax)
        loot = "loot/weapon_max";
    else if (r < row->weaponmax + row->blood)
        loot = "loot/hpbottle";
    else if (r < row->weaponmax + row->blood + row->power)
        loot = "loot/rage";
    m_dropScript = Exp();
    if (!loot || !element) return; // a roll without a drop still counts
    m_dropScript.parse(Util::createString("createInWorld(0,[%s],ratioGroup,[],[1],explodeC)", loot));
    // The drop script runs as an action of the element passed in, not of the screen.
    if (engine::Action* action = createActionFromExp(m_dropScript)) element->runAction(action);
}

void StageScene::quitBattle()
{
    // Settles as not passed and starts no end frames. settleAccounts closes the latch itself, so a
    // later win or fail does nothing, and a quit after the settlement has no effect.
    settleAccounts(false);
}
