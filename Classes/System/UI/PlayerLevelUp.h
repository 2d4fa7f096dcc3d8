#pragma once
// The level-up screen ("scenes/playerLevelUp", z order 70), opened by
// PlayerModel whenever the player's level changes: the level, stamina and
// plane level cap before and after, the comparison panel shown half a second
// after the screen. While it shows, the guide's touch filter is off so a
// guide step below cannot take its touches. When it leaves, and no guide
// paragraph runs, the new level's unlock text (if any) is offered in the
// go-home dialog. Its element data closes it.

#include "Base/Element/UIElement.h"
#include "engine/ui/Widget.h"

class PlayerLevelUp : public UIElement {
public:
    // The screen on the running world, at its centre; none without a world.
    static PlayerLevelUp* create();

    void initElement(const ElementData* data) override;
    void setModel(BaseModel* model) override;
    void onExit() override;
    void showDialog(float dt);
};
