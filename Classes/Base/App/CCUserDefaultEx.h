#pragma once
// The game's scrambled settings store, kept in "userdata.json" in the writable
// path. Same interface as the engine's settings store; keys are stored as
// Util::strEnc of the key, values as the hex text of the value text XORed with
// the store key (SharedConstants::settingsStoreKey). Every set rewrites the
// file (temporary file + rename, so a failed write leaves the old file).
//
// Game thread only.

#include <string>

#include <rapidjson/document.h>

class CCUserDefaultEx {
public:
    static CCUserDefaultEx* sharedUserDefault();
    static void purgeSharedUserDefault();

    std::string getStringForKey(const char* key);
    std::string getStringForKey(const char* key, const std::string& defaultValue);
    bool getBoolForKey(const char* key);
    bool getBoolForKey(const char* key, bool defaultValue);
    int getIntegerForKey(const char* key);
    int getIntegerForKey(const char* key, int defaultValue);
    double getDoubleForKey(const char* key);
    double getDoubleForKey(const char* key, double defaultValue);
    float getFloatForKey(const char* key);
    float getFloatForKey(const char* key, float defaultValue);

    // A null key does nothing.
    void setStringForKey(const char* key, const std::string& value);
    void setBoolForKey(const char* key, bool value);
    void setIntegerForKey(const char* key, int value);
    void setDoubleForKey(const char* key, double value);
    void setFloatForKey(const char* key, float value);

    void flush();

    static const char* fileName() { return "userdata.json"; }
    // Writable path + file name.
    static std::string filePath();

private:
    CCUserDefaultEx();
    CCUserDefaultEx(const CCUserDefaultEx&) = delete;
    CCUserDefaultEx& operator=(const CCUserDefaultEx&) = delete;

    void readJsonDocument();
    bool writeJsonDocument();
    static std::string scramble(const std::string& value);
    static std::string unscramble(const std::string& stored);

    rapidjson::Document m_doc;
};
