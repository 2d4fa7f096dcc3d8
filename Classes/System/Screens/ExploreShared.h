#pragma once
// What the exploration screens share: the count-down text and the lookup of
// a resource's table row.

#include <string>

#include "System/Model/ExploreModel.h"
#include "engine/ui/Widget.h"

class Explore_ResourceData;

namespace explore {

// "%02d:%02d:%02d" of hours (not limited to two digits), minutes and
// seconds; a negative duration reads as 0.
std::string timeIntoStr(int seconds);

// The row whose "name" is `name`, by a linear search; none (with a log line
// naming `who`) when the table has no such row.
const Explore_ResourceData* findResource(const std::string& name, const char* who);

// A view switched off is neither drawn nor touchable (the widget kit draws
// only enabled widgets); showing one enables it and makes it visible.
inline void switchOff(engine::ui::Widget* widget)
{
    if (widget) widget->setEnabled(false);
}
inline void showView(engine::ui::Widget* widget)
{
    if (!widget) return;
    widget->setEnabled(true);
    widget->setVisible(true);
}

// The model's record of the planet, or none outside the star list.
ExploreModel::StarInfo* starAt(int starIndex);
// The planet's resource slot, or none outside the lists.
ExploreModel::StarResource* resourceAt(int starIndex, int resIndex);

} // namespace explore
