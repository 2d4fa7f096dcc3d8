#pragma once
// The bars that screens hold as child elements (bottom bar, status bar) pass
// the clicks of their own buttons on to the screen that holds them, as that
// screen's onClicked with the button's name: what the buttons do is the
// screen's (its element data or script).

#include <string>

#include "Base/Element/UIElement.h"

inline void passClickToOwner(BaseElement* bar, const std::string& widgetName)
{
    auto* screen = dynamic_cast<UIElement*>(bar ? bar->getOwner() : nullptr);
    if (!screen) return;
    screen->retain();
    screen->onClicked(widgetName);
    screen->release();
}
