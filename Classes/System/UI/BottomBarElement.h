#pragma once
// The bar at the bottom of a screen ("uic/BottomBarElement"): a back button
// ("btn_back") or a continue button ("btn_continue"), exactly one usable, and
// maybe a menu button ("btn_menu"). It handles none of its clicks: they go on
// to the screen that holds it, as that screen's onClicked with the button's
// name. Game thread only.

#include <string>

#include "Base/Element/UIElement.h"

class BottomBarElement : public UIElement {
public:
    static BottomBarElement* create(UIElement* owner, engine::ui::Widget* placeholder);

    // On: continue usable, back disabled; off: the other way round.
    void showContinueBtn(bool on);

    void initElement(const ElementData* data) override;
    void onApplyInitParam(const std::string& name, int op, const Param& value) override;
    void onClicked(const std::string& widgetName) override;
    void updateUi() override {}
};
