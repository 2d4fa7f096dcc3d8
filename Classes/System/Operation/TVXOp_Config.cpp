/*
 * Passes typed reads and writes straight to the engine's settings store and holds no values
 * itself, so a read through this class and one made directly on the store see the same data. A
 * group of puts is ended by one commit(), which flushes the whole store.
 */
#include "System/Operation/TVXOp_Config.h"

#include "engine/base/UserDefault.h"

namespace {
// Fetched anew for each access, so no store pointer is kept here.
engine::UserDefault* store()
{
    return engine::UserDefault::getInstance();
}
} // namespace

TVXOp_Config* TVXOp_Config::getInstance()
{
    // Constructed on the first call and kept until the program ends; callers must not delete it.
    static TVXOp_Config instance;
    return &instance;
}

std::string TVXOp_Config::getString(const std::string& key, const std::string& defaultValue)
{
    return store()->getStringForKey(key, defaultValue);
}

int TVXOp_Config::getInt(const std::string& key, int defaultValue)
{
    return store()->getIntegerForKey(key, defaultValue);
}

float TVXOp_Config::getFloat(const std::string& key, float defaultValue)
{
    return store()->getFloatForKey(key, defaultValue);
}

bool TVXOp_Config::getbool(const std::string& key, bool defaultValue)
{
    return store()->getBoolForKey(key, defaultValue);
}

void TVXOp_Config::putString(const std::string& key, const std::string& value)
{
    store()->setStringForKey(key, value);
}
void TVXOp_Config::putInt(const std::string& key, int value)
{
    store()->setIntegerForKey(key, value);
}
void TVXOp_Config::putFloat(const std::string& key, float value)
{
    store()->setFloatForKey(key, value);
}
void TVXOp_Config::putbool(const std::string& key, bool value)
{
    store()->setBoolForKey(key, value);
}

void TVXOp_Config::remove(const std::string& /*key*/) {}

bool TVXOp_Config::commit()
{
    return store()->flush();
}
