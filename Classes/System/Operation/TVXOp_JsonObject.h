#pragma once
// One JSON object of an operations reply. Every getter takes a default and
// never fails; a document that did not parse (or whose root is not an
// object) answers every key with the default.
//
// Reading rules (also those of the reply handlers):
// - getInt: an integer member that fits an int gives its value; a string
//   member gives the decimal number at its start (leading blanks and a sign
//   allowed, 0 without a digit, clamped to the int range); any other kind
//   (real number, bool, null, object, array) gives the default.
// - getString: a string member gives its text; an object or array member its
//   compact JSON text; either of them "null" or "NULL" gives ""; any other
//   kind gives the default.
// - The forms with `other` read the own member with a sentinel default (-999,
//   "null"); only when that comes back do they read `other` (when set) with
//   the caller's default, else give the default.

#include <string>

#include <rapidjson/document.h>

class TVXOp_Bundle;

class TVXOp_JsonObject {
public:
    static constexpr int kIntSentinel = -999;
    static constexpr const char* kStringSentinel = "null";

    TVXOp_JsonObject() = default;
    explicit TVXOp_JsonObject(const std::string& text) { parse(text); }
    TVXOp_JsonObject(const TVXOp_JsonObject&) = delete;
    TVXOp_JsonObject& operator=(const TVXOp_JsonObject&) = delete;

    // True when the text parsed as a JSON object.
    bool parse(const std::string& text);
    bool HasParseError() const { return m_parseError; }
    // Takes only the parse-error state of the given document.
    void setJsonDocumnet(const rapidjson::Document& document) { m_parseError = document.HasParseError(); }

    int getInt(const std::string& key, int defaultValue) const;
    int getInt(const TVXOp_JsonObject* other, const std::string& key, int defaultValue) const;
    int putInt(TVXOp_Bundle& bundle, const TVXOp_JsonObject* other, const std::string& key, int defaultValue) const;
    std::string getString(const std::string& key, const std::string& defaultValue) const;
    std::string getString(const TVXOp_JsonObject* other, const std::string& key, const std::string& defaultValue) const;
    std::string putString(TVXOp_Bundle& bundle, const TVXOp_JsonObject* other, const std::string& key,
                          const std::string& defaultValue) const;

    // The rules above on any value (null or a non-object gives the default).
    static int readInt(const rapidjson::Value* object, const std::string& key, int defaultValue);
    static std::string readString(const rapidjson::Value* object, const std::string& key,
                                  const std::string& defaultValue);
    // The member of an object, or null when absent or not an object.
    static const rapidjson::Value* member(const rapidjson::Value* object, const std::string& key);
    // Compact JSON text of a value.
    static std::string toText(const rapidjson::Value& value);

    const rapidjson::Value* root() const { return m_parseError || !m_doc.IsObject() ? nullptr : &m_doc; }

private:
    rapidjson::Document m_doc;
    bool m_parseError = false;
};
