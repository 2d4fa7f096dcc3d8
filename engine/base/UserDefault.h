#pragma once
// The engine's key-value settings store.
//
// Values live in memory and are written to "UserDefault.json" in the writable
// path on flush() (and when the instance is destroyed with unsaved changes).
// The file is one JSON object, members sorted by key; each value keeps its
// JSON type: true/false for bool, an integer for int, a number for float and
// double, a string for text. A missing or damaged file starts an empty store;
// a value of the wrong type answers the caller's default.

#include <map>
#include <string>

#include <rapidjson/document.h>

namespace engine {

class UserDefault {
public:
    static UserDefault* getInstance();
    // Destroys the instance (saving unsaved changes); the next getInstance()
    // reads the file again from the writable path of that moment.
    static void destroyInstance();

    bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
    int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
    float getFloatForKey(const std::string& key, float defaultValue = 0.0f) const;
    double getDoubleForKey(const std::string& key, double defaultValue = 0.0) const;
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "") const;

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setFloatForKey(const std::string& key, float value);
    void setDoubleForKey(const std::string& key, double value);
    void setStringForKey(const std::string& key, const std::string& value);

    // Writes the store to its file (temporary file + rename); false when the
    // file could not be written, in which case the old file stays as it was.
    bool flush();

    const std::string& getFilePath() const { return m_filePath; }
    static const char* fileName() { return "UserDefault.json"; }

private:
    UserDefault();
    ~UserDefault();
    UserDefault(const UserDefault&) = delete;
    UserDefault& operator=(const UserDefault&) = delete;

    void load();
    const rapidjson::Value* find(const std::string& key) const;
    void put(const std::string& key, rapidjson::Value&& value);

    std::string m_filePath;
    rapidjson::Document m_doc; // holds the allocator of the values
    std::map<std::string, rapidjson::Value> m_values;
    bool m_dirty = false;
};

} // namespace engine
