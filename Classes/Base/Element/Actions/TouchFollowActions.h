#pragma once
// The finger follow of the player's plane: CCSyncPosWithTouch places the
// element under the finger, CCSyncPosWithRelativeTouch moves it by the
// finger's movement. Both are targeted touch delegates of the engine's
// dispatcher (priority 1, swallowing) from start to stop; only the first
// finger (id 0) counts, and no touch counts while the element is dead or has
// no world. Every touch phase is first offered to the newbie guide; a phase
// the guide keeps does not move the plane.
//
// Placing (updateElementDestPosion): the screen point is kept 30 points in
// from the edges of the visible rectangle; the world, wider than the screen,
// is panned in proportion to the point's x; the element goes to the point in
// world coordinates plus the offset, kept 1 point inside the world.
//
// Open-ended with a negative duration; done once the element has left the
// world.

#include <functional>

#include "Base/Element/Actions/OpenEndedAction.h"
#include "engine/base/Touch.h"
#include "engine/math/Vec2.h"

class CCSyncPosWithTouch : public OpenEndedAction, public engine::TouchDelegate {
public:
    enum class TouchPhase { BEGAN, MOVED, ENDED };
    // The guide's answer for a touch phase at a point relative to the visible
    // rectangle's left-bottom corner: true when the guide keeps it. The guide
    // lives in a higher layer, which installs this at start-up; without it the
    // guide keeps nothing.
    using GuideFilter = std::function<bool(TouchPhase phase, const engine::Vec2& point)>;
    static void setGuideFilter(GuideFilter filter);

    static constexpr int kTouchPriority = 1;
    // How far the finger's point is kept from the visible rectangle's edges.
    static constexpr float kInset = 30.0f;

    static CCSyncPosWithTouch* create(float duration, float factor, const engine::Vec2& offset);
    bool init(float duration, float factor, const engine::Vec2& offset);
    ~CCSyncPosWithTouch() override;

    void startWithTarget(engine::Node* target) override;
    void step(float dt) override;
    void stop() override;

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;

    // Places the element (and pans the world) for a screen point.
    void updateElementDestPosion(const engine::Vec2& screenPoint);

    float getFactor() const { return m_factor; }

protected:
    CCSyncPosWithTouch() = default;

    // Touches the element may take: the first finger, while it lives in a world.
    bool acceptsTouch(const engine::Touch* touch) const;
    // Offers the phase to the guide; true when the guide keeps it.
    static bool guideKeeps(TouchPhase phase, const engine::Touch* touch);
    void unregister();

    engine::Vec2 m_offset;
    float m_factor = 1.0f;
    float m_visibleWidth = 0.0f;
    float m_worldWidth = 0.0f;
    float m_worldHeight = 0.0f;
    bool m_registered = false;
};

// Moves the element by the finger's movement since the last touch event
// instead of putting it under the finger; the touch's start only takes note
// of the finger.
class CCSyncPosWithRelativeTouch : public CCSyncPosWithTouch {
public:
    static CCSyncPosWithRelativeTouch* create(float duration, float factor);

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;

protected:
    CCSyncPosWithRelativeTouch() = default;

private:
    engine::Vec2 m_lastLocation;
};
