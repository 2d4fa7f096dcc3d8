/*
 * Parses a reply into the object's own document and reads typed members out of whatever value the
 * caller passes to the static helpers. The helpers share no state: the lookup goes through
 * TVXOp_JsonObject::member, which also covers a null or non-object value, and the type is checked
 * before the read. The put forms settle the value by the fallback rule first and then hand it to a
 * bundle.
 */
#include "System/Operation/TVXOp_Json.h"

#include "System/Operation/TVXOp_Bundle.h"
#include "System/Operation/TVXOp_JsonObject.h"
#include "engine/platform/JsonText.h"

bool TVXOp_Json::parse(const std::string& text)
{
    m_parseError = !engine::parseJsonText(text, m_doc);
    return !m_parseError;
}

int TVXOp_Json::getInt(const rapidjson::Value* document, const std::string& key, int defaultValue)
{
    const rapidjson::Value* v = TVXOp_JsonObject::member(document, key);
    // IsInt must come first, because rapidjson's GetInt asserts on other kinds; 3000000000 or 1.5
    // therefore gives the default.
    return v && v->IsInt() ? v->GetInt() : defaultValue;
}

int TVXOp_Json::getInt(const rapidjson::Value* document, const rapidjson::Value* other, const std::string& key,
                       int defaultValue)
{
    int own = getInt(document, key, TVXOp_JsonObject::kIntSentinel);
    // An own -999 counts as absent: {"k":-999} with {"k":5} in other gives 5.
    if (own != TVXOp_JsonObject::kIntSentinel) return own;
    return other ? getInt(other, key, defaultValue) : defaultValue;
}

int TVXOp_Json::putInt(TVXOp_Bundle& bundle, const rapidjson::Value* document, const rapidjson::Value* other,
                       const std::string& key, int defaultValue)
{
    int value = getInt(document, other, key, defaultValue);
    // The bundle receives the settled value even when it is only the default.
    bundle.putInt(key, value);
    return value;
}

const rapidjson::Value* TVXOp_Json::getJsonObject(const rapidjson::Value* document, const std::string& key)
{
    const rapidjson::Value* v = TVXOp_JsonObject::member(document, key);
    return v && v->IsObject() ? v : nullptr;
}

std::string TVXOp_Json::getString(const rapidjson::Value* document, const std::string& key,
                                  const std::string& defaultValue)
{
    const rapidjson::Value* v = TVXOp_JsonObject::member(document, key);
    // The explicit length keeps a text with an embedded zero character whole.
    return v && v->IsString() ? std::string(v->GetString(), v->GetStringLength()) : defaultValue;
}

std::string TVXOp_Json::getString(const rapidjson::Value* document, const rapidjson::Value* other,
                                  const std::string& key, const std::string& defaultValue)
{
    std::string own = getString(document, key, TVXOp_JsonObject::kStringSentinel);
    if (own != TVXOp_JsonObject::kStringSentinel) return own;
    return other ? getString(other, key, defaultValue) : defaultValue;
}

std::string TVXOp_Json::putString(TVXOp_Bundle& bundle, const rapidjson::Value* document,
                                  const rapidjson::Value* other, const std::string& key,
                                  const std::string& defaultValue)
{
    std::string value = getString(document, other, key, defaultValue);
    bundle.putString(key, value);
    return value;
}
