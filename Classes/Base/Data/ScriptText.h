#pragma once
// Text helpers of the element script language: range trimming and the number
// reading rule shared by its values (splitting and trimming of whole texts are
// TextUtil::split and TextUtil::trim).

#include <string>

namespace script_text {

// Trims tabs, line feeds, carriage returns and spaces off the range
// [pos, pos + len), in place.
void trimRange(const std::string& text, size_t& pos, size_t& len);

// A number is read only when the text begins with a decimal digit, as far as
// it forms one; anything else reads as 0.
float readNumber(const std::string& text);
// The same for integers; `def` when the text does not begin with a digit.
int readInt(const std::string& text, int def);
// Truncation toward zero that saturates instead of overflowing.
int truncToInt(float value);

} // namespace script_text
