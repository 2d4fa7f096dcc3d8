/*
 * Answers lookups by a linear scan of the names already asked for, and searches the owner only for
 * a new name.
 */
#include "Base/Element/WidgetCache.h"

engine::ui::Widget* WidgetCache::widget(const std::string& name)
{
    for (const auto& entry : m_widgets)
        if (entry.first == name) return entry.second;
    if (!m_owner->getWidget()) return nullptr;
    engine::ui::Widget* found = m_owner->findWidgetByName(name);
    m_widgets.emplace_back(name, found);
    return found;
}

BaseElement* WidgetCache::element(const std::string& name)
{
    for (const auto& entry : m_elements)
        if (entry.first == name) return entry.second.get();
    BaseElement* found = m_owner->findElementByIName(name);
    // A miss is stored as an empty handle, so that name is not searched again.
    m_elements.emplace_back(name, engine::WeakRef<BaseElement>(found));
    return found;
}
