#pragma once
// The two widgets an element uses in widget bookkeeping: the wrapper that
// stands for the element among widgets (never in the node tree), and the
// adapter that holds the element's layout widget inside its touch layer.
// Both name their element without holding it.

#include "engine/base/WeakRef.h"
#include "engine/ui/Widget.h"

class BaseElement;

// A widget that names an element.
class ElementWidget : public engine::ui::Widget {
public:
    BaseElement* getElement() const { return m_element.get(); }
    void setElement(BaseElement* element) { m_element = element; }
    void forgetElement() { m_element.reset(); }

protected:
    engine::WeakRef<BaseElement> m_element;
};

class ElementWrapperWidget : public ElementWidget {
public:
    static ElementWrapperWidget* create(BaseElement* element);
};

class AdapterWidget : public ElementWidget {
public:
    static AdapterWidget* create(BaseElement* element);
};
