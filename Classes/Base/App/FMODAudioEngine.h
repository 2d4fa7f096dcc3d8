#pragma once
// Thin wrapper over the Studio sound system: banks, one background-music
// instance, one foreground-music instance, one-shot events and the master
// channel group. Return codes are not checked: an unknown event or a missing
// bank gives no instance and the call does nothing.

#include <string>

#include "platform/fmod/FmodStudio.h"

class FMODAudioEngine {
public:
    // Created on first call: 32 channels, live update in debug builds only.
    static FMOD::Studio::System* getStudioSystem();
    static void endStudioSystem();

    // Loads "file:///android_asset/" + name (the packaged assets).
    static void loadBankFile(const std::string& name);
    static void loadEncBankFile(const std::string& name);

    // A new instance of the event, or null when the event is unknown.
    static FMOD::Studio::EventInstance* getEvent(const std::string& path);

    static void playBackgroundMusic(const std::string& path);
    static void playForegroundMusic(const std::string& path);
    static void stopBackgroundMusic();
    static void stopForegroundMusic();
    static void setBackgroundMusicParam(const std::string& name, float value);

    // One-shot: created, started and released at once (it plays to its end).
    static void playEvent(const std::string& path);
    static void playEventWithParam(const std::string& path, const std::string& name, float value);

    static void update();
    static void suspend();
    static void resume();

    static void setMute(bool mute);
    static bool isMute();
    static void setVolume(float volume);
    static float getVolume();

    // The flags the Studio system is initialised with.
    static unsigned int studioInitFlags();

private:
    static FMOD::ChannelGroup* masterGroup();
    static void replace(FMOD::Studio::EventInstance*& slot, const std::string& path);
    static void stop(FMOD::Studio::EventInstance*& slot);

    static FMOD::Studio::System* s_studioSystem;
    static FMOD::Studio::EventInstance* s_backgroundMusic;
    static FMOD::Studio::EventInstance* s_foregroundMusic;
};
