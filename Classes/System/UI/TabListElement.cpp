/*
 * Drives a fixed set of tab slots whose widgets are looked up once in initElement and switched on
 * one by one by addItem. A tap runs from the touch listener to onButtonClicked, which asks the
 * selection callback and, if it agrees, calls setSelectedItem. Indices count from 0 in the code
 * and from 1 in the widget names.
 */
#include "System/UI/TabListElement.h"

#include "Base/App/Util.h"
#include "System/UI/RedDotElement.h"
#include "engine/base/WeakRef.h"
#include "engine/ui/Widget.h"

namespace {

const char* const kTabList = "uic/tabListElement";

} // namespace

TabListElement* TabListElement::create(UIElement* owner, engine::ui::Widget* placeholder)
{
    if (!owner || !placeholder) return nullptr;
    return dynamic_cast<TabListElement*>(owner->createElement(kTabList, placeholder));
}

engine::ui::Widget* TabListElement::getButton(int index) const
{
    return index >= 0 && index < kMaxTabs ? m_buttons[index] : nullptr;
}

void TabListElement::initElement(const ElementData* data)
{
    UIElement::initElement(data);
    for (int i = 0; i < kMaxTabs; ++i) {
        // Slot 0 is "btn_tab_1". A button missing from the layout leaves a null pointer, which the
        // later uses test for.
        m_buttons[i] = findWidgetByName(Util::createString("btn_tab_%d", i + 1));
        m_panels[i] = findWidgetByName(Util::createString("panel_btn_%d", i + 1));
        m_labels[i] = findWidgetByName(Util::createString("text_tab_name_%d", i + 1));
    }
    setSelectedItem(m_selected);
    // The listener holds no reference to the bar, so a touch that arrives after the bar has gone
    // is dropped.
    engine::WeakRef<BaseElement> self(this);
    for (int i = 0; i < kMaxTabs; ++i) {
        engine::ui::Widget* button = m_buttons[i];
        if (!button) continue;
        button->setEnabled(false);
        button->setTag(i);
        button->addTouchEventListener([self](engine::Ref* sender, engine::ui::TouchEventType event) {
            auto* bar = static_cast<TabListElement*>(self.get());
            if (!bar) return;
            // The selection callback may remove the bar, and onButtonClicked still uses members
            // afterwards, so the bar is kept alive until it returns.
            bar->retain();
            bar->onButtonClicked(sender, event);
            bar->release();
        });
    }
}

void TabListElement::addItem(const std::string& caption)
{
    // m_count is both the number of tabs and the next free slot, so a sixth call changes nothing.
    if (m_count >= kMaxTabs) return;
    if (m_buttons[m_count]) m_buttons[m_count]->setEnabled(true);
    setWidgetText(m_labels[m_count], caption);
    ++m_count;
}

void TabListElement::setSelectedItem(int index)
{
    // Only tabs already added are brightened or dimmed, and repeating the current index does
    // nothing, so add the tabs before selecting one.
    if (index == m_selected) return;
    m_selected = index;
    for (int k = 0; k < m_count; ++k) {
        if (m_buttons[k]) m_buttons[k]->setBright(k == index);
        if (m_labels[k]) m_labels[k]->setBright(k == index);
    }
}

void TabListElement::onButtonClicked(engine::Ref* sender, engine::ui::TouchEventType event)
{
    if (event != engine::ui::TouchEventType::Ended) return;
    auto* button = dynamic_cast<engine::ui::Widget*>(sender);
    if (!button) return;
    const int index = static_cast<int>(button->getTag());
    if (index == m_selected || !m_onSelected) return;
    // Called through a copy, because the callback may itself set a new one while it is running.
    const SelectFunc onSelected = m_onSelected;
    if (onSelected(index)) setSelectedItem(index);
}

void TabListElement::showReddot(int index, bool on)
{
    // Checked against the tabs added, not the five slots: with three tabs, index 3 is ignored.
    if (index < 0 || index >= m_count) return;
    if (on)
        RedDotElement::show(this, m_panels[index]);
    else
        RedDotElement::hide(this, m_panels[index]);
}
