#pragma once
// A widget of an element's layout, found by name on first use and kept: the
// accessors of the common widgets. A layout without the widget reads as none
// every time (and the switches below then do nothing), so optional widgets
// need no checks at the call sites. The element owns the widget tree; the
// wrapper only points into it. Game thread only.

#include <string>

#include "Base/Element/BaseElement.h"
#include "engine/ui/Widget.h"

template <class W = engine::ui::Widget>
class UIWrapper {
public:
    UIWrapper(const BaseElement* owner, const char* name) : m_owner(owner), m_name(name) {}

    W* get()
    {
        if (!m_widget && m_owner) m_widget = dynamic_cast<W*>(m_owner->findWidgetByName(m_name));
        return m_widget;
    }
    W* operator->() { return get(); }
    explicit operator bool() { return get() != nullptr; }

    void setVisible(bool on)
    {
        if (W* w = get()) w->setVisible(on);
    }
    void setEnabled(bool on)
    {
        if (W* w = get()) w->setEnabled(on);
    }
    void setTouchEnabled(bool on)
    {
        if (W* w = get()) w->setTouchEnabled(on);
    }
    const char* name() const { return m_name; }

private:
    const BaseElement* m_owner;
    const char* m_name;
    W* m_widget = nullptr;
};
