#pragma once
// A panel of a screen's layout that hosts the element named by a text value
// of a view model: on every notification of the value (and every refresh of
// the screen) the element hosted before goes and the named one is created at
// the panel's centre. An empty name leaves the panel empty, since many rows
// name no element there. Game thread only.

#include <string>

#include "Base/Element/UIElement.h"
#include "System/UI/UIField.h"
#include "System/UI/UIFieldApply.h"
#include "engine/ui/Widget.h"

inline void hostNamedElement(UIElement* owner, const std::string& panelName, const std::string& element)
{
    engine::ui::Widget* panel = owner->findWidgetByName(panelName);
    if (!panel) return;
    const intptr_t tag = uifield::hostTag(panel);
    if (auto* old = dynamic_cast<BaseElement*>(panel->getChildByTag(tag))) old->RemoveSelf();
    if (element.empty()) return;
    if (BaseElement* created = owner->createElement(element, panel)) created->setTag(tag);
}

inline void bindHostedElement(UIElement* owner, const char* panelName, ModelValue<std::string>& value, int group)
{
    ModelValue<std::string>* bound = &value;
    const std::string panel = panelName;
    owner->addUIField(
        new UIFieldModel<std::string>(
            owner, value, [owner, panel, bound]() { hostNamedElement(owner, panel, bound->get()); }, true),
        group);
}
