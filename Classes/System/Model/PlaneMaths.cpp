/*
 * Numeric and text helpers with no state of their own. Calculations stay in float until toInt
 * turns the result into an int without leaving the int range; the cost curve, the percentage and
 * the description formatter end in that conversion. The formatter reads its format string by hand
 * and passes on at most one checked conversion, so a table text cannot ask for an argument that is
 * not there. Listener removal is separate and touches the item cache.
 */
#include "System/Model/PlaneMaths.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Base/App/Util.h"
#include "System/Model/ItemsVarData.h"
#include "engine/platform/Log.h"

namespace planemaths {

int levelGoldCost(float base, int n)
{
    float sum = 0.0f;
    // The exponent grows by 0.01 per level. With base 10 and n = 2 the sum is 10^1.01, about
    // 10.23; a tenth of it truncates to 1 and the cost is 10.
    for (int i = 1; i <= n - 1; ++i) sum += powf(base, static_cast<float>(i) / 100.0f + 1.0f);
    return toInt(sum / 10.0f) * 10;
}

int toInt(float value)
{
    // These tests come before the cast because casting NaN or an out-of-range float to int is
    // undefined. 2147483647.0f is stored as 2^31, so >= also catches that first value too large.
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0f) return INT_MAX;
    if (value <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(value);
}

int percentOf(float value, float divisor, const char* what)
{
    if (divisor == 0.0f) {
        engine::logDebug("plane models: %s is 0, the percentage reads 0", what);
        return 0;
    }
    // The fraction is dropped, not rounded: 3 of 8 gives 37.5 and reads 37.
    return toInt(value * 100.0f / divisor);
}

void removeItemListener(const std::string& item, intptr_t key)
{
    ItemsVarData* items = ItemsVarData::getInstance();
    // A lookup with find leaves the map as it was when the item has no count.
    auto it = items->itemCounts.find(item);
    if (it != items->itemCounts.end()) it->second.removeListener(key);
}

// Example: "+%.1f%%" with 12.5 gives "+12.5%", and with asInt "+12.0%", since the value is cut to
// 12 before the floating conversion prints it.
std::string formatDescription(const std::string& format, float value, bool asInt)
{
    std::string out;
    bool replaced = false;
    size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        if (c != '%') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '%') {
            out += '%';
            i += 2;
            continue;
        }
        // Read one conversion: flags, width, precision, length, conversion letter.
        size_t j = i + 1;
        std::string conversion = "%";
        while (j < format.size() && std::strchr("-+ #0", format[j])) conversion += format[j++];
        // The longest digit run is kept because width and precision are read separately and either
        // one can be too long.
        size_t digits = 0, longest = 0;
        auto readDigits = [&] {
            digits = 0;
            while (j < format.size() && format[j] >= '0' && format[j] <= '9') {
                conversion += format[j++];
                ++digits;
            }
            if (digits > longest) longest = digits;
        };
        readDigits();
        if (j < format.size() && format[j] == '.') {
            conversion += format[j++];
            readDigits();
        }
        while (j < format.size() && std::strchr("hlLqjzt", format[j])) ++j; // lengths: the value's own type is used
        const char conv = j < format.size() ? format[j] : '\0';
        // strchr also finds the terminating zero, so conv is tested first; otherwise a format
        // ending in a bare "%" would count as a conversion.
        const bool isInt = conv && std::strchr("diouxX", conv);
        const bool isFloat = conv && std::strchr("fFeEgGaA", conv);
        // A width or precision of more than three digits is no description's: text.
        if (replaced || (!isInt && !isFloat) || longest > 3 || conversion.size() > 16) {
            out += '%'; // printed as it stands; the rest follows as plain text
            // Only the "%" is consumed, so the characters after it are scanned again as text: "%d
            // %d" with 5 gives "5 %d".
            ++i;
            continue;
        }
        conversion += conv;
        if (isInt) {
            out += Util::createString(conversion.c_str(), toInt(value));
        } else {
            out += Util::createString(conversion.c_str(),
                                      asInt ? static_cast<double>(toInt(value)) : static_cast<double>(value));
        }
        replaced = true;
        i = j + 1;
    }
    return out;
}

} // namespace planemaths
