// The player's plane: construction, life cycle, finger follow, shooting and
// the wingmen, upgrades, invincibility, the bomb and the showcase demo.
#include "System/Battle/PlayerPlane.h"

#include "Base/Data/Tables/ConfigData.h"
#include "Base/App/SoundMgr.h"
#include "Base/Element/Actions/TouchFollowActions.h"
#include "Base/Data/ElementData.h"
#include "System/Battle/World.h"
#include "System/Model/StagesModel.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"

namespace {

// Drives the plane through shooting, upgrades, invincibility and revival. Shooting is one state,
// m_shooting, which switches the attack watchers, the shoot animations and the wingmen together;
// an upgrade requested while it is off waits in m_upgradePending for startShoot(). The touch
// action, the dead skill effect and the first data are retained, so each needs its matching
// release. revive() returns to that first data, sets the HP and opens a timed invincibility,
// during which canContactWith() refuses partners that have attack.
const char* const kWingmen[] = {"wing_up", "wing_down"};
const char* const kShootAms[] = {"shootAm", "shootAm1"};

} // namespace

PlayerPlane* PlayerPlane::create()
{
    auto* plane = new PlayerPlane();
    // The caller gets no reference of its own and must retain the plane or add it to a parent to
    // keep it.
    plane->autorelease();
    return plane;
}

PlayerPlane::PlayerPlane() = default;

PlayerPlane::~PlayerPlane()
{
    // Covers references still held because onExit() did not run after they were taken.
    engine::safeRelease(m_touchAction);
    engine::safeRelease(m_deadSkillEffect);
    if (m_ownData) m_ownData->release();
}

// ---- life cycle ---------------------------------------------------------------

void PlayerPlane::initElement(const ElementData* data)
{
    BaseElement::initElement(data);
    // The data the plane was made with is the one "revive" goes back to.
    if (!m_ownData && data) {
        // The const is cast away because retain() and release() change the reference count.
        m_ownData = const_cast<ElementData*>(data);
        m_ownData->retain();
    }
    // Initialisation can run again on the same plane, so the skill of the former data is cleared.
    releaseDeadSkillEffect();
    m_deadSkill.clear();
}

void PlayerPlane::onExit()
{
    BaseElement::onExit();
    // The listener is keyed by this plane's address; clearing it keeps the world from calling a
    // plane that has left.
    if (World* world = getWorld()) world->setChildElementDiedListener(nullptr, reinterpret_cast<intptr_t>(this));
    stopTouch();
    releaseDeadSkillEffect();
}

void PlayerPlane::cleanup()
{
    // The sprint element may outlive the plane: its end must not reach it,
    // and the sprint it carried is over for the next plane.
    if (BaseElement* sprint = findElementByIName("sprint")) {
        // Asked before the next line removes the listener: only a sprint element that reports to
        // this plane clears the shared flag.
        if (sprint->hasOnRemoveListener(reinterpret_cast<intptr_t>(this))) stages_model.endlessStage.sprinting = false;
        sprint->setOnRemoveListener(nullptr, reinterpret_cast<intptr_t>(this));
    }
    BaseElement::cleanup();
}

void PlayerPlane::releaseDeadSkillEffect()
{
    engine::safeRelease(m_deadSkillEffect);
}

// ---- finger follow --------------------------------------------------------------

void PlayerPlane::startTouch()
{
    // A second start while following changes nothing, so one action at most is held.
    if (m_touchAction) return;
    m_touchAction = CCSyncPosWithRelativeTouch::create(-1.0f, 1.0f);
    m_touchAction->retain();
    runAction(m_touchAction);
}

void PlayerPlane::stopTouch()
{
    if (!m_touchAction) return;
    engine::Action* action = m_touchAction;
    // The field is cleared first, while the local pointer and our reference keep the action valid
    // for stopAction().
    m_touchAction = nullptr;
    stopAction(action);
    action->release();
}

// ---- shooting and wingmen ---------------------------------------------------------

void PlayerPlane::startShoot()
{
    // Returns before m_shooting is set, so a call after the sprint can still start the shooting.
    if (stages_model.getIsCurrStageMode(StagesModel::STAGE_MODE_ENDLESS) && stages_model.endlessStage.sprinting) return;
    if (m_shooting) return;
    m_shooting = true;
    if (m_berserk) {
        startWatch("frame_attack_2");
        // Resumed here and paused in stopShoot(), so this watcher is held back while a berserk
        // plane is not shooting.
        resumeWatch("frame_degrade");
    } else {
        startWatch("frame_attack");
    }
    startWatch("frame_Passive_skill");
    for (const char* name : kShootAms) hideElem(name, false);
    if (m_upgradePending) {
        // m_shooting is already true, so upgradeMax() sends its event now instead of setting this
        // flag again.
        m_upgradePending = false;
        upgradeMax();
    }
    startWingmanShoot(false);
}

void PlayerPlane::stopShoot()
{
    if (!m_shooting) return;
    m_shooting = false;
    removeWeapons(this);
    if (m_berserk) {
        stopWatch("frame_attack_2");
        pauseWatch("frame_degrade");
    } else {
        stopWatch("frame_attack");
    }
    stopWatch("frame_Passive_skill");
    for (const char* name : kShootAms) hideElem(name, true);
    stopWingmanShoot();
}

void PlayerPlane::startWingmanShoot(bool queued)
{
    for (const char* name : kWingmen) {
        BaseElement* wingman = findElementByIName(name);
        // Either wingman may be absent; the other still gets its event.
        if (!wingman) continue;
        if (queued)
            wingman->postEvent("start_shoot");
        else
            wingman->sendEvent("start_shoot");
    }
}

void PlayerPlane::stopWingmanShoot()
{
    for (const char* name : kWingmen)
        if (BaseElement* wingman = findElementByIName(name)) wingman->sendEvent("stop_shoot");
}

std::vector<BaseElement*> PlayerPlane::holdWeapons()
{
    // Gathered into a separate list because a dying weapon may leave getChildren() and upset a
    // loop over it. Each entry is retained, and the caller must release it.
    std::vector<BaseElement*> weapons;
    for (engine::Node* child : getChildren()) {
        auto* e = dynamic_cast<BaseElement*>(child);
        if (e && e->getClsType() == "Weapon") {
            e->retain();
            weapons.push_back(e);
        }
    }
    return weapons;
}

void PlayerPlane::removeWeapons(BaseElement* /*element*/)
{
    for (BaseElement* weapon : holdWeapons()) {
        weapon->die();
        weapon->release();
    }
}

void PlayerPlane::hideElem(const std::string& name, bool hide)
{
    if (BaseElement* e = findElementByIName(name)) e->setVisible(!hide);
}

// ---- upgrades -------------------------------------------------------------------------

void PlayerPlane::upgradeMax()
{
    // Requests made while not shooting share one flag, so several of them become a single upgrade
    // at the next startShoot().
    if (m_shooting)
        sendEvent("contact_with_cls_UpgradeLoot");
    else
        m_upgradePending = true;
    // Runs even when the upgrade itself is waiting; clearing the flag gives one effect and sound
    // per setting of it.
    if (m_upgradeByLoot) {
        createElement("effects/wild", "world");
        m_upgradeByLoot = false;
        SoundMgr::playFmodEffect("sfx/go");
    }
}

// ---- invincibility --------------------------------------------------------------------

void PlayerPlane::invincibilityStart()
{
    setInvincible(true);
    const float t = ConfigData::player_invincible_time;
    // One blink takes 0.2 seconds, down to 128 and back to 255, and the fraction is cut: 3.1
    // seconds gives 15 blinks. Below 0.2 seconds there is no blink, but the invincibility still
    // runs.
    const int blinks = static_cast<int>(t / 0.2f);
    stopActionByTag(kBlinkTag); // a blink still running would fight the new one
    if (blinks > 0) {
        engine::Action* blink = engine::Repeat::create(
            engine::Sequence::create(engine::FadeTo::create(0.1f, 128), engine::FadeTo::create(0.1f, 255)),
            static_cast<unsigned int>(blinks));
        blink->setTag(kBlinkTag);
        runAction(blink);
    }
    const auto over = static_cast<engine::RefMemberFuncFloat>(&PlayerPlane::invincibilityOver);
    // Drops the end left from an earlier start, so the new period lasts its full time.
    unschedule(over);
    scheduleOnce(over, t);
}

void PlayerPlane::invincibilityOver(float /*dt*/)
{
    unschedule(static_cast<engine::RefMemberFuncFloat>(&PlayerPlane::invincibilityOver));
    stopActionByTag(kBlinkTag);
    setInvincible(false);
    // The blink may have been stopped in the middle of a fade, so full opacity is set explicitly.
    setOpacity(255);
}

bool PlayerPlane::canContactWith(BaseElement* other)
{
    // Partners without attack are still left to the base test.
    if (isInvincible() && other && other->getAttack() > 0.0f) return false;
    return BaseElement::canContactWith(other);
}

// ---- bomb and demo -------------------------------------------------------------------------

void PlayerPlane::useBomb()
{
    World* world = getWorld();
    BaseElement* worldElement = getWorldElement();
    if (!world || !worldElement) return;
    // Created by the world element, so "this" means the world, and the bomb is not a child of the
    // plane.
    BaseElement* bomb = worldElement->createElement("bomb/bomb_0", "this");
    if (!bomb) return;
    const engine::Size& size = worldElement->getContentSize();
    bomb->setPosition(engine::Vec2(size.width * 0.5f, size.height * 0.5f));
}

void PlayerPlane::startDemo()
{
    // Set first, because demo() returns at once without it.
    m_demo = true;
    demo();
}

void PlayerPlane::demo()
{
    if (!m_demo) return;
    // Weak, so the upgrade is skipped if the plane is gone when the 2.5 seconds are over.
    engine::WeakRef<PlayerPlane> handle(this);
    runAction(engine::Sequence::create(engine::DelayTime::create(2.5f), engine::CallFunc::create([handle]() {
                                           if (PlayerPlane* plane = handle.get()) plane->upgradeMax();
                                       })));
}

void PlayerPlane::revive(int percent)
{
    if (m_ownData) {
        ElementData* own = m_ownData;
        // Keeps the data alive for the whole transform, whatever happens to the plane's own
        // reference meanwhile.
        own->retain();
        transformTo(own);
        own->release();
    }
    // Follows the transform, so the share is taken of the restored maximum: 50 percent of 3000
    // gives 1500.
    setHp(getMaxHp() * static_cast<float>(percent) / 100.0f);
    m_revived = true;
    invincibilityStart();
    if (m_reviveCallback) {
        m_reviveCallback();
        // The wingmen are restarted only when a callback is set, and after it has run.
        startWingmanShoot(true);
    }
}
