#pragma once
// Three small views of the hangar, each bound to a model by setModel:
//   PlaneLevelUp        ("scenes/planeLevelUp") levels the plane up from the
//                       experience pool, one level or all the pool covers
//   PlaneBreakUp        ("scenes/planeBreakUp", "scenes/planeBreakUpSkill")
//                       a break-up's result: old against new values, the skill
//   SourceStoneElement  one source stone's picture, name, texts
// Game thread only.

#include <string>

#include "Base/Element/UIElement.h"

class PlaneLevelUp : public UIElement {
public:
    void setModel(BaseModel* model) override;
    // "Button_up" one level, "Button_up_more" all the pool covers.
    void onClicked(const std::string& widgetName) override;
};

class PlaneBreakUp : public UIElement {
public:
    void setModel(BaseModel* model) override;
    // Also shows the previous break level on "planeIcon_old".
    void updateUi() override;
};

class SourceStoneElement : public UIElement {
public:
    void setModel(BaseModel* model) override;
};
