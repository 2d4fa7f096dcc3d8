#pragma once
// Headless stand-in for the Studio-style sound runtime the game plays its
// events through. Our own declarations of the calls the game makes; nothing
// is played unless a sound output is installed (the desktop window does:
// fmodstub::setSoundOutput). Every call is recorded in fmodstub::log() so
// tests can read it.
//
// Banks are text files of our own format (see FmodBank.h). A failing call
// returns an error code and hands back no object.

#include <memory>
#include <string>
#include <vector>

typedef int FMOD_RESULT;
enum : int {
    FMOD_OK = 0,
    FMOD_ERR_INVALID_PARAM = 1,
    FMOD_ERR_FILE_NOTFOUND = 2,
    FMOD_ERR_FILE_BAD = 3,
    FMOD_ERR_EVENT_NOTFOUND = 4,
    FMOD_ERR_INVALID_HANDLE = 5,
    FMOD_ERR_HEADER_MISMATCH = 6,
    FMOD_ERR_NOTREADY = 7,
};

typedef unsigned int FMOD_INITFLAGS;
typedef unsigned int FMOD_STUDIO_INITFLAGS;
typedef unsigned int FMOD_STUDIO_LOAD_BANK_FLAGS;
enum : unsigned int {
    FMOD_INIT_NORMAL = 0,
    FMOD_STUDIO_INIT_NORMAL = 0,
    FMOD_STUDIO_INIT_LIVEUPDATE = 1,
    FMOD_STUDIO_LOAD_BANK_NORMAL = 0,
};
enum FMOD_STUDIO_STOP_MODE { FMOD_STUDIO_STOP_ALLOWFADEOUT = 0, FMOD_STUDIO_STOP_IMMEDIATE = 1 };

// The header version the runtime accepts.
constexpr unsigned int FMOD_VERSION = 0x10606;

namespace fmodstub {
struct EventDef;
struct InstanceRecord;
class Runtime;
} // namespace fmodstub

namespace FMOD {

class System;

class ChannelGroup {
public:
    FMOD_RESULT setMute(bool mute);
    FMOD_RESULT getMute(bool* mute) const;
    FMOD_RESULT setVolume(float volume);
    FMOD_RESULT getVolume(float* volume) const;

private:
    friend class System;
    ChannelGroup() = default;
    const System* m_owner = nullptr;
    bool m_mute = false;
    float m_volume = 1.0f;
};

// The low-level system under the Studio system.
class System {
public:
    FMOD_RESULT mixerSuspend();
    FMOD_RESULT mixerResume();
    FMOD_RESULT getMasterChannelGroup(ChannelGroup** group);
    bool isMixerSuspended() const { return m_suspended; }

private:
    friend class fmodstub::Runtime;
    friend class ChannelGroup;
    System() { m_master.m_owner = this; }
    void masterChanged() const;
    ChannelGroup m_master;
    bool m_suspended = false;
};

namespace Studio {

class EventDescription;
class System;

class EventInstance {
public:
    FMOD_RESULT start();
    FMOD_RESULT stop(FMOD_STUDIO_STOP_MODE mode);
    // Unknown parameter names are ignored (FMOD_ERR_EVENT_NOTFOUND).
    FMOD_RESULT setParameterValue(const char* name, float value);
    FMOD_RESULT getParameterValue(const char* name, float* value) const;
    // The instance goes away once it has stopped (at the next update).
    FMOD_RESULT release();
    FMOD_RESULT getDescription(EventDescription** description) const;
    bool isPlaying() const;

private:
    friend class EventDescription;
    friend class fmodstub::Runtime;
    EventInstance() = default;
    EventDescription* m_description = nullptr;
    std::shared_ptr<fmodstub::InstanceRecord> m_record;
    std::vector<float> m_values;
};

class EventDescription {
public:
    FMOD_RESULT createInstance(EventInstance** instance);
    FMOD_RESULT getPath(std::string* path) const;
    int getParameterCount() const;

private:
    friend class fmodstub::Runtime;
    friend class EventInstance;
    friend class System;
    EventDescription() = default;
    const fmodstub::EventDef* m_def = nullptr;
    fmodstub::Runtime* m_runtime = nullptr;
};

class Bank {
public:
    FMOD_RESULT getPath(std::string* path) const;
    FMOD_RESULT unload();

private:
    friend class fmodstub::Runtime;
    friend class System;
    Bank() = default;
    std::string m_path;
    fmodstub::Runtime* m_runtime = nullptr;
};

class System {
public:
    // Creates the system; headerVersion must be FMOD_VERSION.
    static FMOD_RESULT create(System** system, unsigned int headerVersion = FMOD_VERSION);
    FMOD_RESULT getLowLevelSystem(FMOD::System** lowLevel);
    FMOD_RESULT initialize(int maxChannels, FMOD_STUDIO_INITFLAGS studioFlags, FMOD_INITFLAGS flags,
                           void* extraDriverData);
    // "file:///android_asset/NAME" reads NAME below the packaged asset root;
    // any other path is taken as it stands.
    FMOD_RESULT loadBankFile(const char* path, FMOD_STUDIO_LOAD_BANK_FLAGS flags, Bank** bank);
    FMOD_RESULT getEvent(const char* path, EventDescription** description);
    FMOD_RESULT update();
    FMOD_RESULT release();

private:
    System();
    ~System();
    std::unique_ptr<fmodstub::Runtime> m_runtime;
};

} // namespace Studio
} // namespace FMOD

namespace fmodstub {

// What happened to one event instance.
struct InstanceRecord {
    std::string path;
    std::vector<std::pair<std::string, float>> params; // every accepted set, in order
    int starts = 0;
    bool stopped = false;
    bool fadeOut = false; // the last stop allowed fade-out
    bool released = false;
};

struct Log {
    std::vector<std::string> calls; // one line per call, in order (see FmodStudio.cpp)
    std::vector<std::shared_ptr<InstanceRecord>> instances;
    std::vector<std::string> loadedBanks; // resolved file paths
    int systemsCreated = 0;
    int maxChannels = 0;
    unsigned int studioFlags = 0;
    unsigned int lowLevelFlags = 0;
    int updates = 0;
    int suspends = 0;
    int resumes = 0;

    // Instances created for that path, oldest first.
    std::vector<std::shared_ptr<InstanceRecord>> instancesOf(const std::string& path) const;
    bool hasCall(const std::string& line) const;
};

Log& log();
void resetLog();

// Where started events are heard. Calls come on the game thread, in the
// order of the game's calls; `voice` names an instance until its stop.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    // An instance starts `file` (a full path) at `gain`, looping or once; a
    // voice started again restarts.
    virtual void play(const void* voice, const std::string& file, float gain, bool loop) = 0;
    virtual void stop(const void* voice) = 0;
    // The master group's volume and mute and the mixer's suspension.
    virtual void master(float volume, bool mute, bool suspended) = 0;
};

// Installs the output (none: silent, the default). Not owned.
void setSoundOutput(SoundOutput* output);

} // namespace fmodstub
