/*
 * Trims ranges of script text and turns text or floats into numbers without throwing: text that
 * forms no number becomes zero or the caller's default, and oversized integers stop at the ends of
 * the int range. Both readers share the digit-first test, so a sign, a leading blank or a leading
 * "." is refused before any conversion starts.
 */
#include "Base/Data/ScriptText.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>

namespace script_text {

static bool isBlank(char c)
{
    return c == '\t' || c == '\n' || c == '\r' || c == ' ';
}

void trimRange(const std::string& text, size_t& pos, size_t& len)
{
    // Clamping pos first keeps the subtraction below from wrapping, so npos works as a length: for
    // "ab " with pos 1 it becomes 2, then 1 after trimming.
    if (pos > text.size()) pos = text.size();
    if (len > text.size() - pos) len = text.size() - pos;
    while (len > 0 && isBlank(text[pos])) {
        ++pos;
        --len;
    }
    while (len > 0 && isBlank(text[pos + len - 1])) --len;
}

static bool startsWithDigit(const std::string& text)
{
    return !text.empty() && text[0] >= '0' && text[0] <= '9';
}

float readNumber(const std::string& text)
{
    if (!startsWithDigit(text)) return 0.0f;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    std::chars_format format = std::chars_format::general;
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        // A float conversion also takes hexadecimal ("0x1A", "0x1p3"); "0x"
        // without a hexadecimal digit after it reads nothing.
        first += 2;
        format = std::chars_format::hex;
        const bool digit = first < last && std::isxdigit(static_cast<unsigned char>(*first));
        const bool dotDigit = first + 1 < last && *first == '.' && std::isxdigit(static_cast<unsigned char>(first[1]));
        if (!digit && !dotDigit) return 0.0f;
    }
    float value = 0.0f;
    auto res = std::from_chars(first, last, value, format);
    if (res.ec == std::errc::result_out_of_range) {
        // Too large to hold (very small values read as 0).
        double big = 0.0;
        std::from_chars(first, last, big, format);
        return big >= 1.0 ? HUGE_VALF : 0.0f;
    }
    if (res.ec != std::errc()) return 0.0f;
    return value;
}

int readInt(const std::string& text, int def)
{
    if (!startsWithDigit(text)) return def;
    long long value = 0;
    auto res = std::from_chars(text.data(), text.data() + text.size(), value);
    // No lower limit is needed, as a text that starts with a digit is never negative. "12abc"
    // reads as 12 and "99999999999" as INT_MAX.
    if (res.ec == std::errc::result_out_of_range || value > INT_MAX) return INT_MAX;
    if (res.ec != std::errc()) return def;
    return static_cast<int>(value);
}

int truncToInt(float value)
{
    // NaN compares false with both limits, so without this test it would reach the cast, which is
    // undefined for it.
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0f) return INT_MAX;
    if (value <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(value);
}

} // namespace script_text
