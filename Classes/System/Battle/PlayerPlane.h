#pragma once
// The player's own plane (class type "PlayerPlane", contact group 3). The
// battle screen makes it from the plane's element data and gives it its
// stats, its model name, its wingmen and its callbacks; the hangar's
// showcase runs one in demo mode.
//
// What it adds to the element: following the finger (a relative touch
// follow), shooting through its watchers ("frame_attack", "frame_attack_2"
// when berserk, "frame_degrade", "frame_Passive_skill"), the two wingmen
// ("wing_up", "wing_down"), invincibility after a hit, picking up stones and
// loot, the hurt indicator and HP events for the HUD ("hurted",
// "hp_changed", "hp_lost_percent_to", "hp_line_down", "hp_line_up"), death
// and revival, the endless run's dead skills (loot left by a dead plane,
// "loot/<plane>_dead_skill") and the sprint (an element in the world that
// carries the plane; its removal ends the sprint).
//
// The implementation is split by concern:
//   PlayerPlane.cpp           construction, life cycle, touch, shooting,
//                             invincibility, bomb, demo
//   PlayerPlaneContact.cpp    contact, loot, HP and its events, hurt indicator, death
//   PlayerPlaneSkills.cpp     dead skills, the shield and the sprint
//   PlayerPlaneCommands.cpp   script commands and conditions
//
// Seams: the battle screen sets the hurt and revive callbacks (none by
// default: nothing is called) and reads the pending rage and the
// skill-power factor. Game thread only.

#include <functional>
#include <string>
#include <vector>

#include "Base/Element/BaseElement.h"
#include "Base/Data/Script.h"
#include "Base/Data/ScriptTable.h"
#include "engine/base/WeakRef.h"

namespace engine {
class Action;
} // namespace engine

class PlayerPlane : public BaseElement {
public:
    using HurtCallback = std::function<void(float hpBefore)>;
    using ReviveCallback = std::function<void()>;

    // Contact group of the player's plane.
    static constexpr int kContactGroup = 3;
    // Tag of the invincibility blink.
    static constexpr intptr_t kBlinkTag = 9999;

    static PlayerPlane* create();
    PlayerPlane();
    ~PlayerPlane() override;

    // ---- element operations the plane overrides, in slot order ----------
    void onExit() override;
    void cleanup() override;
    void initElement(const ElementData* data) override;
    void onContactWith(BaseElement* other, const shapeT* ownShape, const shapeT* otherShape) override;
    engine::Action* createAction(const std::string& command, const std::vector<Param>& params,
                                 const std::vector<InitParam>& initParams) override;
    ConditionFunc createConditionFunc(const std::string& name, const std::vector<Param>& params) override;
    using BaseElement::transformTo;
    void setHp(float value) override;
    void die() override;
    // False only while invincible against an attacker (attack above 0):
    // an invincible plane still collects loot.
    bool canContactWith(BaseElement* other) override;

    // ---- finger follow ----------------------------------------------------
    void startTouch();
    void stopTouch();
    bool isTouchFollowing() const { return m_touchAction != nullptr; }

    // ---- shooting and wingmen ---------------------------------------------
    void startShoot();
    void stopShoot();
    // Each wingman gets "start_shoot": posted for the next frame when
    // queued, sent at once otherwise.
    void startWingmanShoot(bool queued);
    void stopWingmanShoot();
    // Every child element of class "Weapon" dies.
    void removeWeapons(BaseElement* element);
    // The named child element, when there is one, is hidden or shown.
    void hideElem(const std::string& name, bool hide);
    bool isShooting() const { return m_shooting; }

    // ---- upgrades, invincibility, bomb, demo ----------------------------------
    void upgradeMax();
    void upgrade() { upgradeMax(); }
    bool isUpgradePending() const { return m_upgradePending; }
    void invincibilityStart();
    void invincibilityOver(float dt);
    // "bomb/bomb_0" in the world, at the centre of the world's content.
    void useBomb();
    void startDemo();
    void demo();
    bool isDemo() const { return m_demo; }

    // ---- HP events and the hurt indicator -----------------------------------
    void showHurtIndicator();
    void updateHpLine();
    int getHpLine() const { return m_hpLine; }
    float getHpLost() const { return m_hpLost; }

    // ---- dead skills and the sprint (PlayerPlaneSkills.cpp) ----------------
    void applyDeadSkillEffect(const std::string& lootName);
    void onDeadSkillEffectEnd(float dt);
    void startSprint(bool dieAfter, bool fromDeadSkill);
    void startBeginSprint() { startSprint(false, false); }
    void onSprintDone(BaseElement* element, const std::string& event);
    const std::string& getDeadSkill() const { return m_deadSkill; }
    BaseElement* getDeadSkillEffect() const { return m_deadSkillEffect; }
    int getKillCount() const { return m_killCount; }
    float getDamageFactor() const { return m_damageFactor; }
    int getShieldCharges() const { return m_shieldCharges; }

    // ---- what the battle screen sets and reads -----------------------------
    void setPlaneName(const std::string& name) { m_planeName = name; }
    const std::string& getPlaneName() const { return m_planeName; }
    void setHurtCallback(const HurtCallback& callback) { m_hurtCallback = callback; }
    void setReviveCallback(const ReviveCallback& callback) { m_reviveCallback = callback; }
    // Rage picked up and not yet moved into the skill power.
    float getPendingRage() const { return m_pendingRage; }
    void setPendingRage(float rage) { m_pendingRage = rage; }
    // Multiplies the skill-power recovery.
    float getSkillPowerFactor() const { return m_skillPowerFactor; }
    bool isRevived() const { return m_revived; }
    void setRevived(bool revived) { m_revived = revived; }
    bool isBerserk() const { return m_berserk; }
    void setBerserk(bool berserk) { m_berserk = berserk; }
    void setHpLostThreshold(float fraction) { m_hpLostThreshold = fraction; }
    void setHpLineStep(int step) { m_hpLineStep = step; }
    // The "revive" command: back to the plane's own data, HP at `percent` of
    // the maximum, invincible; the revive callback and the wingmen follow.
    void revive(int percent);

private:
    // The "Weapon" children, held while the caller works on them.
    std::vector<BaseElement*> holdWeapons();
    // The world's child-died listener of the plane6 dead skill.
    void onChildDied(BaseElement* element);
    // Plane6's critical bonus (c) and critical damage bonus (m) from the
    // plane's total force.
    void plane6Bonus(float& critical, float& criticalDamage) const;
    // The total force of a plane of the player (0 for one the model does
    // not hold).
    static float totalForce(const std::string& plane);
    // The HP loss after the plane5 shield (first step of setHp).
    float shieldedHp(float newHp);
    // The HP line events and the "hurted"/"hp_changed" events of a change.
    void afterHpChange(float oldHp, float newHp);
    void releaseDeadSkillEffect();
    // A "frame_revive" watcher runs or is in the plane's data.
    bool hasReviveWatcher();

    // ---- fields, in declaration order -----------------------------------
    bool m_shooting = true;
    bool m_inContact = false;
    float m_hpLost = 0.0f;
    float m_hpLostThreshold = 0.0f;
    int m_hpLineStep = 0;
    int m_hpLine = 0;
    bool m_upgradeByLoot = false;
    bool m_revived = false;
    engine::Action* m_touchAction = nullptr; // retained
    HurtCallback m_hurtCallback;
    std::string m_planeName;
    bool m_berserk = false;
    bool m_upgradePending = false;
    Exp m_deadSkillDrop;
    std::string m_deadSkill;
    BaseElement* m_deadSkillEffect = nullptr; // retained
    float m_skillPowerFactor = 1.0f;
    float m_pendingRage = 0.0f;
    int m_killCount = 0;
    float m_damageFactor = 1.0f;
    int m_shieldCharges = 0;
    bool m_demo = false;
    engine::WeakRef<BaseElement> m_restrainEffect; // a child of the plane
    ReviveCallback m_reviveCallback;

    // Not among the plane's fields: the weapons that received the plane6
    // bonus (only they lose it), and the score-rate bonus of plane1.
    std::vector<engine::WeakRef<BaseElement>> m_boostedWeapons;
    float m_plane6Critical = 0.0f, m_plane6CriticalDamage = 0.0f;
    float m_scoreRateBonus = 0.0f;
    // The data the plane was made with (counted reference).
    ElementData* m_ownData = nullptr;
};

// The plane's command and condition tables (PlayerPlaneCommands.cpp).
const ScriptTable<PlayerPlane, engine::Action*>& playerPlaneCommands();
const ScriptTable<PlayerPlane, BaseElement::ConditionFunc>& playerPlaneConditions();
