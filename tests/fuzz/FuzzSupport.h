#pragma once
// Shared pieces of the fuzz targets: the input as text, quiet logs, a scratch
// folder for readers that take files, and the end-of-input clean-up that a
// frame would do (the autorelease pool is drained, so leaks are real ones).

#include "engine/base/AutoreleasePool.h"
#include "engine/platform/Log.h"
#include "engine/platform/ResourceLog.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>

namespace fuzz {

inline std::string text(const uint8_t* data, size_t size)
{
    return std::string(reinterpret_cast<const char*>(data), size);
}

// Error lines are expected on most inputs; they would only slow the run.
inline void quiet()
{
    engine::ResourceLog::setEcho(false);
    engine::setLogSink([](engine::LogLevel, const std::string&) {});
}

// The pending releases of one input, as the end of a frame.
inline void endOfInput()
{
    engine::AutoreleasePool::getInstance()->clear();
    engine::ResourceLog::clear();
}

// A folder of its own for the whole run, ending with "/"; in memory
// (/dev/shm) where there is one, since some readers write their file back.
inline const std::string& scratchDir()
{
    static const std::string dir = [] {
        char shm[] = "/dev/shm/vireth-fuzz-XXXXXX";
        char tmp[] = "/tmp/vireth-fuzz-XXXXXX";
        const char* made = mkdtemp(shm);
        if (!made) made = mkdtemp(tmp);
        if (!made) std::abort();
        return std::string(made) + "/";
    }();
    return dir;
}

// Asks a settings store for every kind of value under each key, as the game
// reads its settings.
template <class Store, class Keys>
void askEveryKind(Store* store, const Keys& keys)
{
    for (const char* key : keys) {
        store->getBoolForKey(key);
        store->getIntegerForKey(key);
        store->getFloatForKey(key);
        store->getDoubleForKey(key);
        store->getStringForKey(key);
    }
}

inline void writeFile(const std::string& path, const std::string& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

} // namespace fuzz
