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

// Made on the element's first touch; it takes the touch start point. When
// its pressed state turns disabled (not bright, losing focus: a scroll view
// took the touch over), the element's press is cleared, so the touch ends as
// a cancellation.
class ElementWrapperWidget : public ElementWidget {
public:
    static ElementWrapperWidget* create(BaseElement* element);
    void setTouchStartPos(const engine::Vec2& point)
    {
        m_touchStart = point;
        m_touchMove = point;
    }

protected:
    void onPressStateChanged() override;
};

// Holds the element's layout widget in its touch layer; touches reported up
// the layout's widget tree go on to the element (and from it to whatever
// encloses it, a scroll view for one).
class AdapterWidget : public ElementWidget {
public:
    static AdapterWidget* create(BaseElement* element);
    void checkChildInfo(int kind, engine::ui::Widget* sender, const engine::Vec2& point) override;
};
