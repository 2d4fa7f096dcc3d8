/*
 * Keeps settings in a map of JSON values behind one lazily created instance. Construction reads
 * the file into the map, getters look only at the map, and setters change it and mark it dirty
 * until a flush succeeds. Text copied into the values lives in the allocator of m_doc, which is
 * otherwise not written out: flush serializes the map itself.
 */
#include "engine/base/UserDefault.h"

#include "engine/platform/JsonText.h"
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "engine/platform/AtomicFile.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {
UserDefault*& instanceRef()
{
    static UserDefault* instance = nullptr;
    return instance;
}
} // namespace

UserDefault* UserDefault::getInstance()
{
    UserDefault*& inst = instanceRef();
    if (!inst) inst = new UserDefault();
    return inst;
}

void UserDefault::destroyInstance()
{
    UserDefault*& inst = instanceRef();
    delete inst;
    inst = nullptr;
}

UserDefault::UserDefault()
{
    // The path is fixed here and must be set before load() reads it; flush() writes to the same
    // path.
    m_filePath = FileUtils::getInstance()->getWritablePath() + fileName();
    m_doc.SetObject();
    load();
}

UserDefault::~UserDefault()
{
    if (m_dirty) flush();
}

void UserDefault::load()
{
    std::string text = FileUtils::getInstance()->getStringFromFile(m_filePath);
    if (text.empty()) return;
    rapidjson::Document parsed;
    // Set beforehand for text that parses but whose root is, say, an array; the condition below
    // logs both cases with one message.
    std::string reason = "not an object";
    if (!parseJsonText(text, parsed, &reason) || !parsed.IsObject()) {
        logError("UserDefault: ignoring damaged settings file %s (%s)", m_filePath.c_str(), reason.c_str());
        return;
    }
    auto& alloc = m_doc.GetAllocator();
    for (auto it = parsed.MemberBegin(); it != parsed.MemberEnd(); ++it) {
        if (!it->name.IsString()) continue;
        // A deep copy into the store's own allocator, because parsed and its memory go when this
        // method returns.
        rapidjson::Value copy(it->value, alloc);
        // Written straight to the map instead of through put(), so loading leaves the store
        // unmodified. For a duplicate name the later member wins.
        m_values[std::string(it->name.GetString(), it->name.GetStringLength())] = std::move(copy);
    }
}

const rapidjson::Value* UserDefault::find(const std::string& key) const
{
    auto it = m_values.find(key);
    return it == m_values.end() ? nullptr : &it->second;
}

// Marks the store dirty even when the new value equals the old one.
void UserDefault::put(const std::string& key, rapidjson::Value&& value)
{
    m_values[key] = std::move(value);
    m_dirty = true;
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) const
{
    const rapidjson::Value* v = find(key);
    return (v && v->IsBool()) ? v->GetBool() : defaultValue;
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) const
{
    const rapidjson::Value* v = find(key);
    // IsInt looks at the stored form, not just the amount: 5 is returned, while 5.0 or 3000000000
    // gives the default.
    return (v && v->IsInt()) ? v->GetInt() : defaultValue;
}

float UserDefault::getFloatForKey(const std::string& key, float defaultValue) const
{
    const rapidjson::Value* v = find(key);
    float value = defaultValue;
    // IsNumber also accepts integers, so a key set to the int 5 reads as 5.0f. A missing or
    // non-numeric entry skips the conversion and leaves the default.
    if (v && v->IsNumber()) doubleToFloat(v->GetDouble(), value);
    return value;
}

double UserDefault::getDoubleForKey(const std::string& key, double defaultValue) const
{
    const rapidjson::Value* v = find(key);
    return (v && v->IsNumber()) ? v->GetDouble() : defaultValue;
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) const
{
    const rapidjson::Value* v = find(key);
    return (v && v->IsString()) ? std::string(v->GetString(), v->GetStringLength()) : defaultValue;
}

void UserDefault::setBoolForKey(const std::string& key, bool value)
{
    put(key, rapidjson::Value(value));
}

void UserDefault::setIntegerForKey(const std::string& key, int value)
{
    put(key, rapidjson::Value(value));
}

void UserDefault::setFloatForKey(const std::string& key, float value)
{
    // Widened exactly, so the float reads back bit for bit.
    put(key, rapidjson::Value(static_cast<double>(value)));
}

void UserDefault::setDoubleForKey(const std::string& key, double value)
{
    put(key, rapidjson::Value(value));
}

void UserDefault::setStringForKey(const std::string& key, const std::string& value)
{
    rapidjson::Value v;
    // Passing the allocator makes the value own a copy of the bytes; without it the value would
    // point into the caller's string. The explicit length keeps embedded zero bytes.
    v.SetString(value.c_str(), static_cast<rapidjson::SizeType>(value.size()), m_doc.GetAllocator());
    put(key, std::move(v));
}

bool UserDefault::flush()
{
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.SetIndent(' ', 2);
    writer.StartObject();
    for (const auto& kv : m_values) {
        writer.Key(kv.first.c_str(), static_cast<rapidjson::SizeType>(kv.first.size()));
        kv.second.Accept(writer);
    }
    writer.EndObject();
    std::string text(buffer.GetString(), buffer.GetSize());
    text.push_back('\n');
    if (!writeFileAtomically(text, m_filePath)) {
        logError("UserDefault: cannot write settings file %s", m_filePath.c_str());
        return false;
    }
    // Cleared only after a successful write, so after a failure the destructor tries again.
    m_dirty = false;
    return true;
}

} // namespace engine
