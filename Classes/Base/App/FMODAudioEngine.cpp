/*
 * Plays sound through one FMOD Studio system, created by whichever call needs it first; even
 * update() or a volume query creates it. Two static slots own the background and foreground music
 * until they are stopped or replaced, while one-shot events are handed back to FMOD as soon as
 * they start. Studio queues its commands, so update() must be called regularly for them to take
 * effect. After endStudioSystem() the next call builds a new system with no banks, which then have
 * to be loaded again.
 */
#include "Base/App/FMODAudioEngine.h"

FMOD::Studio::System* FMODAudioEngine::s_studioSystem = nullptr;
FMOD::Studio::EventInstance* FMODAudioEngine::s_backgroundMusic = nullptr;
FMOD::Studio::EventInstance* FMODAudioEngine::s_foregroundMusic = nullptr;

unsigned int FMODAudioEngine::studioInitFlags()
{
#ifdef NDEBUG
    return FMOD_STUDIO_INIT_NORMAL;
#else
    // The live-update connection lets sound designers tune a debug build; it
    // must never be open in a release build.
    return FMOD_STUDIO_INIT_LIVEUPDATE;
#endif
}

FMOD::Studio::System* FMODAudioEngine::getStudioSystem()
{
    if (!s_studioSystem) {
        FMOD::Studio::System* system = nullptr;
        FMOD::Studio::System::create(&system, FMOD_VERSION);
        // Success is judged by the pointer. The static stays null on failure, so the next call
        // tries again.
        if (!system) return nullptr;
        FMOD::System* lowLevel = nullptr;
        system->getLowLevelSystem(&lowLevel);
        system->initialize(32, studioInitFlags(), FMOD_INIT_NORMAL, nullptr);
        s_studioSystem = system;
    }
    return s_studioSystem;
}

void FMODAudioEngine::endStudioSystem()
{
    if (!s_studioSystem) return;
    s_studioSystem->release();
    s_studioSystem = nullptr;
    // The instances belonged to the released system.
    s_backgroundMusic = nullptr;
    s_foregroundMusic = nullptr;
}

void FMODAudioEngine::loadBankFile(const std::string& name)
{
    FMOD::Studio::System* system = getStudioSystem();
    if (!system) return;
    FMOD::Studio::Bank* bank = nullptr;
    // The bank handle is not kept; the bank stays loaded in the system until the system is
    // released.
    system->loadBankFile(("file:///android_asset/" + name).c_str(), FMOD_STUDIO_LOAD_BANK_NORMAL, &bank);
}

void FMODAudioEngine::loadEncBankFile(const std::string&) {}

FMOD::Studio::EventInstance* FMODAudioEngine::getEvent(const std::string& path)
{
    FMOD::Studio::System* system = getStudioSystem();
    if (!system) return nullptr;
    FMOD::Studio::EventDescription* description = nullptr;
    system->getEvent(path.c_str(), &description);
    // An event is found only once the bank that describes it is loaded, so banks must come before
    // any play call.
    if (!description) return nullptr;
    FMOD::Studio::EventInstance* instance = nullptr;
    description->createInstance(&instance);
    // The caller owns the instance and must release it, as stop() and the one-shot methods do.
    return instance;
}

// Takes the slot by reference so that clearing it reaches the static pointer and a second stop
// does nothing.
void FMODAudioEngine::stop(FMOD::Studio::EventInstance*& slot)
{
    if (!slot) return;
    slot->stop(FMOD_STUDIO_STOP_ALLOWFADEOUT);
    // Release only marks the instance for destruction once it has stopped, so the fade-out still
    // finishes.
    slot->release();
    slot = nullptr;
}

void FMODAudioEngine::replace(FMOD::Studio::EventInstance*& slot, const std::string& path)
{
    // The old music goes first, whatever the new path is: the same path restarts the piece, and an
    // unknown path leaves the slot empty and silent.
    stop(slot);
    slot = getEvent(path);
    if (slot) slot->start();
}

void FMODAudioEngine::playBackgroundMusic(const std::string& path)
{
    replace(s_backgroundMusic, path);
}
void FMODAudioEngine::playForegroundMusic(const std::string& path)
{
    replace(s_foregroundMusic, path);
}
void FMODAudioEngine::stopBackgroundMusic()
{
    stop(s_backgroundMusic);
}
void FMODAudioEngine::stopForegroundMusic()
{
    stop(s_foregroundMusic);
}

void FMODAudioEngine::setBackgroundMusicParam(const std::string& name, float value)
{
    // Reaches only the instance now in the slot. A value set before playBackgroundMusic() is
    // dropped, and replacement music does not inherit it.
    if (s_backgroundMusic) s_backgroundMusic->setParameterValue(name.c_str(), value);
}

void FMODAudioEngine::playEvent(const std::string& path)
{
    FMOD::Studio::EventInstance* instance = getEvent(path);
    if (!instance) return;
    instance->start();
    instance->release();
}

void FMODAudioEngine::playEventWithParam(const std::string& path, const std::string& name, float value)
{
    FMOD::Studio::EventInstance* instance = getEvent(path);
    if (!instance) return;
    // Set before the start so that the event begins with this value.
    instance->setParameterValue(name.c_str(), value);
    instance->start();
    instance->release();
}

void FMODAudioEngine::update()
{
    if (FMOD::Studio::System* system = getStudioSystem()) system->update();
}

// Asks the Studio system each time instead of keeping the pointer, which would dangle after
// endStudioSystem().
static FMOD::System* lowLevelSystem()
{
    FMOD::Studio::System* system = FMODAudioEngine::getStudioSystem();
    if (!system) return nullptr;
    FMOD::System* lowLevel = nullptr;
    system->getLowLevelSystem(&lowLevel);
    return lowLevel;
}

void FMODAudioEngine::suspend()
{
    // Halts the whole mixer, music and one-shots alike, until resume() is called.
    if (FMOD::System* low = lowLevelSystem()) low->mixerSuspend();
}

void FMODAudioEngine::resume()
{
    if (FMOD::System* low = lowLevelSystem()) low->mixerResume();
}

FMOD::ChannelGroup* FMODAudioEngine::masterGroup()
{
    FMOD::System* low = lowLevelSystem();
    if (!low) return nullptr;
    FMOD::ChannelGroup* group = nullptr;
    low->getMasterChannelGroup(&group);
    return group;
}

void FMODAudioEngine::setMute(bool mute)
{
    // The master group carries all channels, so mute and volume cover music and one-shot events
    // together.
    if (FMOD::ChannelGroup* group = masterGroup()) group->setMute(mute);
}

bool FMODAudioEngine::isMute()
{
    bool mute = false;
    if (FMOD::ChannelGroup* group = masterGroup()) group->getMute(&mute);
    return mute;
}

void FMODAudioEngine::setVolume(float volume)
{
    if (FMOD::ChannelGroup* group = masterGroup()) group->setVolume(volume);
}

float FMODAudioEngine::getVolume()
{
    // Without a sound system the answer stays 0, which a caller cannot tell from a volume set to
    // zero.
    float volume = 0.0f;
    if (FMOD::ChannelGroup* group = masterGroup()) group->getVolume(&volume);
    return volume;
}
