#pragma once
// The floating details tip shown while the player presses something: an item
// ("uic/info_tip_item", with the items it belongs to), a plane skill
// ("uic/info_tip_skill"), a plane's dead skill ("uic/info_tip_plane_dead_skill")
// or the stamina state ("uic/info_tip_tili"). Its look is the element data that
// made it; its content comes from the model given to setModel, bound live.
// The trigger creates it on the world layer and the screen element's info-tip
// mechanism places and removes it. Game thread only.

#include <string>

#include "Base/Element/UIElement.h"
#include "System/Model/ModelValue.h"

class InfoTipElement : public UIElement {
public:
    // Binds by the model's class: item, active or passive skill, player
    // (stamina), plane (dead skill); any other model binds nothing.
    void setModel(BaseModel* model) override;

private:
    // The rich-text child "desc" follows the text value.
    void bindDescription(ModelValue<std::string>& value);
};
