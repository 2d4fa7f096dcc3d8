// The player's plane: what touching other elements does (hits and loot), HP
// and its events for the HUD, the hurt indicator, and death.
#include <cmath>

#include "Base/Data/Tables/ConfigData.h"
#include "Base/App/Util.h"
#include "Base/App/VisibleRect.h"
#include "Base/Data/ElementData.h"
#include "Base/Data/WatcherData.h"
#include "System/Battle/PlayerPlane.h"
#include "System/Battle/World.h"
#include "System/Model/StagesModel.h"

namespace {

bool isEndless()
{
    return stages_model.getIsCurrStageMode(StagesModel::STAGE_MODE_ENDLESS);
}

} // namespace

// ---- contact ----------------------------------------------------------------------

void PlayerPlane::onContactWith(BaseElement* other, const shapeT* ownShape, const shapeT* otherShape)
{
    if (!other) return;
    // The contact's listeners and scripts may remove or kill either element.
    retain();
    // Both holds last until the two releases at the end. Any early return added between them has
    // to release both elements, or they leak.
    other->retain();
    // Read before the base handling, whose scripts may change `other`; the decisions further down
    // rely on the value it had at the moment of contact.
    const bool attacker = other->getAttack() > 0.0f;
    if (attacker && findElementByIName("D1")) setInvincible(true); // the hit does no damage

    // Tells setHp that a loss comes from a touch. The hurt indicator is shown only while this is
    // set, so HP lost in other ways changes the HUD without the indicator.
    m_inContact = true;
    BaseElement::onContactWith(other, ownShape, otherShape);
    m_inContact = false;

    bool go = true;
    if (attacker) {
        // Asked after the base handling, so the first hit has already had its effect when it
        // starts the invincibility. An attacker met while invincible stops here and brings neither
        // shake nor new invincibility; loot is not an attacker and goes on.
        if (isInvincible())
            go = false;
        else
            invincibilityStart();
    }
    if (go) {
        World* world = getWorld();
        const std::string& cls = other->getClsType();
        const std::string& name = other->getCName();
        if (cls == "JinbiLoot") {
            if (name == "loot/rage") {
                m_pendingRage += ConfigData::rage_recover_value;
                createElement("effects/rage_recover", "world");
            } else if (world) {
                if (name == "loot/stone_red")
                    world->addRedStones(1);
                else if (name == "loot/stone_green")
                    world->addGreenStones(1);
                else if (name == "loot/stone_blue")
                    world->addBlueStones(1);
            }
        } else if (cls == "UpgradeLoot") {
            // Set before the upgrade starts, so the flag is already true while upgrade() runs.
            m_upgradeByLoot = true;
            upgrade();
        } else if (cls == "HpbottleLoot") {
            // A bottle does nothing for a plane without HP: healing is no way around death and
            // revival.
            if (getHp() > 0.0f) {
                // The healing factor counts twice. With a factor of 0.1, a recovery rate of 20 and
                // a maximum of 1000, the gain is 1000 * 1.1 * 1.1 * 20 / 100 = 242 HP.
                const float grow = 1.0f + getHealingFactor();
                setHp(getHp() + getMaxHp() * grow * grow * ConfigData::hp_recover_rate / 100.0f);
                createElement("effects/hp_bottle", "world");
            }
        } else if (cls == "DeadSkillLoot") {
            applyDeadSkillEffect(name);
        } else if (world) {
            if (attacker)
                world->shake();
            else
                world->addDropElements(name);
        }
    }
    other->release();
    release();
}

// ---- HP -------------------------------------------------------------------------------

void PlayerPlane::setHp(float value)
{
    retain(); // the events below may remove the plane
    const float oldHp = getHp();
    BaseElement::setHp(shieldedHp(value));
    // Read back rather than taken from `value`, because the shield may have reduced the loss and
    // the base class decides what is stored. The events must report the real change.
    const float newHp = getHp();
    if (m_inContact && newHp < oldHp) showHurtIndicator();
    afterHpChange(oldHp, newHp);
    release();
}

void PlayerPlane::afterHpChange(float oldHp, float newHp)
{
    // A loss that leaves HP above 0 counts as a hurt. A fatal one takes the other branch: it sends
    // "hp_changed" but no "hurted", skips the callback and adds nothing to the lost total.
    if (newHp > 0.0f && newHp < oldHp) {
        sendEvent("hurted");
        if (m_hurtCallback) m_hurtCallback(oldHp);
        m_hpLost += oldHp - newHp;
        // Losses add up over several hits. With a maximum of 1000 and a threshold of 0.25, three
        // losses of 100 reach 0.1, 0.2 and 0.3, so the third sends the event. The total then
        // restarts at 0 and the surplus of 50 is not carried over.
        if (m_hpLostThreshold > 0.0f && getMaxHp() > 0.0f && m_hpLost / getMaxHp() >= m_hpLostThreshold) {
            sendEvent("hp_lost_percent_to");
            m_hpLost = 0.0f;
        }
        sendEvent("hp_changed");
    } else if (newHp != oldHp) {
        sendEvent("hp_changed");
    }
    if (m_hpLineStep > 0) {
        const int before = m_hpLine;
        updateHpLine();
        if (m_hpLine < before)
            postEvent("hp_line_down", before - m_hpLine);
        else if (m_hpLine > before)
            postEvent("hp_line_up", m_hpLine - before);
    }
}

void PlayerPlane::updateHpLine()
{
    // A maximum of 0 or less gives line 0.
    int line = getMaxHp() > 0.0f ? static_cast<int>(getHp() * 100.0f / getMaxHp()) : 0;
    if (line == 100) line = 99;
    if (m_hpLineStep > 0) line /= m_hpLineStep;
    m_hpLine = line;
}

// ---- hurt indicator -----------------------------------------------------------------------

void PlayerPlane::showHurtIndicator()
{
    const char* indicator = "effects/player_hurt_normal";
    if (m_restrainResult == 3) {
        indicator = "effects/player_hurt_restrained";
    } else if (m_restrainResult == 2) {
        indicator = "effects/player_hurt_restrain";
        // The effect is made at the first such hit and then only shown and restarted. If it has
        // been removed meanwhile, the weak handle is empty and a new one is made.
        if (BaseElement* effect = m_restrainEffect.get()) {
            effect->setVisible(true);
            effect->startWatch("frame_default");
        } else if ((effect = createElement("effects/player_hurt_" + getPropMaskString(), "this"))) {
            m_restrainEffect = effect;
            if (const ElementData* data = getData()) {
                // The data's offset and scales are applied on top of the values the element was
                // created with. This is done only at creation; repeated at each hit, they would
                // add up.
                effect->setPosition(effect->getPosition() +
                                    engine::Vec2(data->restrain_effect_x, data->restrain_effect_y));
                effect->setScaleX(effect->getScaleX() * data->restrain_effect_scale_x);
                effect->setScaleY(effect->getScaleY() * data->restrain_effect_scale_y);
            }
        }
    }
    if (BaseElement* shown = createElement(indicator, "ui")) {
        shown->setLocalZOrder(10);
        shown->setPosition(VisibleRect::center());
    }
}

// ---- death ---------------------------------------------------------------------------------

bool PlayerPlane::hasReviveWatcher()
{
    if (getWatcher("frame_revive", false)) return true;
    if (const ElementData* data = getData())
        for (const WatcherData* watcher : data->watchers)
            if (watcher && watcher->name == "frame_revive") return true;
    return false;
}

void PlayerPlane::die()
{
    // A second call does nothing, so the loot below is not dropped twice.
    if (m_dead != 0) return;
    const bool endless = isEndless();
    // A plane that can still be revived gets no death sprint and leaves no loot. The `m_revived`
    // test makes a plane that has used its revival count as on its last life, even though its
    // watcher is still in the data.
    const bool lastLife = !hasReviveWatcher() || m_revived;
    EndlessStageModel& run = stages_model.endlessStage;
    if (endless && run.deathSprints > 0 && run.isLastPlane && lastLife) {
        // The sprints are used up before the sprint starts. When it ends, onSprintDone calls die()
        // again, finds none left and goes through with the death.
        run.deathSprintsUsed = run.deathSprints;
        run.deathSprints = 0;
        m_dying = false;
        m_invincible = true;
        if (run.sprinting) {
            // A sprint already carries the plane: it dies when that one ends.
            run.dieAfterSprint = true;
            return;
        }
        startSprint(true, false);
        // startSprint returns nothing; the flag it sets is the only sign that a sprint element was
        // made.
        if (run.sprinting) return;
        // No sprint element could be made: the plane dies now rather than
        // staying invincible at no HP.
        m_invincible = false;
    }
    // The base death may drop the last other reference, and the steps after it still use the
    // plane's members.
    retain();
    BaseElement::die();
    stopTouch(); // its action stopped with the others; a revived plane follows the finger anew
    if (endless && lastLife) {
        m_deadSkillDrop.reset();
        if (m_deadSkillDrop.parse(Util::createString(
                "createInWorld(0.100000,[loot/%s_dead_skill],ratioGroup,[],[1],explodeB)", m_planeName.c_str())))
            if (engine::Action* drop = createActionFromExp(m_deadSkillDrop)) runAction(drop);
    }
    // Comes after the drop and undoes what an active skill changed outside the plane, such as the
    // world's score rate and its child-died listener.
    if (endless) onDeadSkillEffectEnd(0.0f);
    release();
}
