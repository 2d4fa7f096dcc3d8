#pragma once
// Widget bindings: a screen binds a named widget of its layout, or a named
// child element, to a view model's ModelValue. A binding finds its widget the
// first time it needs it (and keeps it), reads the value, converts it and
// applies it to one property. It runs on every notification of the value and
// on every updateUi() of the owning screen, so screens never copy model data
// into widgets by hand.
//
//   UIField<W, T, P, V>  W the widget or element kind, T the value type,
//                        P the property (FieldProp*), V the conversion.
//   UIFieldModel<T>      calls a function of the screen when the value
//                        notifies (and, when asked, on every refresh).
//
// A binding registers under its own address (an intptr_t key) on the value and
// on the owner's refresh list and removes exactly those two registrations when
// it is deleted. The screen owns it (UIElement::addUIField). What one update
// does for each widget kind, value and property is UIFieldApply, in
// UIFieldApply.h; element kinds of other screens add their own entries there.
// Game thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

#include "Base/Element/BaseElement.h"
#include "Base/Element/BaseUIField.h"
#include "Base/Element/UIElement.h"
#include "System/Model/ModelValue.h"
#include "System/UI/UIFieldApply.h"
#include "engine/ui/Widget.h"

template <class W, class T, class P, class V = ValueConvNone>
class UIField : public BaseUIField {
public:
    UIField(UIElement* owner, const char* name, ModelValue<T>& value)
        : m_owner(owner), m_name(name ? name : ""), m_value(&value)
    {
        const intptr_t key = this->key();
        m_value->addListener([this]() { update(); }, key);
        m_owner->addUpdateUiFuncs([this]() { update(); }, key);
    }
    ~UIField() override
    {
        m_value->removeListener(key());
        m_owner->removeUpdateUiFunc(key());
    }

    void update()
    {
        if (!m_widget) m_widget = uifield::findBound<W>(m_owner, m_name);
        if (!m_widget) return;
        UIFieldApply<W, T, P>::apply(m_owner, m_widget, V::convert(m_value->get()));
    }

    W* getWidget() const { return m_widget; }
    const std::string& getName() const { return m_name; }
    intptr_t key() const { return reinterpret_cast<intptr_t>(this); }

private:
    W* m_widget = nullptr;
    UIElement* m_owner;
    std::string m_name;
    ModelValue<T>* m_value;
};

template <class T>
class UIFieldModel : public BaseUIField {
public:
    UIFieldModel(UIElement* owner, ModelValue<T>& value, std::function<void()> onChange, bool alsoOnRefresh)
        : m_value(&value), m_onChange(std::move(onChange)), m_alsoOnRefresh(alsoOnRefresh), m_owner(owner)
    {
        m_value->addListener([this]() { update(); }, key());
        if (m_alsoOnRefresh) m_owner->addUpdateUiFuncs([this]() { update(); }, key());
    }
    ~UIFieldModel() override
    {
        m_value->removeListener(key());
        if (m_alsoOnRefresh) m_owner->removeUpdateUiFunc(key());
    }

    void update()
    {
        if (m_onChange) m_onChange();
    }
    intptr_t key() const { return reinterpret_cast<intptr_t>(this); }

private:
    ModelValue<T>* m_value;
    std::function<void()> m_onChange;
    bool m_alsoOnRefresh;
    UIElement* m_owner;
};
