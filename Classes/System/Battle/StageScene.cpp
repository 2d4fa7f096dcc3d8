// The battle screen: construction, the arena and the stage of the sortie's
// mode, the player's plane of each life with its stats and wingmen, the skill
// bar, and the hooks of entering and leaving the running scene.
#include "System/Battle/StageScene.h"

#include <cmath>

#include "Base/Data/Tables/ConfigData.h"
#include "Base/Data/Tables/GameData.h"
#include "Base/App/SoundMgr.h"
#include "Base/App/UserData.h"
#include "Base/App/Util.h"
#include "Base/App/VisibleRect.h"
#include "Base/Element/Actions/CallActions.h"
#include "Base/Element/Actions/SequenceActions.h"
#include "Base/Element/Kinds/ProgressElement.h"
#include "Base/Element/LuaCallerElement.h"
#include "System/Battle/PlayerPlane.h"
#include "System/Battle/Stage.h"
#include "System/Battle/World.h"
#include "System/Model/PlaneModel.h"
#include "System/Model/PlaneSkillModels.h"
#include "System/Model/PlanesModel.h"
#include "System/Model/StagesModel.h"
#include "System/UI/GuideCenter.h"
#include "System/UI/SkillIconElement.h"
#include "engine/2d/Layer.h"
#include "engine/2d/RenderTexture.h"
#include "engine/2d/Sprite.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/MakeAutoreleased.h"
#include "engine/base/NotificationCenter.h"
#include "engine/platform/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"

namespace {

bool endless()
{
    return stages_model.getIsCurrStageMode(StagesModel::STAGE_MODE_ENDLESS);
}

// The two modes in which getCurrPlane takes its planes from the selected slots instead of the one
// current plane.
bool endlessOrGhost()
{
    return endless() || stages_model.getIsCurrStageMode(StagesModel::STAGE_MODE_GHOST);
}

} // namespace

// ---- skill icon ------------------------------------------------------------------

void StageScene::showSkillIcon(const std::string& skill, bool grey)
{
    if (SkillIconElement* icon = m_ui.Cskill_icon()) {
        icon->setSkillName(skill);
        icon->setGreyScale(grey, false);
    }
}

// ---- widget accessors ------------------------------------------------------

engine::ui::Text* StageScene::UIWrapper::CLabel_score()
{
    return widgetAs<engine::ui::Text>("Label_score");
}
engine::ui::Text* StageScene::UIWrapper::CLabel_time()
{
    return widgetAs<engine::ui::Text>("Label_time");
}
engine::ui::LoadingBar* StageScene::UIWrapper::CProgressBar_hp()
{
    return widgetAs<engine::ui::LoadingBar>("ProgressBar_hp");
}
engine::ui::Button* StageScene::UIWrapper::CButton_pause()
{
    return widgetAs<engine::ui::Button>("Button_pause");
}
engine::ui::Widget* StageScene::UIWrapper::CPanel_skill()
{
    return widget("Panel_skill");
}
engine::ui::Widget* StageScene::UIWrapper::Cpanel_skill_icon()
{
    return widget("panel_skill_icon");
}
SkillIconElement* StageScene::UIWrapper::Cskill_icon()
{
    // The cast gives null when the layout has no such element or it is of another kind, so callers
    // test the result.
    return dynamic_cast<SkillIconElement*>(element("skill_icon"));
}
BaseElement* StageScene::UIWrapper::Ccooldown_progress()
{
    // Returned as a BaseElement, but the cast has already made sure it is a ProgressElement or
    // null. initCoolDownProgress relies on that for its static_cast.
    return dynamic_cast<ProgressElement*>(element("cooldown_progress"));
}

// ---- construction -------------------------------------------------------------

StageScene* StageScene::create()
{
    // Handed out autoreleased: whoever creates the screen has to add it to a parent or retain it
    // to keep it.
    return engine::autoreleased(new StageScene());
}

StageScene::StageScene() : m_ui(this), m_showWave(ConfigData::dbg_show_stage_wave) {}

StageScene::~StageScene()
{
    // Covers the references still held at the end. onExit has usually given up the player by then,
    // but the bomb and the guild boss are released here.
    releaseHeld();
}

// Gives back the references this screen holds. Each pointer is set to null after its release, so a
// second call, or one after onExit, does nothing twice.
void StageScene::releaseHeld()
{
    if (m_player) {
        // The listener captures this screen as a bare pointer. It has to go before the release,
        // because the plane may outlive the screen and would then call into freed memory.
        m_player->setOnRemoveListener(nullptr, key());
        m_player->release();
        m_player = nullptr;
    }
    if (m_bomb) {
        m_bomb->release();
        m_bomb = nullptr;
    }
    if (m_guildBoss) {
        m_guildBoss->release();
        m_guildBoss = nullptr;
    }
}

void StageScene::initElement(const ElementData* data)
{
    // The base class goes first, since the lines below look up widgets of the layout it sets up.
    UIElement::initElement(data);
    setEventListener(
        "show_result", [this](BaseElement*, const std::string&) { showResult(); }, key());
    if (engine::ui::Text* score = m_ui.CLabel_score()) score->setString("0");
    if (engine::ui::LoadingBar* hp = m_ui.CProgressBar_hp()) {
        hp->setPercent(100);
        hp->setName("playerHpBar"); // the guide's name for it
    }
    if (engine::ui::Widget* panel = m_ui.CPanel_skill()) panel->setVisible(false);
    // A name that is missing or not a button is stored as null instead of being skipped, so that
    // the position in the list still matches the number in the name.
    for (const char* name : {"indi_1", "indi_2", "indi_3"})
        m_indicators.push_back(dynamic_cast<engine::ui::Button*>(m_ui.widget(name)));
    // Index 0 is the widget "progress_skill_0" and 1 to 3 are the elements of the skill slots.
    // initSkillUi therefore reaches the bar of slot i at i + 1.
    m_skillProgress.push_back(m_ui.widget("progress_skill_0"));
    for (const char* name : {"progress_skill_1", "progress_skill_2", "progress_skill_3"})
        m_skillProgress.push_back(m_ui.element(name));
    if (engine::ui::Widget* icon = m_ui.Cpanel_skill_icon()) icon->setTouchEnabled(false);
    if (endless()) {
        if (engine::ui::Text* time = m_ui.CLabel_time()) time->setVisible(false);
        // Percentages become factors, so 30 is stored as 0.3. The order counts: createPlayer takes
        // the front entry for the second plane and the next one for the third. In other modes the
        // list stays empty and nothing is carried over.
        m_carryRates.push_back(static_cast<float>(ConfigData::second_plane_prop_add_in_endless) / 100.0f);
        m_carryRates.push_back(static_cast<float>(ConfigData::third_plane_prop_add_in_endless) / 100.0f);
    }
    // Has to exist before initStage, which hands it to the arena.
    m_uiLayer = engine::Layer::create();
    addChild(m_uiLayer);
    initCoolDownProgress();
    initStage();
    m_showWave = ConfigData::dbg_show_stage_wave;
    if (m_showWave) {
        m_waveLabel = m_ui.widget("dbg_info");
        if (m_waveLabel) m_waveLabel->setVisible(true);
    }
}

// Gives the cool-down element its dark overlay in one of two ways: the icon of the first skill in
// the table, tinted black, or, when the table is empty, a plain rectangle drawn into a texture.
void StageScene::initCoolDownProgress()
{
    auto* cooldown = static_cast<ProgressElement*>(m_ui.Ccooldown_progress());
    BaseElement* icon = m_ui.Cskill_icon();
    if (!cooldown) return;
    const engine::Size iconSize = icon ? icon->getContentSize() : engine::Size();
    const auto& skills = GameData::getInstance()->getSkillTable();
    if (skills.count() > 0) {
        const std::string path = "ui/skill_icon/" + skills.at(0)->display_icon;
        engine::Sprite* sprite = Util::createSprite(path);
        // A missing picture still leaves the cool-down hidden, or no skill could be used.
        cooldown->setVisible(false);
        if (!sprite) {
            engine::logError("StageScene: no cool-down picture \"%s\"", path.c_str());
            return;
        }
        const float width = sprite->getContentSize().width;
        // Fits the picture to the width of the icon: an icon 90 wide and a picture 120 wide give
        // 0.75. A picture of no width gets 1, which avoids a division by zero.
        const float scale = width > 0 ? iconSize.width / width : 1.0f;
        // Black at opacity 192 of 255 leaves the shape of the picture as a shade of about 75
        // percent, through which the icon below can still be seen.
        sprite->setColor(engine::Color3B(0, 0, 0));
        sprite->setOpacity(192);
        cooldown->setSprite(sprite);
        cooldown->setVisible(false);
        cooldown->setScale(scale);
        return;
    }
    const int w = static_cast<int>(iconSize.width), h = static_cast<int>(iconSize.height);
    engine::RenderTexture* texture = engine::RenderTexture::create(w + 6, h + 6);
    engine::ColorLayer* rect =
        engine::ColorLayer::create(engine::Color4B(0, 0, 0, 204), iconSize.width, iconSize.height);
    // What is visited between begin and end is drawn into the texture instead of onto the screen.
    // The texture is 6 larger than the rectangle both ways, and its sprite becomes the overlay.
    texture->begin();
    rect->visit();
    texture->end();
    cooldown->setSprite(texture->getSprite());
    cooldown->setVisible(false);
}

// Builds the battle in a fixed order: stage model and name, arena, listeners, stage element, then
// music and rates by mode. The early returns leave m_arena null, and createPlayer, onEnter,
// onEnterTransitionDidFinish and onExit check for that.
void StageScene::initStage()
{
    // The result lives in the global model and outlasts this screen, so planes lost in an earlier
    // sortie are cleared before onPlayerRemoved adds new ones.
    stages_model.stageResult.lostPlanes.clear();
    const int mode = stages_model.getCurrStageMode();
    if (mode == StagesModel::STAGE_MODE_GHOST) LuaCaller::callLuaModuleFunc<int>("ghost.ghostModel", "rand_boss");

    std::string name;
    StageModel* stage = nullptr;
    if (mode == StagesModel::STAGE_MODE_NORMAL || mode == StagesModel::STAGE_MODE_GILD ||
        mode == StagesModel::STAGE_MODE_GHOST) {
        stage = stages_model.getCurrStageModel();
        if (!stage) {
            engine::logError("StageScene: no stage model for mode %d; no battle is built", mode);
            return;
        }
        name = stage->getCName();
        // A bonus of 15 percent gives 1.15. createPlayer and setUpWingmen multiply the stats by
        // it; the endless branch does not set it.
        m_statFactor = 1.0f + static_cast<float>(stage->statBonusPercent) / 100.0f;
        setModel(stage);
        m_timeLeft = static_cast<float>(stage->getMaxTime());
        if (engine::ui::Text* time = m_ui.CLabel_time()) {
            time->setString(Util::secsToMinSecsStr(static_cast<int>(m_timeLeft)));
            // A stage with a time of 0 or less shows no clock.
            if (m_timeLeft <= 0) time->setVisible(false);
        }
    } else if (mode == StagesModel::STAGE_MODE_ENDLESS) {
        name = EndlessStageModel::getCName();
    } else {
        engine::logError("StageScene: unknown sortie mode %d; no battle is built", mode);
        return;
    }
    if (name.empty()) {
        engine::logError("StageScene: the stage of mode %d names no element", mode);
        return;
    }

    const engine::Rect visible = VisibleRect::getVisibleRect();
    m_arena = World::create();
    m_arena->setContentSize(engine::Size(550, visible.size.height));
    // Centres the arena, which is 550 wide, in the visible area: with a visible width of 640 its
    // left edge lies at 45. On a narrower screen the offset is negative and both sides are cut off
    // equally.
    m_arena->setPosition((visible.size.width - 550) * 0.5f, 0);
    m_arena->setUILayer(m_uiLayer);
    m_arena->setSceneElement(this);
    m_arena->setArmatureBatching(true);
    // The negative order draws the arena behind the battle screen's own widgets and the layer
    // added in initElement.
    addChild(m_arena, -1);

    m_backdrop = engine::ColorLayer::create(engine::Color4B(255, 255, 255, 255), m_arena->getContentSize().width,
                                            m_arena->getContentSize().height);
    m_backdrop->setVisible(false);
    m_arena->addChild(m_backdrop, 0);

    // Set up before the stage element is created, so the arena already reports to this screen
    // while the stage is being made.
    setUpListeners();

    m_endlessDataIdx = 0;
    BaseElement* made = m_arena->createElement(name, "this");
    m_stage = dynamic_cast<Stage*>(made);
    // A weak handle beside the bare pointer, which can tell later whether the stage still exists.
    // It is empty if the cast failed.
    m_stageHandle = engine::WeakRef<BaseElement>(m_stage);
    if (m_stage)
        m_stage->setEventListener(
            "stagePass", [this](BaseElement* e, const std::string& ev) { onStageOver(e, ev); }, key());
    else
        engine::logError("StageScene: \"%s\" is not a stage; the battle can only end on time", name.c_str());

    if ((mode == StagesModel::STAGE_MODE_NORMAL || mode == StagesModel::STAGE_MODE_GILD) && stage) {
        SoundMgr::playFmodMusic("BMG/BGM_game_01");
        // getCurrPlane is a plain lookup in these two modes. In endless and ghost mode it would
        // use up a slot, so a call here would cost the player a plane.
        if (PlaneModel* plane = planes_model.getPlane(getCurrPlane())) {
            const float force = static_cast<float>(plane->getTotalForce());
            const float power = static_cast<float>(stage->getTotalPower());
            // Makes enemies stronger when the plane is too weak for the stage. A gap of 1024 gives
            // 1024 to the power 0.1, which is 2, times 1.2, so 2.4. Even a gap of 1 gives 1.2,
            // while a plane that matches the power gets 1. The small exponent keeps large gaps
            // from growing out of hand.
            const float f = force < power ? powf(power - force, 0.1f) * 1.2f : 1.0f;
            for (int tag = 1; tag <= 3; ++tag) {
                m_arena->tagAttackRateTo(tag, stage->getAttackRate(tag) * f);
                m_arena->tagHpRateTo(tag, stage->getHpRate() * f);
            }
            // Keeps the stage's own rate, without the factor f that went into the arena's rates.
            m_stageHpRate = stage->getHpRate();
        }
    } else if (mode == StagesModel::STAGE_MODE_GHOST && stage) {
        SoundMgr::playFmodMusic("BMG/BGM_game_01");
        // A failed call answers 0: the HP rates then stay as they are.
        const float h = LuaCaller::callLuaModuleFunc<float>("ghost.ghostModel", "get_hp_rate");
        if (h == 0.0f) engine::logError("StageScene: ghost.ghostModel.get_hp_rate gave 0; HP rates unchanged");
        for (int tag = 1; tag <= 3; ++tag) {
            m_arena->tagAttackRateTo(tag, stage->getAttackRate(tag));
            // Here the HP rate is scaled by the answer from Lua, while the attack rate above is
            // the stage's own, with no factor for a weak plane.
            if (h != 0.0f) m_arena->tagHpRateTo(tag, stage->getHpRate() * h);
        }
        m_stageHpRate = stage->getHpRate();
    } else if (mode == StagesModel::STAGE_MODE_ENDLESS) {
        SoundMgr::playFmodMusic("BMG/BGM_game_02");
        updateEndlessData();
        m_arena->setStageElementAddListener([this](BaseElement* e) { onEndlessStageAdded(e); }, key());
    }
    m_arena->setWaveDropHandler([this](int wave, BaseElement* e) { dropWaveItems(wave, e); });
}

// The listeners are registered under key(), which marks them as this screen's. New elements are
// watched in gild mode alone, where takeOverGuildBoss has to see them.
void StageScene::setUpListeners()
{
    m_arena->setChildElementDiedListener([this](BaseElement* e) { onEnemyKilled(e); }, key());
    m_arena->setChildElementRemovedListener([this](BaseElement* e) { onArenaChildRemoved(e); }, key());
    if (stages_model.getIsCurrStageMode(StagesModel::STAGE_MODE_GILD))
        m_arena->setChildElementAddedListener([this](BaseElement* e) { takeOverGuildBoss(e); }, key());
}

void StageScene::onArenaChildRemoved(BaseElement* element)
{
    // Elements also leave the arena without being shot down, so a removal counts only for a boss
    // that is dead.
    if (!element->isDead() || element->getClsType() != "BossPlane") return;
    engine::logDebug("battle: boss %s shot down", element->getCName().c_str());
    // Goes back to the track initStage chose for the mode, for a boss of contact group 2.
    if (element->getContactGroup() == 2) SoundMgr::playFmodMusic(endless() ? "BMG/BGM_game_02" : "BMG/BGM_game_01");
    if (endless()) {
        // The k-th boss of an endless run is worth k honour.
        ++m_bossKilled;
        // The total grows faster than the number of bosses: after three it has gained 1 + 2 + 3 =
        // 6.
        m_honor += m_bossKilled;
    }
}

// Not a plain getter: in endless and ghost mode each call moves m_planeSlot past the slot it
// returns, so it must be called once per plane needed. Empty slots are skipped. With slot 0 empty
// and planes A and B in slots 1 and 2, calls from slot 0 give A, then B, then an empty name.
std::string StageScene::getCurrPlane()
{
    if (!endlessOrGhost()) return planes_model.getCurrPlane();
    while (m_planeSlot <= 2) {
        const std::string name = planes_model.getSelectedPlanesForEndless(m_planeSlot++);
        if (!name.empty()) return name;
    }
    return std::string();
}

bool StageScene::isGuideStage() const
{
    StageModel* stage = stages_model.getCurrStageModel();
    // Type 3 counts as a guide stage in normal mode alone. createPlayer makes no plane there, and
    // initSkillUi ignores skill locks.
    return stages_model.getIsCurrStageMode(StagesModel::STAGE_MODE_NORMAL) && stage && stage->getType() == 3;
}

// ---- the player's plane ---------------------------------------------------------

void StageScene::createPlayer()
{
    // Runs once after the screen has opened and again for a further plane, in which case m_player
    // still holds the former one until the exchange below. Without an arena there is nothing to
    // put a plane into.
    if (!m_arena || isGuideStage()) return;
    // In endless and ghost mode this uses up a slot, so it is read once and kept.
    const std::string planeName = getCurrPlane();
    PlaneModel* plane = planes_model.getPlane(planeName);
    const std::string cname = (plane ? plane->getCName() : std::string()) + ":player";
    // Kept before m_currPlane is replaced, because the carried share further down is taken from
    // the former plane's model. initSkillUi and setUpWingmen then read the new one.
    PlaneModel* previous = m_currPlane;
    m_currPlane = plane;

    auto* player = dynamic_cast<PlayerPlane*>(m_arena->createElement(cname, "this"));
    if (!player) {
        engine::logError("StageScene: \"%s\" is not a player plane", cname.c_str());
        return;
    }
    if (endless()) updateEndlessData();
    initSkillUi();

    // The plane's callbacks reach the screen only while it lives.
    engine::WeakRef<BaseElement> self(this), handle(player);
    // Being hit charges the skill power, and the share of HP lost is passed on: falling from 300
    // to 220 with a maximum of 400 gives 0.2. A maximum of 0 or less returns early, which avoids
    // dividing by it.
    player->setHurtCallback([self, handle](float hpBefore) {
        auto* s = static_cast<StageScene*>(self.get());
        auto* p = static_cast<PlayerPlane*>(handle.get());
        if (!s || !p || !s->m_currPlane || p->getMaxHp() <= 0) return;
        s->m_skillPower = s->m_currPlane->getSkillPowerRecover(
            s->m_skillPower, 2, (hpBefore - p->getHp()) / p->getMaxHp(), p->getSkillPowerFactor());
    });

    // The next plane of an endless run carries a share of the previous one's stats.
    std::vector<float> bonus(6, 0.0f); // hp, defence, critical, dodge, healing, attack
    if (endless() && previous && !m_carryRates.empty()) {
        // Each rate is used once and removed, so the second plane gets the first rate and the
        // third gets the second.
        const float r = m_carryRates.front();
        m_carryRates.erase(m_carryRates.begin());
        // The shares come from the former plane's model, not from the stats it flew with. What
        // that plane had itself been given is therefore not passed on a second time.
        bonus = {previous->getHp(true) * r,    previous->getDefence(true) * r, previous->getCritical(true) * r,
                 previous->getDodge(true) * r, previous->getHealing(true) * r, previous->getAttack(true) * r};
    }
    float attack = 0.0f;
    if (plane) {
        player->setPlaneName(plane->getName());
        // The stage factor applies to the plane's own stat and not to the carried share: 2000 HP
        // with factor 1.1 and a share of 300 gives 2500. The other stats follow the same pattern.
        player->setMaxHp(plane->getHp(true) * m_statFactor + bonus[0]);
        player->setHp(plane->getHp(true) * m_statFactor + bonus[0]);
        player->setDefence(plane->getDefence(true) * m_statFactor + bonus[1]);
        player->setCritical(plane->getCritical(true) * m_statFactor + bonus[2]);
        player->setDodge(plane->getDodge(true) * m_statFactor + bonus[3]);
        player->setHealing(plane->getHealing(true) * m_statFactor + bonus[4]);
        // The attack is not set on the plane. It goes through the listener below, which turns it
        // into a rate for each weapon.
        attack = plane->getAttack(true) * m_statFactor + bonus[5];
    }
    if (endless()) {
        bool more = false;
        // Looks through the remaining slots with a copy of the index. getCurrPlane would move
        // m_planeSlot and use them up.
        for (int slot = m_planeSlot; slot <= 2; ++slot)
            more = more || !planes_model.getSelectedPlanesForEndless(slot).empty();
        stages_model.endlessStage.isLastPlane = !more;
        // The blessing is added to the rates but multiplies the attack, which is a plain value
        // here: 0.1 turns an attack of 500 into 550.
        const float e = stages_model.endlessStage.blessingRate;
        player->setHpRate(player->getHpRate() + e);
        player->setDefenceRate(player->getDefenceRate() + e);
        player->setCriticalRate(player->getCriticalRate() + e);
        player->setDodgeRate(player->getDodgeRate() + e);
        player->setHealingRate(player->getHealingRate() + e);
        attack *= 1.0f + e;
    }
    if (plane) {
        BaseElement::Listener listener;
        engine::WeakRef<PlaneModel> model(plane); // the models are rebuilt after a login
        // Called for what the plane creates from now on. The attack is captured by value, so it
        // stays as computed for this plane, and a rate of 0 or less leaves the created element's
        // own rate alone.
        listener.elementCreated = [model, attack](BaseElement*, BaseElement* created) {
            PlaneModel* p = model.get();
            if (!p) return;
            const float rate = p->getWeaponAttack(attack, created->getCName());
            if (rate > 0) created->setAttackRate(rate);
        };
        player->setListener(listener);
    }
    updateScoreRate();

    // Wingmen now, and again on every revive of this plane.
    if (m_player) m_player->setOnRemoveListener(nullptr, key());
    PlayerPlane* old = m_player;
    // m_player has to point to the new plane before setUpWingmen, which attaches the wingmen to
    // it. The new plane is retained here, and the former one is released after the exchange, so
    // the member never points to a released plane.
    m_player = player;
    player->retain();
    setUpWingmen(bonus);
    // The bonus is copied into the callback, because the carry rate it came from is already used
    // up and could not be computed again on a revive.
    player->setReviveCallback([self, bonus]() {
        if (auto* s = static_cast<StageScene*>(self.get())) s->setUpWingmen(bonus);
    });
    placePlayer(player);
    // Captures this screen as a bare pointer, so onExit and releaseHeld clear it before they let
    // go of the plane.
    player->setOnRemoveListener([this](BaseElement* e) { onPlayerRemoved(e, "removed"); }, key());
    if (old) old->release();

    SoundMgr::playFmodEffect("sfx/setout");
    // While the plane flies in it neither shoots nor takes damage; the actions from placePlayer
    // start the shooting on arrival.
    player->stopShoot();
    player->invincibilityStart();

    m_skillPanelShown = false;
    if (engine::ui::Widget* panel = m_ui.CPanel_skill()) {
        // A slide still running from the former plane would move the panel again after it is
        // placed. Stopped first, it then stays hidden just past the left edge.
        panel->stopAllActions();
        panel->setPositionX(-panel->getContentSize().width);
    }
    updatePlayerHp();
    // Happens only when a former plane is replaced, not for the first plane of the battle.
    if (old) {
        useBomb();
        GuideCenter::getInstance()->resume();
    }
}

// Flies the plane in from below the screen to 150 above the bottom edge. The flight takes half the
// invincible time, so with 4 seconds it arrives after 2 and is still protected for the rest.
void StageScene::placePlayer(PlayerPlane* plane)
{
    const float bottom = VisibleRect::bottom().y;
    plane->setPosition(m_arena->getContentSize().width * 0.5f, bottom - plane->getContentSize().height * 0.5f);
    auto* move = engine::MoveTo::create(ConfigData::player_invincible_time * 0.5f,
                                        engine::Vec2(plane->getPositionX(), bottom + 150));
    engine::WeakRef<BaseElement> handle(plane);
    EndlessStageModel& run = stages_model.endlessStage;
    if (run.sprintParam > 0) {
        // The sprint is handed over and then set to 0, so it is used once and a later plane starts
        // the normal way. In this branch the plane starts its sprint on arrival; neither shooting
        // nor touch is started here.
        stages_model.sprintWaves = run.sprintParam;
        run.sprintParam = 0;
        plane->runAction(CCSequenceEx::create(move, CCCallElementFunc::create([handle]() {
                                                  if (auto* p = static_cast<PlayerPlane*>(handle.get()))
                                                      p->startBeginSprint();
                                              })));
    } else {
        plane->runAction(CCSequenceEx::create(move, CCCallElementFunc::create([handle]() {
                                                  if (auto* p = static_cast<PlayerPlane*>(handle.get()))
                                                      p->startShoot();
                                              })));
        // Touch works at once, while the plane is still flying in; shooting waits for the end of
        // the move.
        plane->startTouch();
    }
}

// Runs for a new plane and again on each revive, with the same bonus. It needs m_player and
// m_currPlane to belong together, which createPlayer sees to before calling it.
void StageScene::setUpWingmen(const std::vector<float>& bonus)
{
    if (!m_player || !m_currPlane) return;
    // Stays 0 outside endless mode, where the blessing must not count.
    const float e = endless() ? stages_model.endlessStage.blessingRate : 0.0f;
    for (int i = 0; i < 2; ++i) {
        const std::string w = m_currPlane->getWingman(i);
        if (w.empty()) continue;
        BaseElement* wing = m_player->createElement(m_currPlane->getWingmanCName(i), "this");
        if (!wing) continue;
        wing->setIName(i == 0 ? "wing_up" : "wing_down");
        wing->setCritical(LuaCaller::callLuaModuleFunc<float>("wingmansModel", "getCritical", w) * m_statFactor +
                          bonus[2]);
        // Built in the same order as the plane's attack: 200 from Lua with an add rate of 1.1 and
        // a stage factor of 1 is 220, plus a share of 30 is 250. A blessing of 0.1 then makes it
        // 275, and getWeaponAttack turns that into the rate for this wingman.
        float a = LuaCaller::callLuaModuleFunc<float>("wingmansModel", "getAttack", w) *
                      m_currPlane->getAttackSourceAddRate() * m_statFactor +
                  bonus[5];
        if (endless()) {
            wing->setCriticalRate(wing->getCriticalRate() + e);
            a *= 1.0f + e;
        }
        wing->setAttackRate(m_currPlane->getWeaponAttack(a, wing->getCName()));
    }
}

void StageScene::initSkillUi()
{
    // Called for every new plane, so the lists are emptied first; otherwise the skills of the
    // former plane would stay in front of the new ones.
    m_skillEffects.clear();
    for (const char* name : {"skill_effect_1", "skill_effect_2", "skill_effect_3"})
        m_skillEffects.emplace_back(m_ui.element(name));
    m_skillCosts.clear();
    m_skillNames.clear();
    const bool guide = isGuideStage();
    const float max = m_currPlane ? m_currPlane->getSkillPowerMax() : 0.0f;
    for (int i = 0; i < 3; ++i) {
        PlaneActiveSkillModel* skill = m_currPlane ? m_currPlane->getActiveSkill(i) : nullptr;
        if (!skill) continue;
        // A slot without a skill of the table is never usable.
        const bool locked = (!guide && skill->getIsLocked()) || skill->getName().empty();
        const int cost = skill->getSkillPower();
        if (engine::ui::Widget* line = m_ui.widget("indi_line_" + std::to_string(i + 1))) {
            line->setVisible(!locked);
            // Places the mark at the height of the cost on a scale 250 long that starts at 7: a
            // cost of 50 with a maximum of 100 gives 132. With no maximum the mark stays at 7,
            // which avoids dividing by zero.
            line->setPositionY(max > 0 ? static_cast<float>(cost) * 250.0f / max + 7.0f : 7.0f);
        }
        m_skillCosts.push_back(cost);
        m_skillNames.push_back(skill->getName());
        // Shifted by one because index 0 is "progress_skill_0". The size and null checks cover a
        // layout without this bar.
        if (i + 1 < static_cast<int>(m_skillProgress.size()) && m_skillProgress[i + 1])
            m_skillProgress[i + 1]->setVisible(!locked);
    }
    if (SkillIconElement* icon = m_ui.Cskill_icon()) {
        icon->setSkillName(m_skillNames.empty() ? std::string() : m_skillNames.front());
        icon->setFrameVisible(false);
    }
    // Reset before the update, so that a skill chosen with the former plane is not taken over.
    m_currSkill = "none";
    updateSkillUi();
}

void StageScene::onPlayerRemoved(BaseElement*, const std::string&)
{
    // m_currPlane still means the lost plane at this point, since it changes only in the next
    // createPlayer. So the name has to be noted before the revive dialog can lead there.
    stages_model.stageResult.lostPlanes.push_back(m_currPlane ? m_currPlane->getName() : std::string());
    showReviveDialog();
}

// ---- entering and leaving ---------------------------------------------------------

void StageScene::onEnter()
{
    UIElement::onEnter();
    // This is the world around the screen, found through its parent, and not the arena built in
    // initStage. There may be none, so it is tested.
    if (World* root = World::findWorld(getParent())) {
        root->setShowTapEffect(false);
        // A double click on the root world uses the ready skill.
        if (m_arena) root->setDoubleClickHandler([this](const engine::Vec2&) { onWorldDoubleClicked(); });
    }
}

void StageScene::onEnterTransitionDidFinish()
{
    UIElement::onEnterTransitionDidFinish();
    // Paired with the removal in onExit, since the handler captures this screen as a bare pointer.
    engine::NotificationCenter::getInstance()->addObserver(this, "pauseGame",
                                                           [this](engine::Ref* sender) { pauseGame(sender); });
    if (m_arena) {
        // The plane comes 0.1 seconds after the transition has ended. The call holds a weak
        // handle, so it does nothing if the screen is gone by then.
        engine::WeakRef<BaseElement> handle(this);
        runAction(CCSequenceEx::create(CCDelayTimeEx::create(0.1f), CCCallElementFunc::create([handle]() {
                                           if (auto* s = static_cast<StageScene*>(handle.get())) s->createPlayer();
                                       })));
    }
}

void StageScene::onExit()
{
    Util::clearCacheResources();
    UserData::getInstance()->setAutoClearCache(false);
    UIElement::onExit();
    // An empty handler replaces the one from onEnter, which points to this screen and must not be
    // called by the surrounding world once the screen has left.
    if (World* root = World::findWorld(getParent())) root->setDoubleClickHandler(World::DoubleClickHandler());
    if (m_player) {
        // The listener goes before the plane does: removeFromParent would otherwise trigger
        // onPlayerRemoved, which counts the plane as lost and opens the revive dialog while the
        // screen is closing.
        m_player->setOnRemoveListener(nullptr, key());
        m_player->removeFromParent();
        m_player->release();
        // Set to null so that releaseHeld does not release the plane a second time in the
        // destructor.
        m_player = nullptr;
    }
    if (m_arena) m_arena->setStageElementAddListener(World::ElementListener(), key());
    engine::NotificationCenter::getInstance()->removeObserver(this, "pauseGame");
}
