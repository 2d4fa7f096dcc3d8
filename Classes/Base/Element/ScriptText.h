#pragma once
// Text helpers of the element script language: trimming, splitting and the
// number reading rule shared by its values.

#include <string>
#include <vector>

namespace script_text {

// True for the characters trimmed from script pieces: tab, LF, CR, space.
bool isBlank(char c);
std::string trim(const std::string& text);
// Trims the range [pos, pos + len) in place.
void trimRange(const std::string& text, size_t& pos, size_t& len);

// Util::split: cuts at every occurrence of `sep`, keeps empty pieces, trims
// every piece; an empty text gives no pieces at all.
std::vector<std::string> split(const std::string& text, const std::string& sep);

// A number is read only when the text begins with a decimal digit, as far as
// it forms one; anything else reads as 0.
float readNumber(const std::string& text);
// The same for integers; `def` when the text does not begin with a digit.
int readInt(const std::string& text, int def);
// Truncation toward zero that saturates instead of overflowing.
int truncToInt(float value);

} // namespace script_text
