// The battle screen's per-frame update (HP bar, skill panel slide, score
// count-up, stage timer, wave label, skill power and bar), the enemy kills
// that feed the skill power, its script commands and conditions, clicks and
// the back key.
#include "Base/Data/Tables/GameData.h"
#include "Base/App/Util.h"
#include "Base/Element/Actions/SequenceActions.h"
#include "Base/Element/Actions/TextActions.h"
#include "Base/Element/CommandArgs.h"
#include "Base/Data/ElementData.h"
#include "System/Battle/PlayerPlane.h"
#include "System/Battle/Stage.h"
#include "System/Battle/StageScene.h"
#include "System/Battle/World.h"
#include "System/Model/PlaneModel.h"
#include "System/Model/PlaneSkillModels.h"
#include "System/Model/PlanesModel.h"
#include "System/Model/StagesModel.h"
#include "System/Model/StagesVarData.h"
#include "System/UI/GuideCenter.h"
#include "System/UI/SkillIconElement.h"
#include "engine/2d/Layer.h"
#include "engine/actions/ActionInterval.h"
#include "engine/platform/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"

namespace {

// Time taken off the stage timer per update, whatever the frame time.
constexpr float kTimerStep = 1.0f / 60.0f;
// Height of a full skill progress node.
constexpr float kSkillBarHeight = 260.0f;

} // namespace

// ---- per frame ------------------------------------------------------------------

void StageScene::update(float dt)
{
    UIElement::update(dt);
    // Without a player, in a pause or while a guide shows, everything below stands still: timer,
    // score, skill power and panel.
    if (!m_player || m_paused || GuideCenter::getInstance()->isGuideShow()) return;
    updatePlayerHp();
    // useBomb retained the bomb, so it can still be asked here after leaving the world. Clearing
    // the pointer is what allows the next bomb.
    if (m_bomb && !m_bomb->isInWorld()) {
        m_bomb->release();
        m_bomb = nullptr;
    }
    if (m_arena) {
        const int score = m_arena->getScore();
        if (score != m_shownScore) {
            engine::ui::Text* label = m_ui.CLabel_score();
            // The first score is stored without a count-up, because m_shownScore starts at -1.
            // Later, a change from 100 to 150 stops a running count and counts from 100 to 150 in
            // 0.2 seconds.
            if (m_shownScore >= 0 && label) {
                label->stopAllActions();
                label->runAction(CCNumInc::create(0.2f, m_shownScore, score));
            }
            m_shownScore = score;
        }
    }
    if (m_timeLeft > 0) {
        // The step is fixed, so 60 seconds on the timer last 3600 updates.
        m_timeLeft -= kTimerStep;
        int n = static_cast<int>(m_timeLeft);
        // The cast cuts the fraction off: 1.5 still shows 1, while 0.98 becomes 0 and ends the
        // battle. The label is then written once more with 0.
        if (n <= 0) {
            m_timeLeft = 0;
            n = 0;
            onStageFail();
        }
        if (engine::ui::Text* time = m_ui.CLabel_time()) {
            time->setString(Util::secsToMinSecsStr(n));
            if (n <= 30) time->setColor(engine::Color3B(255, 0, 0));
        }
    }
    // Only a WaveStage has a wave count; with another kind of stage the label keeps its text.
    if (m_showWave && m_waveLabel && m_arena)
        if (auto* stage = dynamic_cast<WaveStage*>(m_arena->getLastStage()))
            UIElement::setWidgetText(m_waveLabel, Util::createString("波次：%d", stage->getWaves()));
    if (m_player && !m_player->isDead() && m_currPlane) {
        // Recovery over time passes 3 and the fixed step, while onEnemyKilled passes 1 and the
        // enemy's own amount. Both store the returned value as the new power.
        m_skillPower = m_currPlane->getSkillPowerRecover(m_skillPower, 3, kTimerStep, m_player->getSkillPowerFactor());
        // The pending rage comes after the recovery's own cap.
        m_skillPower += m_player->getPendingRage();
        // Cleared right after it is added, so the same rage is not counted again in the next
        // update.
        m_player->setPendingRage(0);
    }
    // Comes last, so the panel and bar show the power gained in this same update.
    updateSkillUi();
}

void StageScene::updatePlayerHp()
{
    if (!m_player) return;
    // m_shownHp starts at -1, so the first update fills the bar even at unchanged HP.
    if (m_player->getHp() != m_shownHp) {
        m_shownHp = m_player->isDead() ? 0.0f : m_player->getHp();
        const float max = m_player->getMaxHp();
        // With 450 of 600 HP the bar gets 450 * 100 / 600 = 75 percent. A maximum of 0 gives an
        // empty bar instead of a division by zero.
        if (engine::ui::LoadingBar* bar = m_ui.CProgressBar_hp())
            bar->setPercent(max > 0 ? static_cast<int>(m_shownHp * 100.0f / max) : 0);
        if (m_player->isDead()) GuideCenter::getInstance()->pause();
    }
    const bool shooting = m_player->isShooting();
    // The panel is moved only when shooting starts or stops; otherwise each update would restart
    // the slide.
    if (shooting != m_skillPanelShown) {
        m_skillPanelShown = shooting;
        if (engine::ui::Widget* panel = m_ui.CPanel_skill()) {
            panel->stopAllActions();
            panel->setVisible(true);
            // Out of view means 50 beyond the panel's own width: a width of 200 gives x = -250.
            // useSkill refuses while x is below 0, so a skill can be used only after the
            // half-second slide has ended.
            const float x = shooting ? 0.0f : -panel->getContentSize().width - 50.0f;
            panel->runAction(engine::MoveTo::create(0.5f, engine::Vec2(x, panel->getPositionY())));
        }
    }
}

// Picks the ready skill from the power, then updates icon, effects and progress nodes when that
// choice changes. The bar height at the end is set on every call.
void StageScene::updateSkillUi()
{
    const bool guide = isGuideStage();
    std::string ready;
    int readyIdx = -1;
    for (size_t i = 0; i < m_skillCosts.size(); ++i) {
        PlaneActiveSkillModel* skill = m_currPlane ? m_currPlane->getActiveSkill(static_cast<int>(i)) : nullptr;
        // In a guide stage the lock is ignored; a skill without a name stays closed in both cases.
        const bool open = skill && !skill->getName().empty() && (guide || !skill->getIsLocked());
        const bool usable = open && m_skillPower >= static_cast<float>(m_skillCosts[i]);
        if (i < m_indicators.size() && m_indicators[i])
            m_indicators[i]->setBrightStyle(usable ? engine::ui::BrightStyle::Highlight
                                                   : engine::ui::BrightStyle::Normal);
        // A later usable skill overwrites an earlier one, so the highest index wins. With costs
        // 100, 200, 300 and a power of 250, indexes 0 and 1 light up and index 1 becomes the ready
        // skill. m_skillNames must have an entry for each cost.
        if (usable) {
            ready = m_skillNames[i];
            readyIdx = static_cast<int>(i);
        }
    }
    // The rest is done on a change only, as it starts watchers and creates elements that must not
    // restart in every update.
    if (ready != m_currSkill) {
        m_currSkill = ready;
        const bool none = readyIdx < 0;
        // With nothing ready the first skill's icon is shown grey, and the touch on the icon is
        // switched off below.
        showSkillIcon(none ? (m_skillNames.empty() ? std::string() : m_skillNames.front()) : ready, none);
        if (engine::ui::Widget* icon = m_ui.Cpanel_skill_icon()) icon->setTouchEnabled(!none);
        BaseElement* skillIcon = m_ui.Cskill_icon();
        if (none) {
            if (skillIcon) skillIcon->startWatch("frame_stop_effect");
            if (BaseElement* effect = m_activeSkillEffect.get()) effect->removeFromParent();
            // The empty handle makes the next ready skill create a fresh effect.
            m_activeSkillEffect = engine::WeakRef<BaseElement>();
            for (auto& e : m_skillEffects)
                if (BaseElement* effect = e.get()) effect->setVisible(false);
            // Progress node 0 stands for "nothing ready"; the node of skill i is i + 1, as the
            // other branch shows.
            for (size_t j = 0; j < m_skillProgress.size(); ++j)
                if (m_skillProgress[j]) m_skillProgress[j]->setVisible(j == 0);
        } else {
            if (skillIcon) skillIcon->startWatch("frame_effect");
            // A change from one ready skill to another keeps the living effect and just switches
            // its frames.
            if (!m_activeSkillEffect.get())
                m_activeSkillEffect =
                    engine::WeakRef<BaseElement>(createElement("effects/active_skill2", m_ui.widget("Panel_effect")));
            // Frame names count from 1: index 0 starts "frame_effect1".
            if (BaseElement* effect = m_activeSkillEffect.get())
                effect->startWatch(Util::createString("frame_effect%d", readyIdx + 1));
            for (size_t j = 0; j < m_skillEffects.size(); ++j)
                if (BaseElement* effect = m_skillEffects[j].get()) effect->setVisible(static_cast<int>(j) == readyIdx);
            for (size_t j = 0; j < m_skillProgress.size(); ++j)
                if (m_skillProgress[j]) m_skillProgress[j]->setVisible(static_cast<int>(j) == readyIdx + 1);
            // The tip appears on each change to a ready skill, also when the power falls from a
            // dearer skill to a cheaper one.
            if (BaseElement* tip = createElement("effects/skill_ready", "this"))
                if (BaseElement* text = tip->findElementByIName("skill_ready_text")) {
                    // getCurrSkill searches for m_currSkill, which therefore has to be set before
                    // this point.
                    const SkillData* row = getCurrSkill();
                    UIElement::setWidgetText(text->findWidgetByName("Label_txt"),
                                             (row ? row->display_name : std::string()) + " READY");
                }
        }
    }
    const float max = m_currPlane ? m_currPlane->getSkillPowerMax() : 0.0f;
    // A power of 150 out of 300 puts the node at 0.5 * 260 = 130. The loop runs after the
    // visibility switch, so a node that has just appeared is placed in the same call.
    for (engine::Node* node : m_skillProgress)
        if (node && node->isVisible()) node->setPositionY(max > 0 ? m_skillPower / max * kSkillBarHeight : 0.0f);
}

void StageScene::updateScoreRate()
{
    if (!m_currPlane || !m_arena) return;
    // An add rate of 20 gives 1.2. An endless bonus of 0.5 is added to it, making 1.7, and the
    // stage factor multiplies the sum: at 2.0 the arena gets 3.4.
    float rate = m_currPlane->getScoreAddRate(true) / 100.0f + 1.0f;
    if (stages_model.getIsCurrStageMode(StagesModel::STAGE_MODE_ENDLESS)) rate += stages_model.endlessStage.scoreRate;
    m_arena->setScoreRate(rate * m_stageHpRate);
}

// Counts elements of contact group 2 and ignores the others. An element without data gives a
// recovery of 0, but the living player still gets its "enemy_killed" event.
void StageScene::onEnemyKilled(BaseElement* element)
{
    if (element->getContactGroup() != 2) return;
    if (m_currPlane && m_player) {
        const float recover = element->getData() ? element->getData()->power_recover : 0.0f;
        m_skillPower = m_currPlane->getSkillPowerRecover(m_skillPower, 1, recover, m_player->getSkillPowerFactor());
    }
    if (m_player && !m_player->isDead()) m_player->sendEvent("enemy_killed");
}

// ---- clicks and the back key ------------------------------------------------------

void StageScene::onClicked(const std::string& widgetName)
{
    // getCurrSkill may return null when nothing is ready; useSkill handles that itself.
    if (widgetName == "panel_skill_icon")
        useSkill(getCurrSkill());
    else if (widgetName == "Button_pause")
        startWatch("frame_pause");
}

bool StageScene::onKeyBackClicked()
{
    engine::ui::Button* pause = m_ui.CButton_pause();
    // A pause button switched off by setPauseEnable blocks the back key as well, since its touch
    // flag is tested here.
    if (pause && pause->isTouchEnabled() && !m_paused && !GuideCenter::getInstance()->isGuideShow())
        startWatch("frame_pause");
    // The result is true whether or not a pause was started.
    return true;
}

// ---- script commands and conditions ---------------------------------------------

namespace {

using SceneCommands = ScriptTable<StageScene, engine::Action*>;
using SceneConditions = ScriptTable<StageScene, BaseElement::ConditionFunc>;
using commands::argF;
using commands::argFlag;
using commands::argS;
using commands::Named;
using commands::Params;

// Wraps a function on the screen as an action. The cast back to StageScene holds because the bound
// element is the screen passed in as self.
template <typename F>
engine::Action* bindScene(StageScene& self, F f)
{
    return commands::bindCall(self, [f](BaseElement& e) { f(static_cast<StageScene&>(e)); });
}

// The method is a template argument, so each use yields a plain function with the signature the
// command table needs, such as call<&StageScene::pauseBattle>.
template <void (StageScene::*M)()>
engine::Action* call(StageScene& self, const Params&, const Named&)
{
    return bindScene(self, [](StageScene& s) { (s.*M)(); });
}

engine::Action* guideCall(StageScene& self, int paragraph, bool whole)
{
    return bindScene(self, [paragraph, whole](StageScene& s) {
        // The guide centre keeps the stop callback and may call it after the screen has gone, so
        // the callback holds a weak handle.
        engine::WeakRef<BaseElement> handle(&s);
        auto stop = [handle]() {
            if (BaseElement* e = handle.get()) e->sendEvent("ui_guide_stop");
        };
        if (whole)
            GuideCenter::getInstance()->showGuide(stop);
        else
            GuideCenter::getInstance()->startParagraph(paragraph, stop);
    });
}

engine::Action* showGuide(StageScene& self, const Params&, const Named&)
{
    // The paragraph number is not read when the whole guide is asked for.
    return guideCall(self, 0, true);
}

engine::Action* startGuide(StageScene& self, const Params& p, const Named&)
{
    return guideCall(self, commands::argI(p, 0, 0), false);
}

engine::Action* setPauseEnable(StageScene& self, const Params& p, const Named&)
{
    // Parameters are read when the action is built and captured by value; the widget is looked up
    // when the action runs. The other commands follow the same pattern.
    const bool on = argFlag(p, 0, 1);
    return bindScene(self, [on](StageScene& s) {
        engine::ui::Widget* button = s.findWidgetByName("Button_pause");
        if (!button) return;
        button->setTouchEnabled(on);
        if (on)
            Util::setGrayScaleCascade(button, false);
        else
            Util::setShaderCascade(button, "ShaderPositionTextureColor");
    });
}

engine::Action* setQuitEnable(StageScene& self, const Params& p, const Named&)
{
    const bool on = argFlag(p, 0, 1);
    // This flag feeds the QuitEnable condition. quitBattle does not test it, so the scripts have
    // to ask first.
    return bindScene(self, [on](StageScene& s) { s.setQuitEnable(on); });
}

engine::Action* setSkillUseEnable(StageScene& self, const Params& p, const Named&)
{
    const bool on = argFlag(p, 0, 1);
    // Stored inverted in m_skillUseDisable, which useSkill tests. It covers the icon click and the
    // double click alike.
    return bindScene(self, [on](StageScene& s) { s.setSkillUseEnable(on); });
}

engine::Action* setDemoPlayerPlane(StageScene& self, const Params& p, const Named&)
{
    const std::string iname = argS(p, 0), plane = argS(p, 1);
    return bindScene(self, [iname, plane](StageScene& s) { s.setDemoPlayerPlane(iname, plane); });
}

engine::Action* setSkillEnable(StageScene& self, const Params& p, const Named&)
{
    const bool on = argFlag(p, 0, 1);
    return bindScene(self, [on](StageScene& s) {
        // Disables the whole panel widget; useSkill also refuses while the panel is disabled.
        if (engine::ui::Widget* panel = s.findWidgetByName("Panel_skill")) panel->setEnabled(on);
    });
}

engine::Action* setTouchEnable(StageScene& self, const Params& p, const Named&)
{
    const bool on = argFlag(p, 0, 1);
    return bindScene(self, [on](StageScene& s) {
        // The search starts at the screen's parent, so this reaches the world around the screen
        // and not the arena inside it.
        if (World* root = World::findWorld(s.getParent())) root->setTouchEnable(on);
    });
}

engine::Action* setSkillPower(StageScene& self, const Params& p, const Named&)
{
    const float value = argF(p, 0, 0.0f);
    // Writes the power directly; the next updateSkillUi chooses the ready skill from the new
    // value.
    return bindScene(self, [value](StageScene& s) { s.setSkillPower(value); });
}

engine::Action* addSkillPower(StageScene& self, const Params& p, const Named&)
{
    const float value = argF(p, 0, 0.0f);
    return bindScene(self, [value](StageScene& s) { s.setSkillPower(s.getSkillPower() + value); });
}

engine::Action* playerStartMoveOut(StageScene& self, const Params& p, const Named&)
{
    const float duration = argF(p, 0, 1.0f);
    return bindScene(self, [duration](StageScene& s) {
        PlayerPlane* player = s.getPlayer();
        World* arena = s.getArena();
        if (!player || !arena) return;
        // The target lies above the arena's top edge: an arena of 960 and a plane of 80 give 960 +
        // 80 + 100 = 1140. The x position is kept.
        const float y = arena->getContentSize().height + player->getContentSize().height + 100.0f;
        player->runAction(engine::MoveTo::create(duration, engine::Vec2(player->getPositionX(), y)));
    });
}

engine::Action* fadeOutBlacklayer(StageScene& self, const Params& p, const Named&)
{
    const float duration = argF(p, 0, 0.0f);
    return bindScene(self, [duration](StageScene& s) {
        // The action runs on the screen and is aimed at the backdrop.
        if (s.getBackdrop())
            s.runAction(CCTargetedActionEx::create(s.getBackdrop(), engine::FadeOut::create(duration)));
    });
}

engine::Action* finishGuideStage(StageScene& self, const Params&, const Named&)
{
    return bindScene(self, [](StageScene&) {
        StageModel* stage = stages_model.getCurrStageModel();
        // Applies to a normal-mode stage of type 3 and does nothing elsewhere. The stage is
        // fetched when the action runs, not when it is built.
        if (!stages_model.getIsCurrStageMode(StagesModel::STAGE_MODE_NORMAL) || !stage || stage->getType() != 3) return;
        // The change to the main menu waits in the callback, so it follows the recording of the
        // pass.
        StagesVarData::getInstance()->passStage(stage->getName(), "plane2", 3, 0, 0, 0, "",
                                                []() { BaseElement::replaceScene("scenes/mainMenu"); });
    });
}

engine::Action* quitByScript(StageScene& self, const Params&, const Named&)
{
    return bindScene(self, [](StageScene& s) {
        // Has to come before quitBattle, which settles at once and copies this flag into the
        // settlement.
        s.setQuitting();
        s.quitBattle();
    });
}

BaseElement::ConditionFunc guideOn(StageScene&, const Params&, const Named&)
{
    // Asked anew at each test, unlike GuideStage, whose answer is fixed when the condition is
    // built.
    return []() { return GuideCenter::getInstance()->isGuideOn(); };
}

BaseElement::ConditionFunc quitEnable(StageScene& self, const Params&, const Named&)
{
    engine::WeakRef<BaseElement> handle(&self);
    return [handle]() {
        auto* s = static_cast<StageScene*>(handle.get());
        // Once the screen is gone the condition is false.
        return s && s->isQuitEnabled();
    };
}

BaseElement::ConditionFunc guideStage(StageScene& self, const Params&, const Named&)
{
    const bool guide = self.isGuideStage(); // taken once, when the test is made
    return [guide]() { return guide; };
}

} // namespace

const ScriptTable<StageScene, engine::Action*>& stageSceneCommands()
{
    static const SceneCommands table{
        {"showGuide", 0, showGuide},
        {"startGuide", 0, startGuide},
        {"setPauseEnable", 0, setPauseEnable},
        {"setQuitEnable", 0, setQuitEnable},
        {"setSkillEnable", 0, setSkillEnable},
        {"setTouchEnable", 0, setTouchEnable},
        {"setSkillUseEnable", 0, setSkillUseEnable},
        {"setSkillPower", 0, setSkillPower},
        {"addSkillPower", 0, addSkillPower},
        {"pauseBattle", 0, call<&StageScene::pauseBattle>},
        {"resumeBattle", 0, call<&StageScene::resumeBattle>},
        {"quitBattle", 0, quitByScript},
        {"playerStartMoveOut", 0, playerStartMoveOut},
        {"setDemoPlayerPlane", 0, setDemoPlayerPlane},
        {"finishGuideStage", 0, finishGuideStage},
        {"fadeOutBlacklayer", 0, fadeOutBlacklayer},
    };
    return table;
}

const ScriptTable<StageScene, BaseElement::ConditionFunc>& stageSceneConditions()
{
    static const SceneConditions table{
        {"GuideOn", 0, guideOn},
        {"QuitEnable", 0, quitEnable},
        {"GuideStage", 0, guideStage},
    };
    return table;
}

engine::Action* StageScene::createAction(const std::string& command, const std::vector<Param>& params,
                                         const std::vector<InitParam>& initParams)
{
    engine::Action* action = nullptr;
    // The screen's own table is searched first, so a name listed there wins over the same name in
    // UIElement; unknown names are passed on.
    if (stageSceneCommands().build(command, *this, params, initParams, action)) return action;
    return UIElement::createAction(command, params, initParams);
}

BaseElement::ConditionFunc StageScene::createConditionFunc(const std::string& name, const std::vector<Param>& params)
{
    ConditionFunc test;
    if (stageSceneConditions().build(name, *this, params, std::vector<InitParam>(), test)) return test;
    return BaseElement::createConditionFunc(name, params);
}

void StageScene::setDemoPlayerPlane(const std::string& iname, const std::string& plane)
{
    // -1 marks that there was no earlier plane. Otherwise its HP is carried over to the demo plane
    // if it was above 0.
    float oldHp = -1.0f;
    if (m_player) {
        oldHp = m_player->getHp();
        // Gives up the screen's reference only; the old plane is not removed from the arena here.
        m_player->release();
        m_player = nullptr;
    }
    // If the name is not found or is no PlayerPlane, m_player stays null and update() does nothing
    // beyond the base class.
    if (m_arena) m_player = dynamic_cast<PlayerPlane*>(m_arena->findElementByIName(iname));
    if (m_player) {
        m_player->retain();
        if (oldHp > 0) m_player->setHp(oldHp);
        m_player->setIName("player");
    }
    // The plane model changes even when no element was found, and the skill UI is then set up
    // again for it.
    m_currPlane = planes_model.getPlane(plane);
    initSkillUi();
}
