#pragma once
// Base of every data record: table rows, the settings object, element and
// watcher data and their sub-records.
//
// A record starts with one reference; release() deletes it when the last
// reference goes. Records are not copyable (element data have clone()).
//
// Reading convention shared by every Load(): a key that is absent or null
// keeps the field's default; a number field takes any JSON number within the
// float range (one outside it is skipped like a wrong type); an integer
// field takes only a JSON integer that fits 32 bits; a text field takes only a
// string; a flag is true only for the literal true (any other non-null value
// makes it false).

#include <rapidjson/document.h>

#include <string>
#include <vector>

class ConfData {
public:
    ConfData() = default;
    ConfData(const ConfData&) = delete;
    ConfData& operator=(const ConfData&) = delete;

    virtual void Load(const rapidjson::Value& json) = 0;
    // Hook after every table has loaded; no record acts on it and the loaders
    // do not call it.
    virtual void onAllDataLoad() {}
    virtual ~ConfData() = default;

    void retain() { ++m_refCount; }
    void release()
    {
        if (--m_refCount <= 0) delete this;
    }
    int getRefCount() const { return m_refCount; }

    int getIndex() const { return m_index; }
    void setIndex(int index) { m_index = index; }

    // Readers for the convention above. Each returns true when it stored a
    // value; otherwise the field keeps what it had. `json` must be an object
    // (callers check); a non-object leaves every field untouched.
    static bool readInt(const rapidjson::Value& json, const char* key, int& out);
    static bool readFloat(const rapidjson::Value& json, const char* key, float& out);
    static bool readString(const rapidjson::Value& json, const char* key, std::string& out);
    static bool readBool(const rapidjson::Value& json, const char* key, bool& out);
    // Lists are read in array order; elements of the wrong type are skipped.
    static bool readIntList(const rapidjson::Value& json, const char* key, std::vector<int>& out);
    static bool readFloatList(const rapidjson::Value& json, const char* key, std::vector<float>& out);
    static bool readStringList(const rapidjson::Value& json, const char* key, std::vector<std::string>& out);
    // The same convention applied to one member's value (null or a wrong type
    // stores nothing and answers false).
    static bool takeValue(const rapidjson::Value& value, int& out);
    static bool takeValue(const rapidjson::Value& value, float& out);
    static bool takeValue(const rapidjson::Value& value, std::string& out);
    static bool takeValue(const rapidjson::Value& value, bool& out);
    // The member, or null when absent, null or when json is not an object.
    // With a key given twice, the first member of that name counts.
    static const rapidjson::Value* member(const rapidjson::Value& json, const char* key);

private:
    int m_index = 0;
    int m_refCount = 1;
};
