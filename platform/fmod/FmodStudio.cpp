/*
 * Imitates the FMOD Studio calls in memory: each call works on small objects and leaves text lines
 * or counters in one global log that tests can read. A Studio system owns a Runtime, which holds
 * the parsed banks, the event descriptions and the instances; control normally runs from create
 * through loadBankFile, getEvent and createInstance to start. Descriptions point straight into the
 * parsed bank data, so loading or unloading a bank has to look those pointers up again. If a
 * SoundOutput is installed, it also hears starts, stops and master changes. Released instances
 * stay allocated until the next update, and releasing the system frees the objects it handed out.
 */
#include "platform/fmod/FmodStudio.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>

#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "platform/fmod/FmodBank.h"

// Call log lines:
//   "create <version hex>"  "initialize <channels> <studio flags> <flags>"
//   "loadBank <file>"  "getEvent <path>"  "createInstance <path>"
//   "start <path>"  "stop <path> fadeout|immediate"  "param <path> <name> <value>"
//   "release <path>"  "update"  "mixerSuspend"  "mixerResume"
//   "setMute 0|1"  "setVolume <value>"  "releaseSystem"

namespace fmodstub {

namespace {
constexpr size_t kMaxLogged = 20000; // the host runs for long; keep the newest

std::string number(float v)
{
    // %g keeps six significant digits and drops trailing zeros, so 0.50 is logged as "0.5" and 1.0
    // as "1". Code that compares log lines must expect this form.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

void record(const std::string& line)
{
    // A full log loses its older half before the new line goes in: at 20000 lines the first 10000
    // are erased and the new line becomes number 10001. Erasing in blocks keeps the shift of the
    // whole vector rare.
    Log& l = log();
    if (l.calls.size() >= kMaxLogged) l.calls.erase(l.calls.begin(), l.calls.begin() + kMaxLogged / 2);
    l.calls.push_back(line);
}
// Shared by the whole process, so two Studio systems would feed the same output.
SoundOutput* g_output = nullptr;

} // namespace

void setSoundOutput(SoundOutput* output)
{
    g_output = output;
}

Log& log()
{
    static Log instance;
    return instance;
}

void resetLog()
{
    // Instances that are still alive share ownership of their records and go on working, but
    // instancesOf no longer finds them after this.
    log() = Log();
}

std::vector<std::shared_ptr<InstanceRecord>> Log::instancesOf(const std::string& path) const
{
    std::vector<std::shared_ptr<InstanceRecord>> out;
    for (const auto& r : instances)
        if (r->path == path) out.push_back(r);
    return out;
}

bool Log::hasCall(const std::string& line) const
{
    // Compares whole lines: "start" alone does not match "start music/theme".
    return std::find(calls.begin(), calls.end(), line) != calls.end();
}

// Everything a Studio system owns.
class Runtime {
public:
    FMOD::System lowLevel;
    bool initialized = false;
    std::map<std::string, std::unique_ptr<FMOD::Studio::Bank>> banks; // by resolved file
    std::map<std::string, BankData> bankData;                         // by resolved file
    std::map<std::string, std::unique_ptr<FMOD::Studio::EventDescription>> descriptions;
    std::vector<std::unique_ptr<FMOD::Studio::EventInstance>> instances;

    const EventDef* findEvent(const std::string& path) const
    {
        // Banks are searched in the sort order of their file paths, not in load order: if a.bank
        // and b.bank define the same event, a.bank wins. The result points into that bank's event
        // list and goes bad when the bank is replaced or erased.
        for (const auto& b : bankData)
            for (const auto& e : b.second.events)
                if (e.path == path) return &e;
        return nullptr;
    }

    FMOD::Studio::EventDescription* description(const std::string& path)
    {
        const EventDef* def = findEvent(path);
        if (!def) return nullptr;
        // There is one description per path, so asking again returns the same pointer with its
        // definition refreshed.
        auto& slot = descriptions[path];
        if (!slot) slot.reset(new FMOD::Studio::EventDescription());
        slot->m_def = def;
        slot->m_runtime = this;
        return slot.get();
    }

    FMOD::Studio::EventInstance* newInstance(FMOD::Studio::EventDescription* d)
    {
        std::unique_ptr<FMOD::Studio::EventInstance> inst(new FMOD::Studio::EventInstance());
        inst->m_description = d;
        inst->m_record = std::make_shared<InstanceRecord>();
        inst->m_record->path = d->m_def->path;
        // Each parameter starts at 0 moved into its range: a range of 1 to 5 starts at 1, and a
        // range of -3 to -1 starts at -1. The slots follow the order of the definition's
        // parameters.
        inst->m_values.assign(d->m_def->params.size(), 0.0f);
        for (size_t i = 0; i < d->m_def->params.size(); ++i) {
            const ParamDef& p = d->m_def->params[i];
            inst->m_values[i] = std::min(std::max(0.0f, p.minValue), p.maxValue);
        }
        Log& l = log();
        // Only the log lets go of old records here; a live instance still holds its own.
        if (l.instances.size() >= kMaxLogged)
            l.instances.erase(l.instances.begin(), l.instances.begin() + kMaxLogged / 2);
        l.instances.push_back(inst->m_record);
        instances.push_back(std::move(inst));
        // The vector holds pointers, so its growth does not move the instance and the returned
        // address stays good until collect removes it.
        return instances.back().get();
    }

    void unloadBank(const std::string& file)
    {
        // This frees the event definitions, so the descriptions must be looked up again at once.
        // An event that another loaded bank also defines switches to that definition; otherwise
        // its pointer becomes null.
        bankData.erase(file);
        // Descriptions keep their object (callers may hold it) but lose their event.
        for (auto& d : descriptions) d.second->m_def = findEvent(d.first);
    }

    // Events have no length here: a released instance has played to its end by
    // the next update and goes away.
    void collect()
    {
        // Pointers that callers kept to released instances become invalid here. The records live
        // on for as long as the log holds them.
        instances.erase(
            std::remove_if(instances.begin(), instances.end(),
                           [](const std::unique_ptr<FMOD::Studio::EventInstance>& i) { return i->m_record->released; }),
            instances.end());
    }
};

} // namespace fmodstub

namespace FMOD {

using fmodstub::record;

FMOD_RESULT ChannelGroup::setMute(bool mute)
{
    m_mute = mute;
    record(std::string("setMute ") + (mute ? "1" : "0"));
    if (m_owner) m_owner->masterChanged();
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getMute(bool* mute) const
{
    if (!mute) return FMOD_ERR_INVALID_PARAM;
    *mute = m_mute;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::setVolume(float volume)
{
    m_volume = volume;
    record("setVolume " + fmodstub::number(volume));
    if (m_owner) m_owner->masterChanged();
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getVolume(float* volume) const
{
    if (!volume) return FMOD_ERR_INVALID_PARAM;
    *volume = m_volume;
    return FMOD_OK;
}

FMOD_RESULT System::mixerSuspend()
{
    m_suspended = true;
    ++fmodstub::log().suspends;
    record("mixerSuspend");
    masterChanged();
    return FMOD_OK;
}

FMOD_RESULT System::mixerResume()
{
    m_suspended = false;
    ++fmodstub::log().resumes;
    record("mixerResume");
    masterChanged();
    return FMOD_OK;
}

void System::masterChanged() const
{
    // Volume, mute and suspension go out together on each change, so the output need not remember
    // earlier values. Muting leaves the volume as it was, and unmuting brings it back.
    if (fmodstub::g_output) fmodstub::g_output->master(m_master.m_volume, m_master.m_mute, m_suspended);
}

FMOD_RESULT System::getMasterChannelGroup(ChannelGroup** group)
{
    if (!group) return FMOD_ERR_INVALID_PARAM;
    *group = &m_master;
    return FMOD_OK;
}

namespace Studio {

// ---- EventInstance ----

FMOD_RESULT EventInstance::start()
{
    if (m_record->released) return FMOD_ERR_INVALID_HANDLE;
    ++m_record->starts;
    m_record->stopped = false;
    record("start " + m_record->path);
    // The definition is null once the event's bank is gone. The start is still counted and logged,
    // but nothing is played.
    const fmodstub::EventDef* def = m_description ? m_description->m_def : nullptr;
    if (fmodstub::g_output && def && !def->sample.empty()) {
        // The record's address is the voice key; stop passes the same address, which lets the
        // output match the two. A sample that resolves to no file makes a silent start that still
        // succeeds.
        std::string file = engine::FileUtils::getInstance()->fullPathForFilename(def->sample);
        if (!file.empty()) fmodstub::g_output->play(m_record.get(), file, def->gain, def->loop);
    }
    return FMOD_OK;
}

FMOD_RESULT EventInstance::stop(FMOD_STUDIO_STOP_MODE mode)
{
    if (m_record->released) return FMOD_ERR_INVALID_HANDLE;
    m_record->stopped = true;
    m_record->fadeOut = (mode == FMOD_STUDIO_STOP_ALLOWFADEOUT);
    record("stop " + m_record->path + (m_record->fadeOut ? " fadeout" : " immediate"));
    if (fmodstub::g_output) fmodstub::g_output->stop(m_record.get());
    return FMOD_OK;
}

FMOD_RESULT EventInstance::setParameterValue(const char* name, float value)
{
    if (!name || m_record->released) return FMOD_ERR_INVALID_PARAM;
    const fmodstub::EventDef* def = m_description ? m_description->m_def : nullptr;
    if (!def) return FMOD_ERR_EVENT_NOTFOUND;
    for (size_t i = 0; i < def->params.size(); ++i) {
        const fmodstub::ParamDef& p = def->params[i];
        if (p.name != name) continue;
        // Only NaN differs from itself. It would pass through the clamp below unchanged, because
        // its comparisons are all false.
        if (!(value == value)) return FMOD_ERR_INVALID_PARAM;
        float v = std::min(std::max(value, p.minValue), p.maxValue);
        // The slots were sized when the instance was created, but a reloaded bank may define more
        // parameters, hence the bounds check. The log and the record receive the clamped value,
        // not the one passed in.
        if (i < m_values.size()) m_values[i] = v;
        m_record->params.emplace_back(p.name, v);
        record("param " + m_record->path + " " + p.name + " " + fmodstub::number(v));
        return FMOD_OK;
    }
    return FMOD_ERR_EVENT_NOTFOUND;
}

FMOD_RESULT EventInstance::getParameterValue(const char* name, float* value) const
{
    const fmodstub::EventDef* def = m_description ? m_description->m_def : nullptr;
    if (!name || !value || !def) return FMOD_ERR_INVALID_PARAM;
    for (size_t i = 0; i < def->params.size() && i < m_values.size(); ++i)
        if (def->params[i].name == name) {
            *value = m_values[i];
            return FMOD_OK;
        }
    return FMOD_ERR_EVENT_NOTFOUND;
}

FMOD_RESULT EventInstance::release()
{
    if (m_record->released) return FMOD_ERR_INVALID_HANDLE;
    // Only marks the instance; the object stays until the next update, and start, stop or a second
    // release now return an error.
    m_record->released = true;
    record("release " + m_record->path);
    return FMOD_OK;
}

FMOD_RESULT EventInstance::getDescription(EventDescription** description) const
{
    if (!description) return FMOD_ERR_INVALID_PARAM;
    *description = m_description;
    return FMOD_OK;
}

bool EventInstance::isPlaying() const
{
    // Nothing here notices the end of a sound, so even a one-shot counts as playing from its start
    // until stop is called.
    return m_record->starts > 0 && !m_record->stopped;
}

// ---- EventDescription ----

FMOD_RESULT EventDescription::createInstance(EventInstance** instance)
{
    if (!instance) return FMOD_ERR_INVALID_PARAM;
    *instance = nullptr;
    // A description outlives its bank, so a caller may hold one whose event is gone.
    if (!m_def || !m_runtime) return FMOD_ERR_EVENT_NOTFOUND;
    *instance = m_runtime->newInstance(this);
    record("createInstance " + m_def->path);
    return FMOD_OK;
}

FMOD_RESULT EventDescription::getPath(std::string* path) const
{
    if (!path || !m_def) return FMOD_ERR_INVALID_PARAM;
    *path = m_def->path;
    return FMOD_OK;
}

int EventDescription::getParameterCount() const
{
    return m_def ? static_cast<int>(m_def->params.size()) : 0;
}

// ---- Bank ----

FMOD_RESULT Bank::getPath(std::string* path) const
{
    if (!path) return FMOD_ERR_INVALID_PARAM;
    *path = m_path;
    return FMOD_OK;
}

FMOD_RESULT Bank::unload()
{
    if (!m_runtime) return FMOD_ERR_INVALID_HANDLE;
    record("unloadBank " + m_path);
    // The Bank object itself stays in the runtime, so the caller's pointer remains good and a
    // later load of the same file returns it again.
    m_runtime->unloadBank(m_path);
    return FMOD_OK;
}

// ---- System ----

System::System() : m_runtime(new fmodstub::Runtime()) {}
// Defined here because destroying the unique_ptr needs the full Runtime type, which the header
// only declares.
System::~System() = default;

FMOD_RESULT System::create(System** system, unsigned int headerVersion)
{
    if (!system) return FMOD_ERR_INVALID_PARAM;
    *system = nullptr;
    char buf[32];
    std::snprintf(buf, sizeof buf, "create 0x%x", headerVersion);
    record(buf);
    // The attempt is already logged at this point, so a refused version still shows up as a
    // "create" line.
    if (headerVersion != FMOD_VERSION) return FMOD_ERR_HEADER_MISMATCH;
    *system = new System();
    ++fmodstub::log().systemsCreated;
    return FMOD_OK;
}

FMOD_RESULT System::getLowLevelSystem(FMOD::System** lowLevel)
{
    if (!lowLevel) return FMOD_ERR_INVALID_PARAM;
    *lowLevel = &m_runtime->lowLevel;
    // The low-level system is part of the Runtime and must not be used after the Studio system is
    // released.
    return FMOD_OK;
}

FMOD_RESULT System::initialize(int maxChannels, FMOD_STUDIO_INITFLAGS studioFlags, FMOD_INITFLAGS flags, void*)
{
    if (maxChannels <= 0) return FMOD_ERR_INVALID_PARAM;
    m_runtime->initialized = true;
    fmodstub::Log& l = fmodstub::log();
    l.maxChannels = maxChannels;
    l.studioFlags = studioFlags;
    l.lowLevelFlags = flags;
    record("initialize " + std::to_string(maxChannels) + " " + std::to_string(studioFlags) + " " +
           std::to_string(flags));
    return FMOD_OK;
}

FMOD_RESULT System::loadBankFile(const char* path, FMOD_STUDIO_LOAD_BANK_FLAGS, Bank** bank)
{
    if (bank) *bank = nullptr;
    if (!path || !bank) return FMOD_ERR_INVALID_PARAM;
    static const std::string kAssetPrefix = "file:///android_asset/";
    engine::FileUtils* fu = engine::FileUtils::getInstance();
    std::string file = path;
    if (file.compare(0, kAssetPrefix.size(), kAssetPrefix) == 0)
        file = fu->getAssetRoot() + file.substr(kAssetPrefix.size());
    record("loadBank " + file);
    // An unloaded bank keeps its entry in banks but not in bankData, so both are checked; only a
    // bank that still has its data skips the parse.
    auto existing = m_runtime->banks.find(file);
    if (existing != m_runtime->banks.end() && m_runtime->bankData.count(file)) {
        *bank = existing->second.get();
        return FMOD_OK;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        engine::logError("sound: bank file not found: %s", file.c_str());
        return FMOD_ERR_FILE_NOTFOUND;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Parsing goes into a local first, so a bad file changes neither the maps nor any description.
    fmodstub::BankData data;
    std::string error;
    if (!fmodstub::parseBank(text, &data, &error)) {
        engine::logError("sound: bad bank file %s: %s", file.c_str(), error.c_str());
        return FMOD_ERR_FILE_BAD;
    }
    m_runtime->bankData[file] = std::move(data);
    auto& slot = m_runtime->banks[file];
    if (!slot) slot.reset(new Bank());
    slot->m_path = file;
    slot->m_runtime = m_runtime.get();
    // Descriptions from earlier getEvent calls regain their event if this bank brings it back, or
    // switch to this bank if its path sorts first.
    for (auto& d : m_runtime->descriptions) d.second->m_def = m_runtime->findEvent(d.first);
    fmodstub::log().loadedBanks.push_back(file);
    *bank = slot.get();
    return FMOD_OK;
}

FMOD_RESULT System::getEvent(const char* path, EventDescription** description)
{
    if (description) *description = nullptr;
    if (!path || !description) return FMOD_ERR_INVALID_PARAM;
    // Logged before the lookup, so requests for unknown events can be seen too.
    record(std::string("getEvent ") + path);
    EventDescription* d = m_runtime->description(path);
    if (!d) return FMOD_ERR_EVENT_NOTFOUND;
    *description = d;
    return FMOD_OK;
}

FMOD_RESULT System::update()
{
    ++fmodstub::log().updates;
    record("update");
    m_runtime->collect();
    return FMOD_OK;
}

FMOD_RESULT System::release()
{
    record("releaseSystem");
    // Frees the Runtime with its banks, descriptions and instances, so pointers to them die here.
    // No member may be touched after this line.
    delete this;
    return FMOD_OK;
}

} // namespace Studio
} // namespace FMOD
