#include "engine/platform/JsonText.h"

#include <rapidjson/error/en.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <utility>
#include <vector>

namespace engine {

int jsonDepth(const rapidjson::Value& value)
{
    // Each entry: a container and its depth; children are pushed as found.
    std::vector<std::pair<const rapidjson::Value*, int>> pending{{&value, 0}};
    int deepest = 0;
    while (!pending.empty()) {
        auto [v, depth] = pending.back();
        pending.pop_back();
        if (!v->IsArray() && !v->IsObject()) continue;
        ++depth;
        if (depth > deepest) deepest = depth;
        if (v->IsArray()) {
            for (const auto& item : v->GetArray())
                if (item.IsArray() || item.IsObject()) pending.emplace_back(&item, depth);
        } else {
            for (const auto& member : v->GetObject())
                if (member.value.IsArray() || member.value.IsObject()) pending.emplace_back(&member.value, depth);
        }
    }
    return deepest;
}

namespace {

// The checks after either form of the parse.
bool checkParsed(rapidjson::Document& doc, std::string* error)
{
    if (doc.HasParseError()) {
        if (error)
            *error = std::string(rapidjson::GetParseError_En(doc.GetParseError())) + " at byte " +
                     std::to_string(doc.GetErrorOffset());
        doc.SetNull();
        return false;
    }
    if (jsonDepth(doc) > kMaxJsonDepth) {
        if (error) *error = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
        doc.SetNull();
        return false;
    }
    return true;
}

} // namespace

bool parseJsonText(const char* text, size_t length, rapidjson::Document& doc, std::string* error)
{
    if (text == nullptr) length = 0;
    doc.Parse<rapidjson::kParseIterativeFlag>(text ? text : "", length);
    return checkParsed(doc, error);
}

bool parseJsonTextInPlace(std::string& text, rapidjson::Document& doc, std::string* error)
{
    // A std::string ends in a NUL, where the in-place reader stops, as the
    // sized one stops at the end (or at a NUL inside).
    doc.ParseInsitu<rapidjson::kParseIterativeFlag>(&text[0]);
    return checkParsed(doc, error);
}

bool doubleToFloat(double d, float& out)
{
    if (!std::isfinite(d) || d > FLT_MAX || d < -FLT_MAX) return false;
    out = static_cast<float>(d);
    return true;
}

bool doubleToInt(double d, int& out)
{
    // The truncated value must lie in [INT_MIN, INT_MAX]: d in (INT_MIN - 1, INT_MAX + 1).
    if (!(d > -2147483649.0 && d < 2147483648.0)) return false;
    out = static_cast<int>(d);
    return true;
}

} // namespace engine
