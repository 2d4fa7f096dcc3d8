#pragma once
// The two mix-ins of the element-time containers, and the fixed element step.
//
// Element time is frame-locked: the script containers ignore the frame time
// the engine hands them and advance their children by one fixed step of
// 1/60 s (single precision) times their time scale on every step.

namespace element_time {
// 1/60 as a single-precision float.
constexpr float kStep = 0.016666668f;

// The step a container with this time scale advances its children by.
inline float stepFor(float timeScale)
{
    return timeScale == 1.0f ? kStep : timeScale * kStep;
}
} // namespace element_time

// One time scale, 1.0 when constructed. Watchers and the element pass their
// time scale to the running containers through setTimeScale.
class CCScaleTimeProtocal {
public:
    virtual ~CCScaleTimeProtocal() = default;
    virtual void setTimeScale(float scale) { m_timeScale = scale; }
    float getTimeScale() const { return m_timeScale; }

protected:
    float m_timeScale = 1.0f;
};

// One paused flag: a paused container keeps its position and skips its steps.
class CCPauseProtocol {
public:
    bool isPaused() const { return m_paused; }
    void setPaused(bool paused) { m_paused = paused; }

protected:
    bool m_paused = false;
};
