/*
 * Keeps the settings as one JSON object in memory, read from the file once at construction and
 * written out whole after each set. The typed getters and setters convert to and from text and go
 * through one string getter and one string setter, which encode the key and scramble the value.
 * Lookups therefore compare encoded names, not plain ones. When a write fails the new value stays
 * in memory, and the next set or flush() writes it along with the rest.
 */
#include "Base/App/CCUserDefaultEx.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "Base/Data/SharedConstants.h"
#include "Base/App/Util.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/JsonText.h"
#include "engine/platform/Log.h"

namespace {
CCUserDefaultEx*& instanceRef()
{
    static CCUserDefaultEx* instance = nullptr;
    return instance;
}

std::string formatInt(int v)
{
    // Sixteen bytes are enough: the longest 32-bit value, -2147483648, takes 11 characters and the
    // terminator.
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", v);
    return buf;
}

// Reads a leading decimal integer like atoi, but a value outside the int range
// (a damaged or edited settings file) saturates instead of being undefined.
int parseInt(const std::string& text)
{
    // Text after the digits is ignored and text without digits gives 0: "12abc" reads as 12, "abc"
    // as 0.
    long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

std::string formatDouble(double v)
{
    // The largest double prints 309 digits before the point, so with sign, point and six decimals
    // it needs 317 characters. Only six decimals survive: 0.1234567 is stored as 0.123457.
    char buf[512];
    std::snprintf(buf, sizeof buf, "%f", v);
    return buf;
}
} // namespace

CCUserDefaultEx* CCUserDefaultEx::sharedUserDefault()
{
    CCUserDefaultEx*& inst = instanceRef();
    if (!inst) inst = new CCUserDefaultEx();
    return inst;
}

void CCUserDefaultEx::purgeSharedUserDefault()
{
    CCUserDefaultEx*& inst = instanceRef();
    delete inst;
    inst = nullptr;
}

CCUserDefaultEx::CCUserDefaultEx()
{
    readJsonDocument();
    // A missing or empty file leaves the document null, and member lookup and insertion require an
    // object.
    if (!m_doc.IsObject()) m_doc.SetObject();
}

std::string CCUserDefaultEx::filePath()
{
    return engine::FileUtils::getInstance()->getWritablePath() + fileName();
}

void CCUserDefaultEx::readJsonDocument()
{
    const std::string path = filePath();
    std::string text = engine::FileUtils::getInstance()->getStringFromFile(path);
    if (text.empty() || text[0] == '\0') return;
    // The type is tested as well because text such as [1,2] is valid JSON but has no members to
    // look up.
    if (!engine::parseJsonText(text, m_doc) || !m_doc.IsObject()) {
        engine::logError("CCUserDefaultEx: %s is not a JSON object; starting with empty settings", path.c_str());
        m_doc.SetObject();
    }
}

bool CCUserDefaultEx::writeJsonDocument()
{
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.SetIndent(' ', 4);
    m_doc.Accept(writer);
    const std::string path = filePath();
    if (!engine::writeFileAtomically(std::string(buffer.GetString(), buffer.GetSize()), path)) {
        engine::logError("CCUserDefaultEx: cannot write %s; the setting is kept in memory", path.c_str());
        return false;
    }
    return true;
}

// XOR can produce zero bytes and bytes that are not valid UTF-8, so the result is turned into
// plain text before it goes into the JSON document.
std::string CCUserDefaultEx::scramble(const std::string& value)
{
    std::string bytes = value;
    Util::xorEncDec(bytes, SharedConstants::settingsStoreKey());
    return Util::bufToStr(bytes.data(), bytes.size());
}

std::string CCUserDefaultEx::unscramble(const std::string& stored)
{
    std::size_t length = 0;
    std::unique_ptr<unsigned char[]> buf = Util::bufFromStr(stored, length);
    // Built with an explicit length because the decoded bytes may contain zeros, which would cut a
    // C string short.
    std::string bytes(reinterpret_cast<const char*>(buf.get()), length);
    // XOR with the same key undoes itself, so this is the same call as in scramble(). Changing the
    // key makes values already stored unreadable.
    Util::xorEncDec(bytes, SharedConstants::settingsStoreKey());
    return bytes;
}

std::string CCUserDefaultEx::getStringForKey(const char* key)
{
    return getStringForKey(key, "");
}

std::string CCUserDefaultEx::getStringForKey(const char* key, const std::string& defaultValue)
{
    if (!key) return defaultValue;
    // The default is scrambled too, so that it and a stored value leave through the same
    // unscramble() call below.
    std::string taken = scramble(defaultValue);
    std::string name = key;
    Util::strEnc(name);
    // StringRef borrows the characters of name without copying them, so name must stay alive and
    // unchanged during the lookup.
    auto it = m_doc.FindMember(rapidjson::Value(rapidjson::StringRef(name.c_str(), name.size())));
    // A member that is not a string counts as missing and the default is used.
    if (it != m_doc.MemberEnd() && it->value.IsString())
        taken.assign(it->value.GetString(), it->value.GetStringLength());
    // A stored empty string answers as an empty value, not as the default.
    if (taken.empty()) return taken;
    return unscramble(taken);
}

bool CCUserDefaultEx::getBoolForKey(const char* key)
{
    return getBoolForKey(key, false);
}

bool CCUserDefaultEx::getBoolForKey(const char* key, bool defaultValue)
{
    // Only the exact text "true" reads as true; a stored "1" gives false even when the default is
    // true.
    return getStringForKey(key, defaultValue ? "true" : "false") == "true";
}

int CCUserDefaultEx::getIntegerForKey(const char* key)
{
    return getIntegerForKey(key, 0);
}

int CCUserDefaultEx::getIntegerForKey(const char* key, int defaultValue)
{
    // The default applies only when the key is missing; a stored text that is not a number gives
    // 0.
    return parseInt(getStringForKey(key, formatInt(defaultValue)));
}

double CCUserDefaultEx::getDoubleForKey(const char* key)
{
    return getDoubleForKey(key, 0.0);
}

double CCUserDefaultEx::getDoubleForKey(const char* key, double defaultValue)
{
    // The default also passes through the six-decimal text, so a default of 0.0000001 comes back
    // as 0.
    return std::strtod(getStringForKey(key, formatDouble(defaultValue)).c_str(), nullptr);
}

float CCUserDefaultEx::getFloatForKey(const char* key)
{
    return getFloatForKey(key, 0.0f);
}

float CCUserDefaultEx::getFloatForKey(const char* key, float defaultValue)
{
    return static_cast<float>(getDoubleForKey(key, defaultValue));
}

void CCUserDefaultEx::setStringForKey(const char* key, const std::string& value)
{
    if (!key) return;
    std::string stored = scramble(value);
    std::string name = key;
    Util::strEnc(name);
    auto& alloc = m_doc.GetAllocator();
    auto it = m_doc.FindMember(rapidjson::Value(rapidjson::StringRef(name.c_str(), name.size())));
    if (it != m_doc.MemberEnd()) {
        // A member of another type is replaced too: appending a second member
        // of the same name would leave the first one answering every get.
        it->value.SetString(stored.c_str(), static_cast<rapidjson::SizeType>(stored.size()), alloc);
    } else {
        // Name and value are copied into the document's allocator, since the local strings end
        // with this call while the member stays.
        rapidjson::Value n(name.c_str(), static_cast<rapidjson::SizeType>(name.size()), alloc);
        rapidjson::Value v(stored.c_str(), static_cast<rapidjson::SizeType>(stored.size()), alloc);
        m_doc.AddMember(n, v, alloc);
    }
    writeJsonDocument();
}

void CCUserDefaultEx::setBoolForKey(const char* key, bool value)
{
    setStringForKey(key, value ? "true" : "false");
}

void CCUserDefaultEx::setIntegerForKey(const char* key, int value)
{
    if (!key) return;
    setStringForKey(key, formatInt(value));
}

void CCUserDefaultEx::setDoubleForKey(const char* key, double value)
{
    if (!key) return;
    setStringForKey(key, formatDouble(value));
}

void CCUserDefaultEx::setFloatForKey(const char* key, float value)
{
    setDoubleForKey(key, value);
}

void CCUserDefaultEx::flush()
{
    // Each set has already tried to write, so this matters mainly as another attempt after a
    // failed write.
    writeJsonDocument();
}
