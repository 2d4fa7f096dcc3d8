#pragma once
// The small red dot ("uic/redDot", panel "panel_red_dot") that marks a widget
// whose feature wants attention. A screen puts one on any widget of its
// layout with the static calls (one dot per widget: later calls find the dot
// among the widget's nodes and reuse it), lights it by hand, or lets it follow
// a red-dot slot of RedDotModel: by index from code, by name through the init
// param "module". A dot that follows a slot stays subscribed until it leaves
// the scene. Game thread only.

#include <string>

#include "Base/Element/UIElement.h"

class RedDotElement : public UIElement {
public:
    // The widget's dot, created (when a world runs) and placed near the
    // widget's upper right corner when it has none; none for a null owner or
    // widget, or without a world and no dot yet.
    static RedDotElement* show(UIElement* owner, engine::ui::Widget* widget, bool visible);
    static RedDotElement* show(UIElement* owner, engine::ui::Widget* widget) { return show(owner, widget, true); }
    static RedDotElement* hide(UIElement* owner, engine::ui::Widget* widget) { return show(owner, widget, false); }
    // The widget's dot (made hidden when needed), following the slot.
    static RedDotElement* show(int slot, UIElement* owner, engine::ui::Widget* widget);
    // The dot carried by the widget's nodes, or none.
    static RedDotElement* findOn(engine::ui::Widget* widget);

    ~RedDotElement() override;

    void show(bool visible);
    // Follows the slot; a slot outside the model's range leaves it unlit.
    void show(int slot);
    bool isLit();

    void onApplyInitParam(const std::string& name, int op, const Param& value) override;
    void onExit() override;
    void updateUi() override {}
};
