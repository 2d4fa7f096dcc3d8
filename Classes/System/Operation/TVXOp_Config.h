#pragma once
// The operations SDK's persistent settings: a stateless singleton over the
// engine's key-value settings store (not the game's scrambled store). Writers
// end with commit(); readers pass their current value as the default.

#include <string>

class TVXOp_Config {
public:
    // The SDK's keys.
    static constexpr const char* KEY_UID = "tvxop_key_uid";
    static constexpr const char* KEY_LOGIN_TYPE = "tvxop_key_login_type";
    static constexpr const char* KEY_UID_THIRD = "tvxop_key_uid_third";
    static constexpr const char* KEY_NICKNAME = "tvxop_key_nickname";
    static constexpr const char* KEY_GENDER = "tvxop_key_gender";
    static constexpr const char* KEY_USER_ICON = "tvxop_key_user_icon";

    static TVXOp_Config* getInstance();

    std::string getString(const std::string& key, const std::string& defaultValue);
    int getInt(const std::string& key, int defaultValue);
    float getFloat(const std::string& key, float defaultValue);
    bool getbool(const std::string& key, bool defaultValue);
    void putString(const std::string& key, const std::string& value);
    void putInt(const std::string& key, int value);
    void putFloat(const std::string& key, float value);
    void putbool(const std::string& key, bool value);
    // Does nothing: the key stays in place.
    void remove(const std::string& key);
    // Flushes the store to disk; false when the file could not be written.
    bool commit();

private:
    TVXOp_Config() = default;
};
