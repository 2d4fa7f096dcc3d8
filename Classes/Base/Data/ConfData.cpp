/*
 * Turns JSON members into typed fields without overwriting a default on bad input. The
 * single-value readers look the key up with member and hand the value to the takeValue overload
 * chosen by the field's type. The list readers check for an array themselves and filter its
 * elements.
 */
#include "Base/Data/ConfData.h"

#include "engine/platform/JsonText.h"

const rapidjson::Value* ConfData::member(const rapidjson::Value& json, const char* key)
{
    if (!json.IsObject()) return nullptr;
    auto it = json.FindMember(key);
    // A null member is reported as absent, so the readers need one test for both.
    if (it == json.MemberEnd() || it->value.IsNull()) return nullptr;
    return &it->value;
}

bool ConfData::takeValue(const rapidjson::Value& v, int& out)
{
    // No rounding or narrowing: 3.0 and 2147483648 are both refused.
    if (!v.IsInt()) return false;
    out = v.GetInt();
    return true;
}

bool ConfData::takeValue(const rapidjson::Value& v, float& out)
{
    return v.IsNumber() && engine::doubleToFloat(v.GetDouble(), out);
}

bool ConfData::takeValue(const rapidjson::Value& v, std::string& out)
{
    if (!v.IsString()) return false;
    // The explicit length keeps text after an embedded zero character.
    out.assign(v.GetString(), v.GetStringLength());
    return true;
}

bool ConfData::takeValue(const rapidjson::Value& v, bool& out)
{
    if (v.IsNull()) return false;
    // A wrong type still counts as stored: 1 or "true" sets the flag to false and returns true.
    out = v.IsTrue();
    return true;
}

bool ConfData::readInt(const rapidjson::Value& json, const char* key, int& out)
{
    const rapidjson::Value* v = member(json, key);
    return v && takeValue(*v, out);
}

bool ConfData::readFloat(const rapidjson::Value& json, const char* key, float& out)
{
    const rapidjson::Value* v = member(json, key);
    return v && takeValue(*v, out);
}

bool ConfData::readString(const rapidjson::Value& json, const char* key, std::string& out)
{
    const rapidjson::Value* v = member(json, key);
    return v && takeValue(*v, out);
}

bool ConfData::readBool(const rapidjson::Value& json, const char* key, bool& out)
{
    const rapidjson::Value* v = member(json, key);
    return v && takeValue(*v, out);
}

bool ConfData::readIntList(const rapidjson::Value& json, const char* key, std::vector<int>& out)
{
    const rapidjson::Value* v = member(json, key);
    if (!v || !v->IsArray()) return false;
    // Cleared after the array check, so a missing key keeps the default list while an empty array
    // empties it. Example: [1, "x", 2.5, 3] gives 1, 3.
    out.clear();
    for (const auto& e : v->GetArray())
        if (e.IsInt()) out.push_back(e.GetInt());
    return true;
}

bool ConfData::readFloatList(const rapidjson::Value& json, const char* key, std::vector<float>& out)
{
    const rapidjson::Value* v = member(json, key);
    if (!v || !v->IsArray()) return false;
    out.clear();
    for (const auto& e : v->GetArray()) {
        float f = 0.0f;
        // A number outside the float range is dropped, so later elements move up one index.
        if (e.IsNumber() && engine::doubleToFloat(e.GetDouble(), f)) out.push_back(f);
    }
    return true;
}

bool ConfData::readStringList(const rapidjson::Value& json, const char* key, std::vector<std::string>& out)
{
    const rapidjson::Value* v = member(json, key);
    if (!v || !v->IsArray()) return false;
    out.clear();
    for (const auto& e : v->GetArray())
        if (e.IsString()) out.emplace_back(e.GetString(), e.GetStringLength());
    return true;
}
