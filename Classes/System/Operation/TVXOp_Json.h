#pragma once
// A plain JSON document of an operations reply, with static helpers on a
// document or value that the caller gives. Each helper gives its default
// when the value is null, not an object, or has no such member.
// - getInt: only an integer member that fits an int (texts are not converted).
// - getString: only a string member ("null" is not treated specially).
// - The forms with `other` fall back as in TVXOp_JsonObject (sentinels -999
//   and "null").

#include <string>

#include <rapidjson/document.h>

class TVXOp_Bundle;

class TVXOp_Json {
public:
    TVXOp_Json() = default;
    explicit TVXOp_Json(const std::string& text) { parse(text); }
    TVXOp_Json(const TVXOp_Json&) = delete;
    TVXOp_Json& operator=(const TVXOp_Json&) = delete;

    bool parse(const std::string& text);
    bool HasParseError() const { return m_parseError; }
    // The document; null after a parse error.
    rapidjson::Document* getRoot() { return m_parseError ? nullptr : &m_doc; }

    static int getInt(const rapidjson::Value* document, const std::string& key, int defaultValue);
    static int getInt(const rapidjson::Value* document, const rapidjson::Value* other, const std::string& key,
                      int defaultValue);
    static int putInt(TVXOp_Bundle& bundle, const rapidjson::Value* document, const rapidjson::Value* other,
                      const std::string& key, int defaultValue);
    // The member when it is an object, else null.
    static const rapidjson::Value* getJsonObject(const rapidjson::Value* document, const std::string& key);
    static std::string getString(const rapidjson::Value* document, const std::string& key,
                                 const std::string& defaultValue);
    static std::string getString(const rapidjson::Value* document, const rapidjson::Value* other,
                                 const std::string& key, const std::string& defaultValue);
    static std::string putString(TVXOp_Bundle& bundle, const rapidjson::Value* document, const rapidjson::Value* other,
                                 const std::string& key, const std::string& defaultValue);

private:
    rapidjson::Document m_doc;
    bool m_parseError = false;
};
