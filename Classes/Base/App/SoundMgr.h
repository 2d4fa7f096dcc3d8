#pragma once
// The game's sound front end: turns sound names into event paths below
// "event:/", applies the player's mute switches and keeps them, with the two
// volumes, in the engine's settings store. Background music belongs to the
// music switch, foreground music and effects to the effects switch; at most
// one background and one foreground music play at a time.
//
// Game thread only.

#include <string>

#include "engine/base/Ref.h"

class SoundMgr : public engine::Ref {
public:
    enum MusicId { MUSIC_NONE = 0 };
    enum EffectId { EFFECT_NONE = 0 };

    static SoundMgr* getInstace();

    // Reads the stored switches and volumes, creates the sound system, loads
    // the master banks and schedules update every frame.
    void init();
    void update(float dt) override;

    static void playFmodMusic(const std::string& name);
    static void playFmodForegroundMusic(const std::string& name);
    static void playFmodEffect(const std::string& name);
    // "dir/name.ext" plays the effect "sfx/name".
    static void playEffectFile(const std::string& path);
    static void stopFmodMusic();
    static void stopMusic();
    static void stopFmodForegroundMusic();

    static void setMusicMute(bool mute);
    static void setEffectMute(bool mute);
    static void setMute(bool mute);
    static bool isMute();
    static bool isMusicMute();
    static bool isEffectMute();

    static float getBackgroundMusicVolume();
    static void setBackgroundMusicVolume(float volume);
    static float getEffectsVolume();
    static void setEffectsVolume(float volume);
    static void saveMusicVolume();
    static void saveEffectVolume();

    static void suspend();
    static void resume();

    // Kept for older callers; they play nothing.
    static void playMusic(MusicId id);
    static void playEffect(EffectId id);
    static void playEffect(const std::string& name);
    static void playMusicFile(const std::string& path);
    static void preLoadEffect(const std::string& name);
    static void pauseAllEffects();
    static void resumeAllEffects();
    static void pauseBackGroundMusic();
    static void resumeBackGroundMusic();

    static bool sMute;
    static bool sMusicMute;
    static bool sEffectMute;
    static float sMusicVolume;
    static float sEffectVolume;
    static std::string sCurrMusicFile;
    static std::string sCurrForegroundMusicFile;

private:
    SoundMgr() = default;
};
