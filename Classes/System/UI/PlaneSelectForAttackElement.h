#pragma once
// The sortie plane choice ("scenes/planeSelectForAttack"), the last screen
// before a battle: the owned planes as rows ("uic/plane_list_item_forAttack"),
// the chosen plane (normal and guild-boss mode: one plane for the current
// stage kind) or the three endless slots (endless and ghost mode), the
// stage's recommended power coloured by the chosen plane's force, and the
// start: the mode's start request, then the battle screen "scenes2/stage"
// behind the loading transition "uic2/loading".
//
// The selections live in planes_model; the screen and its rows keep no state
// of their own beyond a row's dead flag. The mode is read from stages_model
// when the screen binds planes_model and is expected not to change while the
// screen is open. Game thread only.

#include <string>

#include "Base/Element/UIElement.h"

class PlaneModel;

class PlaneSelectForAttackElement : public UIElement {
public:
    // The list's row element.
    static const char* const kRowElement;
    // The battle screen and its transition.
    static const char* const kBattleScene;
    static const char* const kTransition;

    void initElement(const ElementData* data) override;
    void setModel(BaseModel* model) override;
    void updateUi() override;
    void onClicked(const std::string& widgetName) override;

    // The chosen plane's total force minus the stage's recommended power;
    // 0 without a current stage.
    int getPlaneForceDif() const;
    // "Label_stage_force" green when the difference is 0 or more, else red.
    void updateStageForceColor();
    // The mode's start request for the current stage, then start().
    void attackStage();
    // The endless modifiers of the start reply's props, then the battle screen.
    void start();

    // The endless battle modifier a pre-battle prop of that item name sets
    // (the name ends in a two-character variant suffix); false for other names.
    static bool applyPrewarProp(const std::string& itemName, int typeParameter);
};

// One row of the sortie's plane list ("uic/plane_list_item_forAttack").
class PlaneListItemForAttack : public UIElement {
public:
    void setModel(BaseModel* model) override;
    void onClicked(const std::string& widgetName) override;

    bool isDead() const { return m_dead; }

private:
    PlaneModel* plane() const;
    // The preferred-plane blink of normal mode, on each refresh.
    void blinkWhenPreferred();
    void greyWhenDead();

    bool m_dead = false;
};
