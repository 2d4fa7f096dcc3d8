// Enemy planes: initialisation, reactions to the player's special bullets,
// the short-circuit freeze, HP and its bar, hurt effects, commands and exit.
#include "System/Battle/EnemyPlane.h"

#include "Base/Element/CommandArgs.h"
#include "Base/Data/ElementData.h"
#include "System/Battle/Bullets.h"
#include "System/Battle/World.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"

namespace {

// Turns contacts and damage into the plane's visible reactions. A contact first picks a reaction
// by the partner's class string, then goes through the base handling, and only after that may
// bring up the HP bar and a hit effect chosen by m_restrainResult. The freeze lasts as long as a
// delayed action held in m_unfreezeAction; that action and the command both end it through
// stopShortCircuitEffect(), which restores the watchers and the hurt rate. Effects are held
// weakly, so one that is gone reads as none and can be made again.
const char* const kStopShortCircuit = "stopShortCircuitEffect";

// Kinds of the last hit, as the damage rule records them.
const int kNeutralHit = 1, kResistedHit = 2, kStrongHit = 3;

} // namespace

// Each plane copies this, so the count and direction written by runDropExp() stay in that plane's
// own copies.
Exp EnemyPlane::s_dropExp;

EnemyPlane::EnemyPlane() = default;

EnemyPlane::~EnemyPlane()
{
    // Gives back the reference taken in onContactWith() when the plane goes while an unfreeze is
    // pending.
    forgetUnfreezeAction();
}

void EnemyPlane::initElement(const ElementData* data)
{
    // A transform removed the children made at "this"; their handles go too.
    for (engine::WeakRef<BaseElement>* made : {&m_hpBar, &m_freezeEffect, &m_curingEffect, &m_hurtEffect})
        if (BaseElement* e = made->get())
            if (e->getParent() != this) *made = nullptr;
    BaseElement::initElement(data);
    // Fills the stone expressions that dropStones() runs, so it must come before the plane can
    // die.
    initDropExp();
}

BaseElement* EnemyPlane::createNamed(const std::string& cname, const std::string& place)
{
    // createElement logs a name without data.
    return createElement(cname, place);
}

void EnemyPlane::forgetUnfreezeAction()
{
    if (!m_unfreezeAction) return;
    // The field is cleared before the release, so nothing run by the release can find the action
    // there and release it twice.
    engine::Action* action = m_unfreezeAction;
    m_unfreezeAction = nullptr;
    action->release();
}

// ---- contact ------------------------------------------------------------------

void EnemyPlane::onContactWith(BaseElement* other, const shapeT* ownShape, const shapeT* otherShape)
{
    const std::string& cls = other->getClsType();
    if (cls == "BlackHole") {
        stopWatch("frame_yidong");
    } else if (cls == "ShortCircuit") {
        // One second stands if the partner has the class string but is not a ShortCircuit object;
        // the hurt rate then stays unchanged.
        float duration = 1.0f;
        if (auto* sc = dynamic_cast<ShortCircuit*>(other)) {
            duration = sc->getDebuffDuration();
            setHurtRate(sc->getDebuffHurtRate());
        }
        if (!m_frozen) {
            // Paused on the first hit only, so the single resumeAllWatch() at the end matches a
            // single pause.
            pauseAllWatch(true);
            // This watcher is let run again at once, even while the plane is frozen.
            resumeWatch("dead_blast");
            m_frozen = true;
        }
        // A second hit while frozen restarts the delay with its own duration.
        if (m_unfreezeAction) stopAction(m_unfreezeAction);
        // Released after stopAction(), which still needs a live action.
        forgetUnfreezeAction();
        // Weak, so the callback does nothing once the plane is gone, and the plane and its action
        // do not keep each other alive.
        engine::WeakRef<BaseElement> self(this);
        m_unfreezeAction =
            engine::Sequence::create(engine::DelayTime::create(duration), engine::CallFunc::create([self]() {
                                         if (auto* p = dynamic_cast<EnemyPlane*>(self.get()))
                                             p->stopShortCircuitEffect();
                                     }),
                                     nullptr);
        m_unfreezeAction->retain();
        runAction(m_unfreezeAction);
        if (!m_freezeEffect) m_freezeEffect = createNamed("effects/freeze", "this");
    } else if (cls == "CuringCover") {
        if (!m_curingEffect) m_curingEffect = createNamed("effects/curing", "this");
    } else if (cls == "FireBullet") {
        createNamed("effects/firing", "world");
    }

    BaseElement::onContactWith(other, ownShape, otherShape);

    // Tested after the base handling, so a plane that is dead by then shows no hurt effect.
    if (isDead() || !(other->getAttack() > 0.0f) || isInvincible()) return;
    World* world = getWorld();
    if (!world) return;
    if (world->isElementCreatedInWave(this) || (getOwner() && getOwner() == getWorldElement())) showOnHurtEffect();
}

void EnemyPlane::onContactEnd(float seconds)
{
    BaseElement::onContactEnd(seconds);
    if (BaseElement* curing = m_curingEffect.get()) curing->RemoveSelf();
    m_curingEffect = nullptr;
}

// ---- freeze ---------------------------------------------------------------------

void EnemyPlane::stopShortCircuitEffect()
{
    forgetUnfreezeAction();
    // The effect plays its own ending; dropping the handle right away lets a new freeze make a
    // fresh one.
    if (BaseElement* effect = m_freezeEffect.get()) effect->startWatch("frame_disappear");
    m_freezeEffect = nullptr;
    if (m_frozen) {
        resumeAllWatch(true);
        m_frozen = false;
    }
    // Outside the m_frozen test, so the rate returns to 1 on every call.
    setHurtRate(1.0f);
}

// ---- HP and hurt effects ------------------------------------------------------------

void EnemyPlane::setHp(float value)
{
    BaseElement::setHp(value);
    if (!isDead()) updateHpBar();
}

void EnemyPlane::updateHpBar()
{
    BaseElement* bar = m_hpBar.get();
    if (!bar) return;
    bar->setMaxHp(getMaxHp());
    bar->setHp(getHp());
}

void EnemyPlane::showOnHurtEffect()
{
    if (!m_hpBar) {
        if (BaseElement* bar = createNamed("stageUI/enemyhp", "this")) {
            // Lowered by half the plane's height: for a height of 120, 60 units below the place it
            // was created at.
            bar->setPositionY(bar->getPositionY() - getContentSize().height / 2.0f);
            m_hpBar = bar;
            // The bar shows the hit that made it.
            updateHpBar();
        }
    }

    switch (m_restrainResult) {
    case kNeutralHit: blinkWhite(); break;
    case kStrongHit: blinkRed(); break;
    case kResistedHit:
        if (BaseElement* effect = m_hurtEffect.get()) {
            // A hidden effect is shown again from its start; one still visible is left alone, so
            // quick hits do not restart it.
            if (!effect->isVisible()) {
                effect->setVisible(true);
                effect->startWatch("frame_default");
            }
        } else if (BaseElement* made = createNamed("effects/enemy_hurt_" + getPropMaskString(), "this")) {
            // Offset and scale come from the plane's data, not the effect's.
            if (const ElementData* d = getData()) {
                made->setPosition(made->getPosition() + engine::Vec2(d->restrain_effect_x, d->restrain_effect_y));
                made->setScaleX(d->restrain_effect_scale_x);
                made->setScaleY(d->restrain_effect_scale_y);
            }
            m_hurtEffect = made;
        }
        break;
    default: break;
    }
}

// ---- commands, death, exit ------------------------------------------------------------

engine::Action* EnemyPlane::createAction(const std::string& command, const std::vector<Param>& params,
                                         const std::vector<InitParam>& initParams)
{
    if (command == kStopShortCircuit)
        return commands::bindCall(*this, [](BaseElement& e) { static_cast<EnemyPlane&>(e).stopShortCircuitEffect(); });
    return BaseElement::createAction(command, params, initParams);
}

void EnemyPlane::die()
{
    if (m_dead != 0) return;
    // The base death may drop the last other reference; this one keeps the plane alive until the
    // drops are done.
    retain();
    BaseElement::die();
    // Must precede dropStones(), which reads the counts. Maximum HP 12345 gives v = 2469: 1 red, 2
    // green and 3 blue stones.
    calcStonesCount();
    dropStones();
    if (World* world = getWorld()) world->requestWaveDropItem(this);
    release();
}

void EnemyPlane::onExit()
{
    // Without the element's Lua exit call; the plane still leaves the
    // world's touch and drag registries, as every element leaving does.
    unregisterFromWorld();
    engine::NodeRGBA::onExit();
}
