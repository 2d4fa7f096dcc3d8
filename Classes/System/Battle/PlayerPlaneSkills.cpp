// The player's plane: the endless run's dead skills (the power a plane gains
// from the loot a dead plane left), the plane5 shield, and the sprint.
//
// One dead skill at a time: a new pick-up ends the active one first, and
// ending a skill cancels its scheduled end, so a timer of an earlier skill
// never ends a later one. The plane6 bonus is taken back only from the
// weapons that received it.
#include <cmath>

#include "Base/Data/Tables/ConfigData.h"
#include "Base/Data/Tables/SideTables.h"
#include "Base/Data/ScriptSources.h"
#include "System/Battle/PlayerPlane.h"
#include "System/Battle/World.h"
#include "System/Model/StagesModel.h"

namespace {

const char* const kPlane1 = "loot/plane1_dead_skill";
const char* const kPlane2 = "loot/plane2_dead_skill";
const char* const kPlane3 = "loot/plane3_dead_skill";
const char* const kPlane4 = "loot/plane4_dead_skill";
const char* const kPlane5 = "loot/plane5_dead_skill";
const char* const kPlane6 = "loot/plane6_dead_skill";
const int kEnemyPlaneGroup = 2;

// Scheduling and cancelling both take the selector from here, since a timer is found again only by
// the same selector.
engine::RefMemberFuncFloat endSelector()
{
    return static_cast<engine::RefMemberFuncFloat>(&PlayerPlane::onDeadSkillEffectEnd);
}

} // namespace

float PlayerPlane::totalForce(const std::string& plane)
{
    // The same source as the scripts' "dead_skill_waves" (the plane model).
    const auto& source = ScriptSources::get().planeTotalForce;
    // An unset source and an unknown plane both give 0, so the formulas below always have a number
    // to work with.
    int force = 0;
    return source && source(plane, force) ? static_cast<float>(force) : 0.0f;
}

void PlayerPlane::plane6Bonus(float& critical, float& criticalDamage) const
{
    // A force of 10000 gives a critical bonus of about 8318 (100000000 to the power 0.49) and a
    // critical damage bonus of 2 (1.25 rounded up).
    const float f = totalForce("plane6");
    critical = powf(10000.0f * f, 0.49f);
    criticalDamage = ceilf(f / 8000.0f);
}

// ---- starting and ending ----------------------------------------------------------

void PlayerPlane::applyDeadSkillEffect(const std::string& lootName)
{
    retain();
    // Has to run before the name is replaced, because the ending code chooses what to undo by
    // `m_deadSkill`. Picking up the same skill again therefore restarts it instead of stacking it.
    if (!m_deadSkill.empty()) onDeadSkillEffectEnd(0.0f);
    m_deadSkill = lootName;
    // Cuts off the five characters of "loot/": "loot/plane1_dead_skill" becomes
    // "effects/plane1_dead_skill_effect".
    std::string effectName = "effects/" + (lootName.size() > 5 ? lootName.substr(5) : std::string()) + "_effect";

    if (lootName == kPlane1) {
        // Each started 2000 of force adds 0.1: a force of 5000 gives 2.5, rounded up to 3, so 0.3.
        // The bonus is stored so that the end takes off the same amount, even if the force has
        // changed.
        m_scoreRateBonus = ceilf(totalForce("plane1") / 2000.0f) / 10.0f;
        if (World* world = getWorld()) world->setScoreRate(world->getScoreRate() + m_scoreRateBonus);
        scheduleOnce(endSelector(), ConfigData::plane1_dead_skill_time);
    } else if (lootName == kPlane2) {
        const float f = totalForce("plane2");
        // With a force of 3100, 15.5 rounds up to 16 and the shield gets 16 * 3100 / 10 = 4960 HP.
        // It is an element of the world with HP of its own, and no timer is set for it.
        const float hp = ceilf(10.0f * f / 2000.0f) * f / 10.0f;
        if (BaseElement* shield = createElement(effectName, "world")) {
            shield->setMaxHp(hp);
            shield->setHp(hp);
            shield->retain();
            m_deadSkillEffect = shield;
        }
    } else if (lootName == kPlane3) {
        startSprint(false, true);
        // The sprint element is the visible effect of this skill, so the common step at the end
        // must not make another.
        effectName.clear();
    } else if (lootName == kPlane4) {
        // Each started 500 of force adds 0.1 to the factor: 1200 gives 2.4, rounded up to 3, so
        // the recovery runs at 1.3 times.
        m_skillPowerFactor = ceilf(totalForce("plane4") / 500.0f) / 10.0f + 1.0f;
        scheduleOnce(endSelector(), ConfigData::plane4_dead_skill_time);
    } else if (lootName == kPlane5) {
        // More force lets less damage through, but never less than 0.03 of it. A force of 1000
        // gives 1 / 9 + 0.03, about 0.14.
        m_damageFactor = 1.0f / (1.0f + 0.008f * totalForce("plane5")) + 0.03f;
        m_shieldCharges = 3;
    } else if (lootName == kPlane6) {
        plane6Bonus(m_plane6Critical, m_plane6CriticalDamage);
        m_boostedWeapons.clear();
        // holdWeapons returns the weapons retained, so each is released once it has its bonus.
        // What remains is a weak handle, which does not keep a dead weapon alive.
        for (BaseElement* weapon : holdWeapons()) {
            weapon->setCritical(weapon->getCritical() + m_plane6Critical);
            weapon->setCriticalAttackRate(weapon->getCriticalAttackRate() + m_plane6CriticalDamage);
            m_boostedWeapons.emplace_back(weapon);
            weapon->release();
        }
        m_killCount = 0;
        if (World* world = getWorld()) {
            engine::WeakRef<PlayerPlane> handle(this);
            // The plane's address is the key under which the listener is later removed. The
            // callback holds the plane weakly, as the world may outlive it.
            world->setChildElementDiedListener(
                [handle](BaseElement* element) {
                    if (PlayerPlane* plane = handle.get()) plane->onChildDied(element);
                },
                reinterpret_cast<intptr_t>(this));
        }
    }
    // The name is tested again because the steps above can end the skill, and an effect made after
    // that would have nothing to stop it. The plane2 shield already fills the pointer and is
    // skipped.
    if (!m_deadSkillEffect && !effectName.empty() && !m_deadSkill.empty()) {
        if (BaseElement* effect = createElement(effectName, "this")) {
            effect->retain();
            m_deadSkillEffect = effect;
        }
    }
    release();
}

void PlayerPlane::onChildDied(BaseElement* element)
{
    World* world = getWorld();
    if (!world || m_deadSkill != kPlane6 || element->getContactGroup() != kEnemyPlaneGroup) return;
    if (!world->isElementCreatedInWave(element)) return;
    // With a limit of 10, the tenth counted kill ends the skill. Only group 2 elements made by a
    // wave get this far.
    if (++m_killCount >= ConfigData::plane6_dead_skill_times) onDeadSkillEffectEnd(0.0f);
}

void PlayerPlane::onDeadSkillEffectEnd(float /*dt*/)
{
    // Lets callers such as die() ask for the end without knowing whether a skill is active.
    if (m_deadSkill.empty()) return;
    unschedule(endSelector());
    if (BaseElement* effect = m_deadSkillEffect) {
        // The member is cleared before "frame_stop" starts, so code reached from that script does
        // not find a pointer about to be released. Only the plane's own hold is dropped here.
        m_deadSkillEffect = nullptr;
        effect->startWatch("frame_stop");
        effect->release();
    }
    if (m_deadSkill == kPlane1) {
        if (World* world = getWorld()) world->setScoreRate(world->getScoreRate() - m_scoreRateBonus);
        m_scoreRateBonus = 0.0f;
    } else if (m_deadSkill == kPlane4) {
        m_skillPowerFactor = 1.0f;
    } else if (m_deadSkill == kPlane5) {
        // A shield replaced before its third hit must not end a later skill.
        m_shieldCharges = 0;
        m_damageFactor = 1.0f;
    } else if (m_deadSkill == kPlane6) {
        for (const engine::WeakRef<BaseElement>& handle : m_boostedWeapons) {
            BaseElement* weapon = handle.get();
            if (!weapon) continue;
            weapon->setCritical(weapon->getCritical() - m_plane6Critical);
            weapon->setCriticalAttackRate(weapon->getCriticalAttackRate() - m_plane6CriticalDamage);
        }
        m_boostedWeapons.clear();
        if (World* world = getWorld()) world->setChildElementDiedListener(nullptr, reinterpret_cast<intptr_t>(this));
    }
    // Cleared last, since the branches above still compare it.
    m_deadSkill.clear();
}

// ---- the plane5 shield --------------------------------------------------------------

float PlayerPlane::shieldedHp(float newHp)
{
    const float oldHp = getHp();
    // Healing and unchanged HP pass through without using a charge.
    if (m_shieldCharges <= 0 || !(newHp < oldHp)) return newHp;
    // The divisor grows from 1 to 3 as the charges run out. With a factor of 0.5, three hits of
    // 600 cost 300, 150 and 100 HP. The loss is worked out before the skill can end, because
    // ending it sets the factor back to 1.
    const float loss = (oldHp - newHp) * m_damageFactor / static_cast<float>(4 - m_shieldCharges);
    --m_shieldCharges;
    if (m_deadSkillEffect) {
        if (m_shieldCharges == 2) m_deadSkillEffect->startWatch("frame_form2");
        if (m_shieldCharges == 1) m_deadSkillEffect->startWatch("frame_form3");
    }
    if (m_shieldCharges == 0) onDeadSkillEffectEnd(0.0f);
    return oldHp - loss;
}

// ---- sprint ---------------------------------------------------------------------------

void PlayerPlane::startSprint(bool dieAfter, bool fromDeadSkill)
{
    EndlessStageModel& run = stages_model.endlessStage;
    if (run.sprinting) return;
    BaseElement* sprint = createElement(fromDeadSkill ? "effects/dead_skill_sprint" : "effects/sprint", "world");
    // Nothing in the run has been changed yet, so a failed creation leaves `sprinting` false,
    // which die() relies on.
    if (!sprint) return;
    sprint->setIName("sprint");
    sprint->setLocalZOrder(getLocalZOrder() + 1);
    run.sprinting = true;
    // Written for every sprint, so a request to die left from an earlier one does not carry over.
    run.dieAfterSprint = dieAfter;
    if (stages_model.getIsCurrStageMode(StagesModel::STAGE_MODE_ENDLESS) && run.getEndlessData())
        sprint->setAttackRate(run.getEndlessData()->attack_add1);
    engine::WeakRef<PlayerPlane> handle(this);
    // The sprint ends when its element is removed, for whatever reason. The listener is what lets
    // the plane shoot again after the stopShoot below, or die.
    sprint->setOnRemoveListener(
        [handle](BaseElement* removed) {
            if (PlayerPlane* plane = handle.get()) plane->onSprintDone(removed, "removed");
        },
        reinterpret_cast<intptr_t>(this));
    stopShoot();
}

void PlayerPlane::onSprintDone(BaseElement* /*element*/, const std::string& /*event*/)
{
    EndlessStageModel& run = stages_model.endlessStage;
    // Reset before anything else: the stage model outlives the scene, and die() below would take a
    // set flag for a sprint still under way.
    run.sprinting = false;
    // A plane whose scene is being torn down neither dies nor shoots again.
    if (!isRunning()) return;
    if (run.dieAfterSprint)
        die();
    else
        startShoot();
}
