#pragma once
// A JSON array of an operations reply whose elements become objects.
//
// parse(text): "" sets the parse-error flag and is false; exactly "[]" sets
// the flag and is true (length 0); text that does not parse as an array, or
// an array without elements (such as "[ ]"), sets the flag and is false.
// Otherwise every element becomes a TVXOp_JsonObject of its compact text; an
// element that is not an object gives an object with the parse-error flag
// set, which answers every key with the default.

#include <memory>
#include <string>
#include <vector>

#include "System/Operation/TVXOp_JsonObject.h"

class TVXOp_JsonArray {
public:
    TVXOp_JsonArray() = default;
    explicit TVXOp_JsonArray(const std::string& text) { parse(text); }
    TVXOp_JsonArray(const TVXOp_JsonArray&) = delete;
    TVXOp_JsonArray& operator=(const TVXOp_JsonArray&) = delete;

    bool parse(const std::string& text);
    bool HasParseError() const { return m_parseError; }
    int length() const { return m_count; }
    // The element object; null when the index is below 0 or not below length().
    TVXOp_JsonObject* getJSONObject(int index) const;

private:
    bool m_parseError = false;
    int m_count = 0;
    std::vector<std::unique_ptr<TVXOp_JsonObject>> m_objects;
};
