/*
 * Holds one parsed object and reads its members with forgiving conversions. The instance getters
 * pass root() to the static readers, so a failed parse arrives there as null and ends in the
 * default. The static readers take any value and rest on member() for the lookup. The two-object
 * forms read this object first and the other one only when a sentinel comes back.
 */
#include "System/Operation/TVXOp_JsonObject.h"

#include <climits>
#include <cstdlib>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "System/Operation/TVXOp_Bundle.h"
#include "engine/platform/JsonText.h"

bool TVXOp_JsonObject::parse(const std::string& text)
{
    // The order matters: m_doc is examined only after a successful parse, and valid JSON that is
    // no object, such as [1], also sets the flag.
    m_parseError = !engine::parseJsonText(text, m_doc) || !m_doc.IsObject();
    return !m_parseError;
}

const rapidjson::Value* TVXOp_JsonObject::member(const rapidjson::Value* object, const std::string& key)
{
    if (!object || !object->IsObject()) return nullptr;
    // StringRef borrows the key's characters, which is enough for a lookup. The result points into
    // the object's document, so it must not be used once that is changed or destroyed.
    auto it = object->FindMember(rapidjson::StringRef(key.c_str(), key.size()));
    return it == object->MemberEnd() ? nullptr : &it->value;
}

std::string TVXOp_JsonObject::toText(const rapidjson::Value& value)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

int TVXOp_JsonObject::readInt(const rapidjson::Value* object, const std::string& key, int defaultValue)
{
    const rapidjson::Value* v = member(object, key);
    if (!v) return defaultValue;
    if (v->IsInt()) return v->GetInt();
    if (v->IsString()) {
        // "12abc" gives 12 and "abc" gives 0. strtoll saturates on overflow, so even a 30-digit
        // number reaches the clamps below and ends as INT_MAX or INT_MIN.
        long long n = std::strtoll(v->GetString(), nullptr, 10);
        if (n > INT_MAX) return INT_MAX;
        if (n < INT_MIN) return INT_MIN;
        return static_cast<int>(n);
    }
    return defaultValue;
}

std::string TVXOp_JsonObject::readString(const rapidjson::Value* object, const std::string& key,
                                         const std::string& defaultValue)
{
    const rapidjson::Value* v = member(object, key);
    if (!v) return defaultValue;
    std::string text;
    if (v->IsString()) {
        text.assign(v->GetString(), v->GetStringLength());
    } else if (v->IsObject() || v->IsArray()) {
        text = toText(*v);
    } else {
        return defaultValue;
    }
    // The default has already returned above, so a defaultValue of "null" comes back unchanged.
    // The sentinel form of getString needs this to tell an absent member from a present "null",
    // which becomes "" here.
    return (text == "null" || text == "NULL") ? std::string() : text;
}

int TVXOp_JsonObject::getInt(const std::string& key, int defaultValue) const
{
    return readInt(root(), key, defaultValue);
}

int TVXOp_JsonObject::getInt(const TVXOp_JsonObject* other, const std::string& key, int defaultValue) const
{
    int own = getInt(key, kIntSentinel);
    if (own != kIntSentinel) return own;
    return other ? other->getInt(key, defaultValue) : defaultValue;
}

int TVXOp_JsonObject::putInt(TVXOp_Bundle& bundle, const TVXOp_JsonObject* other, const std::string& key,
                             int defaultValue) const
{
    int value = getInt(other, key, defaultValue);
    bundle.putInt(key, value);
    return value;
}

std::string TVXOp_JsonObject::getString(const std::string& key, const std::string& defaultValue) const
{
    return readString(root(), key, defaultValue);
}

std::string TVXOp_JsonObject::getString(const TVXOp_JsonObject* other, const std::string& key,
                                        const std::string& defaultValue) const
{
    std::string own = getString(key, kStringSentinel);
    if (own != kStringSentinel) return own;
    return other ? other->getString(key, defaultValue) : defaultValue;
}

std::string TVXOp_JsonObject::putString(TVXOp_Bundle& bundle, const TVXOp_JsonObject* other, const std::string& key,
                                        const std::string& defaultValue) const
{
    std::string value = getString(other, key, defaultValue);
    bundle.putString(key, value);
    return value;
}
