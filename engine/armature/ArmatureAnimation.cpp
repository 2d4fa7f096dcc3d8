/*
 * Keeps a playback position in frames for one movement at a time and turns elapsed seconds into
 * start, loop and completion events. A play call looks the movement up and resets the state, and
 * later update steps advance the position and send the events through emit. Callbacks run in the
 * middle of a step, so a generation counter tells update whether the playback it began with still
 * stands.
 */
#include "engine/armature/ArmatureAnimation.h"

#include "engine/base/MakeAutoreleased.h"
#include "engine/armature/Armature.h"

namespace engine {

static constexpr float kFramesPerSecond = 60.0f;
// Absorbs float rounding: a position summed up to 2.99999 still counts as frame 3.
static constexpr float kFrameEpsilon = 1e-4f;

ArmatureAnimation* ArmatureAnimation::create(Armature* armature)
{
    ArmatureAnimation* a = autoreleased(new ArmatureAnimation());
    a->m_armature = armature;
    return a;
}

// An unknown name returns before any state changes, so the current movement plays on. Displays
// switch at once, while the Start event waits for the next update.
void ArmatureAnimation::play(const std::string& name, int, int, int loop, int)
{
    const MovementData* m = m_data ? m_data->getMovement(name) : nullptr;
    if (!m) return;
    ++m_generation;
    m_movement = m;
    m_currentName = name;
    m_position = 0.0f;
    m_loop = loop < 0 ? m->loop : loop > 0;
    m_playing = true;
    m_paused = false;
    m_complete = false;
    m_pendingStart = true;
    if (m_armature) m_armature->applyMovementDisplays(name);
}

void ArmatureAnimation::playByIndex(int index, int durationTo, int durationTween, int loop, int tweenEasing)
{
    if (!m_data || index < 0 || index >= m_data->getMovementCount()) return;
    play(m_data->movements[static_cast<size_t>(index)].name, durationTo, durationTween, loop, tweenEasing);
}

// Movement and position stay, so gotoAndPlay can set it going again, without a new Start event.
void ArmatureAnimation::stop()
{
    ++m_generation;
    m_playing = false;
    m_paused = false;
    m_pendingStart = false;
}

void ArmatureAnimation::pause()
{
    m_paused = true;
}
void ArmatureAnimation::resume()
{
    m_paused = false;
}

// Clamps to the movement: with 10 frames, 15 becomes 9 and -3 becomes 0. A Start event still
// pending is kept.
void ArmatureAnimation::gotoAndPlay(int frameIndex)
{
    if (!m_movement) return;
    int last = m_movement->durationFrames - 1;
    m_position = static_cast<float>(frameIndex < 0 ? 0 : (frameIndex > last ? last : frameIndex));
    m_playing = true;
    m_paused = false;
    m_complete = false;
}

void ArmatureAnimation::gotoAndPause(int frameIndex)
{
    gotoAndPlay(frameIndex);
    m_paused = true;
}

int ArmatureAnimation::getMovementCount() const
{
    return m_data ? m_data->getMovementCount() : 0;
}

std::vector<std::string> ArmatureAnimation::getMovementNames() const
{
    return m_data ? m_data->getMovementNames() : std::vector<std::string>{};
}

int ArmatureAnimation::getCurrentFrameIndex() const
{
    return static_cast<int>(m_position + kFrameEpsilon);
}

void ArmatureAnimation::emit(MovementEventType type, const std::string& name)
{
    if (!m_callback) return;
    MovementEventCallback cb = m_callback; // the callback may replace itself
    cb(m_armature, type, name);
}

void ArmatureAnimation::update(float dt)
{
    if (!m_playing || m_paused || !m_movement) return;
    unsigned gen = m_generation;
    // Copied because a callback that calls play() overwrites m_currentName while emit still refers
    // to the name.
    std::string name = m_currentName;
    retain(); // a callback may remove the armature
    if (m_pendingStart) {
        m_pendingStart = false;
        emit(MovementEventType::Start, name);
        if (gen != m_generation || !m_playing) {
            release();
            return;
        }
    }
    m_position += dt * kFramesPerSecond * m_speedScale;
    float duration = static_cast<float>(m_movement->durationFrames);
    if (m_position + kFrameEpsilon >= duration) {
        if (m_loop) {
            while (m_position + kFrameEpsilon >= duration) m_position -= duration;
            // The epsilon can end a pass slightly early: 9.99995 minus 10 is below zero.
            if (m_position < 0.0f) m_position = 0.0f;
            emit(MovementEventType::LoopComplete, name);
        } else {
            m_position = duration - 1.0f;
            m_playing = false;
            m_complete = true;
            emit(MovementEventType::Complete, name);
        }
    }
    release();
}

} // namespace engine
