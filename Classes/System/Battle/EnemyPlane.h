#pragma once
// Enemy planes: elements of contact group 2 made by the stage's waves. An
// enemy plane reacts to the player's special bullets ("BlackHole" stops its
// movement watcher, "ShortCircuit" freezes it, "CuringCover" and
// "FireBullet" show their effects), shows an HP bar from its first hit and a
// flash or a resist effect by the kind of each hit, and, when it dies,
// scatters source stones by its maximum HP and asks the world for its wave's
// item drop.
//
// The implementation is split by concern:
//   EnemyPlane.cpp       initialisation, contact reactions, the freeze, HP,
//                        hurt effects, commands, exit
//   EnemyPlaneDrops.cpp  the shared stone-drop expression, stone counts and
//                        the drop on death
//
// Holding rules: the HP bar and the effects are created by the plane (which
// owns them) and named through weak handles; the pending unfreeze action is
// retained while it runs.

#include <string>
#include <vector>

#include "Base/Element/BaseElement.h"
#include "Base/Data/Script.h"
#include "engine/base/WeakRef.h"

namespace engine {
class Action;
} // namespace engine

class EnemyPlane : public BaseElement {
public:
    EnemyPlane();
    ~EnemyPlane() override;

    // ---- operations added by the enemy plane, in slot order --------------
    // Red, green and blue stones by the maximum HP; no dummies.
    virtual void calcStonesCount();
    // The scatter of the stones: "explodeD".
    virtual std::string getStoneDropAlgo();
    // The watcher the stones run: the sprint one while an endless sprint is on.
    virtual std::string getStoneDropWatcher();

    // ---- element operations the plane overrides ----------------------------
    using BaseElement::init;
    void initElement(const ElementData* data) override;
    void onContactWith(BaseElement* other, const shapeT* ownShape, const shapeT* otherShape) override;
    void onContactEnd(float seconds) override;
    // The element's commands, then "stopShortCircuitEffect".
    engine::Action* createAction(const std::string& command, const std::vector<Param>& params,
                                 const std::vector<InitParam>& initParams) override;
    void setHp(float value) override;
    void die() override;
    // Leaving the running scene skips the element's Lua exit call.
    void onExit() override;

    // ---- drops (EnemyPlaneDrops.cpp) ---------------------------------------
    // The five stone expressions, copies of the shared one (parsed once).
    void initDropExp();
    // Runs one stone expression for `count` stones (nothing below 1).
    void runDropExp(Exp& exp, int count, float direction);
    // The stones of the counts, to the left on the right half of the world.
    void dropStones();
    int getRedStones() const { return m_redStones; }
    int getGreenStones() const { return m_greenStones; }
    int getBlueStones() const { return m_blueStones; }
    int getDummyStones() const { return m_dummyStones; }
    // The text of the shared stone expression.
    static const char* const kDropExpText;
    // The sortie is in endless mode (and the player's plane sprints).
    static bool isEndlessMode();
    static bool isEndlessSprint();

    // ---- hits, freeze, HP bar ------------------------------------------------
    void showOnHurtEffect();
    void updateHpBar();
    void stopShortCircuitEffect();
    bool isFrozen() const { return m_frozen; }
    BaseElement* getHpBar() const { return m_hpBar.get(); }
    BaseElement* getFreezeEffect() const { return m_freezeEffect.get(); }
    BaseElement* getCuringEffect() const { return m_curingEffect.get(); }
    BaseElement* getHurtEffect() const { return m_hurtEffect.get(); }
    engine::Action* getUnfreezeAction() const { return m_unfreezeAction; }

protected:
    // The element created from that CName at `place`, or none (logged).
    BaseElement* createNamed(const std::string& cname, const std::string& place);
    void forgetUnfreezeAction();

    // ---- fields, in declaration order -----------------------------------
    int m_one = 1; // kept with its first value; nothing reads it
    bool m_frozen = false;
    engine::WeakRef<BaseElement> m_hpBar;
    engine::Action* m_unfreezeAction = nullptr; // retained
    engine::WeakRef<BaseElement> m_freezeEffect;
    engine::WeakRef<BaseElement> m_curingEffect;
    Exp m_redDrop, m_blueDrop, m_greenDrop, m_blueDummyDrop, m_smallBlueDummyDrop;
    int m_redStones = 0, m_greenStones = 0, m_blueStones = 0, m_dummyStones = 0;
    engine::WeakRef<BaseElement> m_hurtEffect;

    static Exp s_dropExp;
};
