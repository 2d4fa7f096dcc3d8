#pragma once
// The two widgets an element uses in widget bookkeeping: the wrapper that
// stands for the element among widgets (never in the node tree), and the
// adapter that holds the element's layout widget inside its touch layer.
// Both name their element without holding it.

#include "engine/base/WeakRef.h"
#include "engine/ui/Widget.h"

class BaseElement;

class ElementWrapperWidget : public engine::ui::Widget {
public:
    static ElementWrapperWidget* create(BaseElement* element);
    BaseElement* getElement() const { return m_element.get(); }

protected:
    engine::WeakRef<BaseElement> m_element;
};

class AdapterWidget : public engine::ui::Widget {
public:
    static AdapterWidget* create(BaseElement* element);
    BaseElement* getElement() const { return m_element.get(); }
    void forgetElement() { m_element.reset(); }

protected:
    engine::WeakRef<BaseElement> m_element;
};
