/*
 * Gives a widget its red dot and switches the dot's panel, by hand or on a signal from
 * RedDotModel. The static show calls search the widget's nodes first and create a dot only when
 * none is found. Following a slot hands the model a callback that ends in show(bool), so both ways
 * light the same panel.
 */
#include "System/UI/RedDotElement.h"

#include "System/Model/RedDotModel.h"
#include "engine/ui/Widget.h"

namespace {

const char* const kDot = "uic/redDot";
const char* const kPanel = "panel_red_dot";

} // namespace

RedDotElement* RedDotElement::findOn(engine::ui::Widget* widget)
{
    if (!widget) return nullptr;
    for (engine::Node* node : widget->getNodes())
        if (auto* dot = dynamic_cast<RedDotElement*>(node)) return dot;
    return nullptr;
}

RedDotElement* RedDotElement::show(UIElement* owner, engine::ui::Widget* widget, bool visible)
{
    if (!owner || !widget) return nullptr;
    if (RedDotElement* dot = findOn(widget)) {
        // The node and its panel are switched together because isLit needs both to be visible.
        dot->setVisible(visible);
        dot->show(visible);
        return dot;
    }
    if (!getRunningWorld()) return nullptr;
    BaseElement* made = owner->createElement(kDot, widget);
    auto* dot = dynamic_cast<RedDotElement*>(made);
    // An element of another class already hangs on the widget, so it is taken off again before
    // giving up.
    if (!dot) {
        if (made) made->removeFromParentAndCleanup(true);
        return nullptr;
    }
    dot->show(visible);
    const engine::Size& size = widget->getSize();
    const engine::Vec2& anchor = widget->getAnchorPoint();
    const engine::Size& dotSize = dot->getContentSize();
    // The offset is counted from the widget's anchor, with insets of 2 and 3 percent. A 100 by 100
    // widget anchored at its middle with a 20 by 20 dot gives x = 100 * 0.48 - 20 = 28 and y = 100
    // * 0.47 - 20 = 27.
    dot->setPosition(engine::Vec2(size.width * ((1 - anchor.x) - 0.02f) - dotSize.width,
                                  size.height * ((1 - anchor.y) - 0.03f) - dotSize.height));
    return dot;
}

RedDotElement* RedDotElement::show(int slot, UIElement* owner, engine::ui::Widget* widget)
{
    RedDotElement* dot = show(owner, widget, false);
    if (dot) dot->show(slot);
    return dot;
}

RedDotElement::~RedDotElement()
{
    // A dot subscribed but never entered has no exit to unsubscribe it.
    RedDotModel::getInstance()->removeListener(this);
}

void RedDotElement::show(bool visible)
{
    if (engine::ui::Widget* panel = findWidgetByName(kPanel)) panel->setVisible(visible);
}

void RedDotElement::show(int slot)
{
    RedDotModel::showRedDot(this, slot, [this](bool on) { show(on); });
}

bool RedDotElement::isLit()
{
    engine::ui::Widget* panel = findWidgetByName(kPanel);
    return panel && panel->isVisible() && isVisible();
}

void RedDotElement::onApplyInitParam(const std::string& name, int op, const Param& value)
{
    if (name == "module") {
        RedDotModel::showRedDot(this, value.strValue, [this](bool on) { show(on); });
        return;
    }
    BaseElement::onApplyInitParam(name, op, value);
}

void RedDotElement::onExit()
{
    BaseElement::onExit();
    // Slot 0 with an empty callback drops the subscription, so the model no longer calls into a
    // dot that has left.
    RedDotModel::showRedDot(this, 0, std::function<void(bool)>());
}
