#pragma once
// Small helpers the plane models share: the level cost curve, description
// formatting, guarded divisions (single precision, as the plane maths is) and
// the removal of item-count listeners.

#include <cstdint>
#include <string>

namespace planemaths {

// Gold to raise a skill or a piece of equipment to level n:
// int((sum for i = 1 .. n - 1 of base ^ (i / 100 + 1)) / 10) x 10; 0 for n <= 1.
int levelGoldCost(float base, int n);

// A table's description with its first numeric conversion replaced by the
// value (integer conversions take int(value), floating ones the value; with
// `asInt` a floating conversion takes int(value) too). Every other "%" prints
// as it stands, except "%%", which prints one "%". So "%s", "%n", a "*" width
// and a second conversion print as text.
std::string formatDescription(const std::string& format, float value, bool asInt);

// int(value x 100 / divisor) in single precision, saturated to the int range;
// a divisor of 0 gives 0 and a log line naming `what`.
int percentOf(float value, float divisor, const char* what);

// The value as an int, truncated toward zero and saturated (NaN gives 0).
int toInt(float value);

// Removes the listener of `key` from an item's count without creating the
// count (after an item-cache reset it is gone with its listeners).
void removeItemListener(const std::string& item, intptr_t key);

} // namespace planemaths
