#pragma once
// Plays the movements of one armature and sends their events.
//
// Timing (see ARMATURE_FORMAT.md): the owning armature steps the animation from
// its per-frame update. The first step after play() sends Start; each step then
// advances the position by dt x 60 x speed scale frames; reaching the
// movement's frame count ends a pass: LoopComplete and a restart for a looping
// movement, Complete and a stop on the last frame otherwise. Callbacks may call
// play() or stop(); the step then ends at once.

#include "engine/armature/ArmatureData.h"
#include "engine/base/Ref.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Armature;

enum class MovementEventType { Start = 0, Complete = 1, LoopComplete = 2 };

class ArmatureAnimation : public Ref {
public:
    using MovementEventCallback = std::function<void(Armature*, MovementEventType, const std::string&)>;

    static ArmatureAnimation* create(Armature* armature);

    void setAnimationData(AnimationDataPtr data) { m_data = std::move(data); }
    AnimationDataPtr getAnimationData() const { return m_data; }

    // loop: -1 the movement's own setting, 0 once, > 0 looping. The blend
    // durations and the easing are accepted and not modelled.
    void play(const std::string& name, int durationTo = -1, int durationTween = -1, int loop = -1,
              int tweenEasing = 10000);
    void playByIndex(int index, int durationTo = -1, int durationTween = -1, int loop = -1, int tweenEasing = 10000);
    void playWithIndex(int index, int durationTo = -1, int loop = -1) { playByIndex(index, durationTo, -1, loop); }
    void stop();
    void pause();
    void resume();
    // Jumps to a frame of the current movement, playing on or paused there.
    void gotoAndPlay(int frameIndex);
    void gotoAndPause(int frameIndex);

    int getMovementCount() const;
    std::vector<std::string> getMovementNames() const;
    const std::string& getCurrentMovementID() const { return m_currentName; }
    int getCurrentFrameIndex() const;
    int getRawDuration() const { return m_movement ? m_movement->durationFrames : 0; }
    bool isPlaying() const { return m_playing && !m_paused; }
    bool isPause() const { return m_paused; }
    bool isComplete() const { return m_complete; }
    bool isLooping() const { return m_loop; }

    void setSpeedScale(float scale) { m_speedScale = scale; }
    float getSpeedScale() const { return m_speedScale; }

    void setMovementEventCallFunc(MovementEventCallback cb) { m_callback = std::move(cb); }

    // One step of playback (called by the armature's update).
    void update(float dt) override;

protected:
    ArmatureAnimation() = default;

private:
    void emit(MovementEventType type, const std::string& name);

    Armature* m_armature = nullptr; // owner, not retained
    AnimationDataPtr m_data;
    const MovementData* m_movement = nullptr;
    std::string m_currentName;
    float m_position = 0.0f;
    float m_speedScale = 1.0f;
    bool m_loop = false;
    bool m_playing = false;
    bool m_paused = false;
    bool m_complete = false;
    bool m_pendingStart = false;
    unsigned m_generation = 0; // changes with every play()/stop()
    MovementEventCallback m_callback;
};

} // namespace engine
