#pragma once
// Bosses and their warning.
//
// BossPlane: an enemy plane with a screen-wide HP bar and a hit overlay in
// the scene's interface, several forms (the data it can transform into), a
// stone shower of about 150 pieces in its last form, and in endless mode a
// chest drop and the special boss: a boss whose HP carries over through the
// run in the stages model and whose count-down ends in its "timeout" event.
//
// BossWarning: the element announcing a boss. In endless mode it counts the
// warnings and may announce the special boss instead ("stageUI/ertuwarning"),
// arming the next boss made; it is not created at all during a sprint.
//
// Holding rules: the bars are the boss's own creations (it owns them) placed
// in the interface, named through weak handles and removed with the boss's
// last form or its leaving; the special timer is a child of the HP bar,
// named through a weak handle.

#include <string>
#include <vector>

#include "Base/Data/Script.h"
#include "System/Battle/EnemyPlane.h"
#include "engine/base/WeakRef.h"

class BossPlane : public EnemyPlane {
public:
    BossPlane();
    ~BossPlane() override;

    // ---- operations the boss overrides -------------------------------------
    void initElement(const ElementData* data) override;
    void onContactWith(BaseElement* other, const shapeT* ownShape, const shapeT* otherShape) override;
    // "startTimeout", then the enemy plane's commands.
    engine::Action* createAction(const std::string& command, const std::vector<Param>& params,
                                 const std::vector<InitParam>& initParams) override;
    using BaseElement::transformTo;
    void transformTo(const ElementData* data) override;
    void setHp(float value) override;
    void die() override;
    void calcStonesCount() override;
    std::string getStoneDropAlgo() override;
    std::string getStoneDropWatcher() override;
    void onExit() override;

    // ---- the boss's own -------------------------------------------------------
    // Endless mode: a chest, when the run has room for one and the roll hits.
    void dropBox();
    void removeHpBar();
    // The special timer ran out: the boss gets its "timeout" event.
    void onErtuTimerOut(BaseElement* timer, const std::string& event);

    BaseElement* getBossHpBar() const { return m_bossHpBar.get(); }
    BaseElement* getHitOverlay() const { return m_hitOverlay.get(); }
    BaseElement* getSpecialTimer() const { return m_specialTimer.get(); }
    int getFormIndex() const { return m_formIndex; }
    const std::vector<std::string>& getForms() const { return m_forms; }
    bool isSpecial() const { return m_special; }
    // The tag of the hit overlay's blink.
    static const int kHitBlinkTag = 999;

private:
    // The boss is in its last form (or has a single one).
    bool isLastForm() const;
    // A bar of the interface element from that name pattern and the form index.
    BaseElement* createBar(const char* pattern);

    // ---- fields, in declaration order -----------------------------------
    engine::WeakRef<BaseElement> m_bossHpBar;
    engine::WeakRef<BaseElement> m_hitOverlay;
    engine::WeakRef<BaseElement> m_specialTimer;
    int m_formIndex = 0;
    std::vector<std::string> m_forms;
    bool m_special = false;
    Exp m_boxDrop;
};

class BossWarning : public BaseElement {
public:
    using BaseElement::init;
    // Refused during an endless sprint.
    bool init(const ElementData* data) override;
    void initElement(const ElementData* data) override;
};
