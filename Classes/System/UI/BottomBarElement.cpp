/*
 * Builds the bar through its owner's createElement and keeps its two main buttons opposite.
 * initElement sets the starting state, and the "continue" init parameter or a direct call to
 * showContinueBtn can change it.
 */
#include "System/UI/BottomBarElement.h"

#include "System/UI/OwnerClicks.h"
#include "engine/ui/Widget.h"

BottomBarElement* BottomBarElement::create(UIElement* owner, engine::ui::Widget* placeholder)
{
    if (!owner || !placeholder) return nullptr;
    // Null also when the data builds an element of another class.
    return dynamic_cast<BottomBarElement*>(owner->createElement("uic/BottomBarElement", placeholder));
}

void BottomBarElement::showContinueBtn(bool on)
{
    if (engine::ui::Widget* back = findWidgetByName("btn_back")) back->setEnabled(!on);
    if (engine::ui::Widget* next = findWidgetByName("btn_continue")) next->setEnabled(on);
}

void BottomBarElement::initElement(const ElementData* data)
{
    UIElement::initElement(data);
    showContinueBtn(false);
}

void BottomBarElement::onApplyInitParam(const std::string& name, int op, const Param& value)
{
    if (name == "continue") {
        // Any non-zero value turns continue on.
        showContinueBtn(value.intValue != 0);
        return;
    }
    BaseElement::onApplyInitParam(name, op, value);
}

void BottomBarElement::onClicked(const std::string& widgetName)
{
    passClickToOwner(this, widgetName);
}
