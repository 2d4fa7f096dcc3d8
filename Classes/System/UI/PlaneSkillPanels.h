#pragma once
// The hangar's skill panels: PlaneActiveSkillElement shows one of the three
// active skills (icon, lock, proficiency); PlanePassiveSkillElement is the row
// "uic/passiveSkillItem" of the passive-skill list (level, upgrade cost, lock
// message, upgrade button). Touching a panel's skill icon shows the skill's
// details tip ("uic/info_tip_skill"). Game thread only.

#include <string>

#include "Base/Element/UIElement.h"

class PlaneActiveSkillElement : public UIElement {
public:
    void setModel(BaseModel* model) override;
};

class PlanePassiveSkillElement : public UIElement {
public:
    void setModel(BaseModel* model) override;
    // "Button_pskill_up": the upgrade, or the tip that refuses it.
    void onClicked(const std::string& widgetName) override;
};

namespace planeskill {
// Registers on the widget the details tip of the skill model.
void setDetailsTip(UIElement* panel, const char* widget);
} // namespace planeskill
