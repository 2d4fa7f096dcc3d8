/*
 * Gates each sound request by the mute switches, builds its event path and passes it to
 * FMODAudioEngine. The switches, volumes and current music paths are static, so the play and stop
 * methods share them without needing the instance. init loads the saved settings and the banks and
 * should run before anything is played. Starting background music records its path and stopping it
 * clears the path, which is how a repeated request is recognised. Volume setters change memory
 * only; the save methods write the values to the store.
 */
#include "Base/App/SoundMgr.h"

#include "Base/App/FMODAudioEngine.h"
#include "Base/App/Util.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/base/UserDefault.h"

bool SoundMgr::sMute = false;
bool SoundMgr::sMusicMute = false;
bool SoundMgr::sEffectMute = false;
float SoundMgr::sMusicVolume = 1.0f;
float SoundMgr::sEffectVolume = 1.0f;
std::string SoundMgr::sCurrMusicFile;
std::string SoundMgr::sCurrForegroundMusicFile;

namespace {
const char* const kSoundMuted = "key-sound-muted";
const char* const kMusicMuted = "key-music-muted";
const char* const kEffectMuted = "key-effect-muted";
const char* const kMusicVolume = "key-backgroundmusic-volume";
const char* const kEffectVolume = "key-effect-volume";

// A stored volume outside [0, 1] (or not a number) counts as full volume.
float storedVolume(const char* key)
{
    // Both comparisons fail for NaN, so it takes the fallback too; a stored 1.5 likewise becomes
    // 1.0.
    float v = engine::UserDefault::getInstance()->getFloatForKey(key, 1.0f);
    return (v >= 0.0f && v <= 1.0f) ? v : 1.0f;
}
} // namespace

SoundMgr* SoundMgr::getInstace()
{
    static SoundMgr* instance = new SoundMgr(); // lives for the process
    return instance;
}

void SoundMgr::init()
{
    engine::UserDefault* store = engine::UserDefault::getInstance();
    sMute = store->getBoolForKey(kSoundMuted, false);
    sMusicMute = store->getBoolForKey(kMusicMuted, false);
    sEffectMute = store->getBoolForKey(kEffectMuted, false);
    sMusicVolume = storedVolume(kMusicVolume);
    sEffectVolume = storedVolume(kEffectVolume);
    // The sound system must exist before banks are loaded into it. The strings bank is what lets
    // FMOD find events by path, and all sounds here are addressed that way.
    FMODAudioEngine::getStudioSystem();
    FMODAudioEngine::loadBankFile("media/Master Bank.bank");
    FMODAudioEngine::loadBankFile("media/Master Bank.strings.bank");
    // FMOD does its queued work when updated, so this object must stay scheduled for as long as
    // sound is wanted.
    engine::Director::getInstance()->getScheduler()->scheduleUpdate(this, 0, false);
}

void SoundMgr::update(float)
{
    FMODAudioEngine::update();
}

void SoundMgr::playFmodMusic(const std::string& name)
{
    if (sMute || sMusicMute) return;
    std::string path = "event:/" + name;
    // Asking for the current track again lets it play on instead of restarting it. The mute test
    // comes first, so a request refused while muted is not recorded as current.
    if (path == sCurrMusicFile) return;
    sCurrMusicFile = path;
    FMODAudioEngine::playBackgroundMusic(path);
}

void SoundMgr::playFmodForegroundMusic(const std::string& name)
{
    if (sMute || sEffectMute) return;
    // There is no such test for foreground music: the same name starts again on each call.
    sCurrForegroundMusicFile = "event:/" + name;
    FMODAudioEngine::playForegroundMusic(sCurrForegroundMusicFile);
}

void SoundMgr::playFmodEffect(const std::string& name)
{
    if (sMute || sEffectMute) return;
    FMODAudioEngine::playEvent("event:/" + name);
}

void SoundMgr::playEffectFile(const std::string& path)
{
    // playFmodEffect repeats this test; checking here first spares the path work while muted. A
    // file "a/boom.mp3" ends up as the event "event:/sfx/boom".
    if (sMute || sEffectMute) return;
    playFmodEffect("sfx/" + Util::getFileBaseName(path));
}

void SoundMgr::stopFmodMusic()
{
    // Without this, the next request for the same track would be taken for a repeat and dropped.
    sCurrMusicFile.clear();
    FMODAudioEngine::stopBackgroundMusic();
}

void SoundMgr::stopMusic()
{
    stopFmodMusic();
}

void SoundMgr::stopFmodForegroundMusic()
{
    sCurrForegroundMusicFile.clear();
    FMODAudioEngine::stopForegroundMusic();
}

void SoundMgr::setMusicMute(bool mute)
{
    sMusicMute = mute;
    // Music stops whether the switch goes on or off, and its path is forgotten. Unmuting therefore
    // leaves silence until playFmodMusic is called again.
    stopFmodMusic();
    engine::UserDefault::getInstance()->setBoolForKey(kMusicMuted, mute);
    engine::UserDefault::getInstance()->flush();
}

void SoundMgr::setEffectMute(bool mute)
{
    sEffectMute = mute;
    stopFmodForegroundMusic();
    engine::UserDefault::getInstance()->setBoolForKey(kEffectMuted, mute);
    engine::UserDefault::getInstance()->flush();
}

void SoundMgr::setMute(bool mute)
{
    sMute = mute;
    // Unlike the two separate switches, this stops nothing and keeps the current paths.
    FMODAudioEngine::setMute(mute);
}

bool SoundMgr::isMute()
{
    return sMute;
}
bool SoundMgr::isMusicMute()
{
    return sMusicMute;
}
bool SoundMgr::isEffectMute()
{
    return sEffectMute;
}

float SoundMgr::getBackgroundMusicVolume()
{
    return sMusicVolume;
}
void SoundMgr::setBackgroundMusicVolume(float volume)
{
    sMusicVolume = volume;
}
float SoundMgr::getEffectsVolume()
{
    return sEffectVolume;
}
void SoundMgr::setEffectsVolume(float volume)
{
    sEffectVolume = volume;
}

void SoundMgr::saveMusicVolume()
{
    // The value is written as it stands; the range check happens when init reads it back.
    engine::UserDefault::getInstance()->setFloatForKey(kMusicVolume, sMusicVolume);
    engine::UserDefault::getInstance()->flush();
}

void SoundMgr::saveEffectVolume()
{
    engine::UserDefault::getInstance()->setFloatForKey(kEffectVolume, sEffectVolume);
    engine::UserDefault::getInstance()->flush();
}

void SoundMgr::suspend()
{
    FMODAudioEngine::suspend();
}
void SoundMgr::resume()
{
    FMODAudioEngine::resume();
}

void SoundMgr::playMusic(MusicId) {}
void SoundMgr::playEffect(EffectId) {}
void SoundMgr::playEffect(const std::string&) {}
void SoundMgr::playMusicFile(const std::string&) {}
void SoundMgr::preLoadEffect(const std::string&) {}
void SoundMgr::pauseAllEffects() {}
void SoundMgr::resumeAllEffects() {}
void SoundMgr::pauseBackGroundMusic() {}
void SoundMgr::resumeBackGroundMusic() {}
