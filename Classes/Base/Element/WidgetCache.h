#pragma once
// The widgets of an element's layout and its child elements, looked up by name
// on first use and kept: the base of a screen's named accessors. A widget
// asked for before the element has its layout is looked for again next time;
// once the layout is there, a miss is kept too (the layout lacks it). Child
// elements are held through weak handles, so one that has gone reads as none.
// The element owns what is found; the cache only points into it. Game thread
// only.

#include <string>
#include <utility>
#include <vector>

#include "Base/Element/BaseElement.h"
#include "engine/base/WeakRef.h"
#include "engine/ui/Widget.h"

class WidgetCache {
public:
    explicit WidgetCache(BaseElement* owner) : m_owner(owner) {}

    engine::ui::Widget* widget(const std::string& name);
    // The widget as the class W, none when it is missing or of another class.
    template <class W>
    W* widgetAs(const std::string& name)
    {
        return dynamic_cast<W*>(widget(name));
    }
    BaseElement* element(const std::string& name);

private:
    BaseElement* m_owner;
    std::vector<std::pair<std::string, engine::ui::Widget*>> m_widgets;
    std::vector<std::pair<std::string, engine::WeakRef<BaseElement>>> m_elements;
};
