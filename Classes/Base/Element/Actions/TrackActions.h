#pragma once
// Direction and tracking actions: turning an element by, to, as its owner,
// toward its target, or toward its target by at most a largest turn; flying
// it along a cubic Bezier curve toward its target or owner, or out to the
// target and back.
//
// Directions are degrees, read as the element's float direction in [0, 360)
// and written through BaseElement::setDirection. The tracked element (target
// or owner) is held through a weak handle: it is never used once destroyed,
// and a tracked element that dies or changes mid-run simply stops being
// followed. Without an element nothing moves or turns.

#include "Base/Element/Actions/MoveActions.h"
#include "engine/base/WeakRef.h"

// Turns from the start direction (truncated) by `turn` degrees over the run.
class CCDirectionBy : public engine::ActionInterval {
public:
    static CCDirectionBy* create(float duration, int turn);
    void startWithTarget(engine::Node* target) override;
    void update(float t) override;

    int getTurn() const { return m_turn; }

protected:
    CCDirectionBy() = default;
    int m_turn = 0;
    int m_start = 0;
};

// Turns to the destination: turn = truncate(destination - direction), not
// reduced to the shorter way round (10 from 350 turns by -340).
class CCDirectionTo : public CCDirectionBy {
public:
    static CCDirectionTo* create(float duration, int destination);
    void startWithTarget(engine::Node* target) override;

protected:
    CCDirectionTo() = default;
    int m_destination = 0;
};

// To the owner's direction (its own without an owner).
class CCDirectionAsOwner : public CCDirectionTo {
public:
    static CCDirectionAsOwner* create(float duration);
    void startWithTarget(engine::Node* target) override;

protected:
    CCDirectionAsOwner() = default;
};

// To the angle toward the target in the world, made non-negative (its own
// direction without a target).
class CCDirectionToTarget : public CCDirectionTo {
public:
    static CCDirectionToTarget* create(float duration);
    void startWithTarget(engine::Node* target) override;

protected:
    CCDirectionToTarget() = default;
};

// Toward the target the shorter way round, by at most the largest turn. At
// exactly 180 degrees the turn goes against the raw difference.
class CCDirectionByTarget : public CCDirectionTo {
public:
    static CCDirectionByTarget* create(float duration, float largestTurn);
    void startWithTarget(engine::Node* target) override;

protected:
    CCDirectionByTarget() = default;

private:
    float m_largestTurn = 0.0f;
};

// Flies a curve from the element to its target (+ A); the end follows the
// target while it stays the element's target. At 98 % of the run it hands
// over to free flight at the speed of its last step (at least 10).
// Automatic control points (calcControlPoint) bend the curve out along the
// element's direction; otherwise P1 = P0 + B, P2 = P0 + C. Without a target
// the curve ends 800 past P2 along the direction.
class CCTrackToTarget : public engine::ActionInterval {
public:
    static CCTrackToTarget* create(float duration, const engine::Vec2& endOffset, bool orient,
                                   const engine::Vec2& control1, const engine::Vec2& control2);
    bool init(float duration, const engine::Vec2& endOffset, bool orient, const engine::Vec2& control1,
              const engine::Vec2& control2);
    void calcControlPoint() { m_autoControl = true; }
    virtual void updateTrackCurve();

    void startWithTarget(engine::Node* target) override;
    void update(float t) override;
    bool isDone() const override;
    void stop() override;

    const engine::Vec2& getPoint(int i) const { return m_points[i]; }
    BaseElement* getTracked() const { return m_tracked.get(); }

protected:
    CCTrackToTarget() = default;

    engine::Vec2 m_points[4];
    BaseElement* m_element = nullptr; // the running node; cleared on stop
    engine::WeakRef<BaseElement> m_tracked;
    bool m_finished = false;
    engine::Vec2 m_endOffset;
    bool m_orient = false;
    engine::Vec2 m_control1, m_control2;
    bool m_autoControl = false;
};

// As CCTrackToTarget toward the owner, followed on every step while there is
// one; no hand-over, it ends at its duration.
class CCTrackToOwner : public CCTrackToTarget {
public:
    static CCTrackToOwner* create(float duration, const engine::Vec2& endOffset, bool orient,
                                  const engine::Vec2& control1, const engine::Vec2& control2);
    void startWithTarget(engine::Node* target) override;
    void update(float t) override;

protected:
    CCTrackToOwner() = default;
};

// Out to the target (or 200 ahead) and back to the start: the curve passes
// through the turning point M at t = 0.5 and ends at updateEndXY's P3.
class CCTrackToTargetAndBack : public engine::ActionInterval {
public:
    static CCTrackToTargetAndBack* create(float duration, bool orient);
    virtual void updateTrackCurve();
    virtual void updateEndXY();

    void startWithTarget(engine::Node* target) override;
    void update(float t) override;
    void stop() override;

    const engine::Vec2& getPoint(int i) const { return m_points[i]; }

protected:
    CCTrackToTargetAndBack() = default;

    engine::Vec2 m_points[4];
    BaseElement* m_element = nullptr; // the running node; cleared on stop
    engine::WeakRef<BaseElement> m_trackTarget;
    bool m_finished = false; // never set
    bool m_orient = false;
};

// Back to the owner's world position instead (P3 unchanged without one).
class CCTrackToTargetAndBackToOwner : public CCTrackToTargetAndBack {
public:
    static CCTrackToTargetAndBackToOwner* create(float duration, bool orient);
    void updateEndXY() override;

protected:
    CCTrackToTargetAndBackToOwner() = default;
};
