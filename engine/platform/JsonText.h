#pragma once
// The one place JSON text becomes a RapidJSON document. Every JSON reader of
// the engine and of the game parses through parseJsonText, so none of them
// recurses on the depth of its input: RapidJSON parses iteratively, and a
// document nested deeper than kMaxJsonDepth is refused, since the code that
// walks a document (copying, writing back, converting) does recurse.
//
// Also the range-checked number conversions the readers share: a JSON number
// that does not fit the field it is read into keeps the field's default, as a
// value of the wrong type does.

#include <rapidjson/document.h>

#include <cstddef>
#include <string>

namespace engine {

constexpr int kMaxJsonDepth = 256;

// Parses `length` bytes of `text` into `doc`. On failure (malformed text or
// nesting past kMaxJsonDepth) `doc` is null, `error` says why and where, and
// the answer is false.
bool parseJsonText(const char* text, size_t length, rapidjson::Document& doc, std::string* error = nullptr);
inline bool parseJsonText(const std::string& text, rapidjson::Document& doc, std::string* error = nullptr)
{
    return parseJsonText(text.data(), text.size(), doc, error);
}

// The same, parsing `text` in place: the document's strings point into `text`
// (which the parse changes), so `text` must outlive `doc` and every value
// taken from it. For a text read only to fill records, it saves copying each
// string. Parses exactly as parseJsonText(text, ...) does.
bool parseJsonTextInPlace(std::string& text, rapidjson::Document& doc, std::string* error = nullptr);

// Deepest nesting of arrays and objects in `value` (a scalar is 0), walked
// without recursion.
int jsonDepth(const rapidjson::Value& value);

// True and `out` set when `d` is finite and within the target type's range
// (for int, after truncation toward zero); otherwise false and `out` unchanged.
bool doubleToFloat(double d, float& out);
bool doubleToInt(double d, int& out);

} // namespace engine
