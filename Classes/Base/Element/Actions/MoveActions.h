#pragma once
// Movement actions: by a speed along an angle (CCMove), by a distance along
// the element's direction, to a coordinate, to the target, to or by one of
// several points picked at random, along a cubic Bezier curve (CCTrackBy);
// CCAccelerateTo changes the element's speed instead.
//
// The move-by kinds derive from the engine's MoveBy: they choose their delta
// once, when they start, and other movements during the run add up. Floats
// are single precision throughout; angles are degrees in the interface and
// radians (x 0.017453292) inside. On a node that is not an element the
// element-dependent kinds do not move it (CCAccelerateTo ends at once).

#include <vector>

#include "engine/actions/ActionInterval.h"
#include "engine/math/Vec2.h"

class BaseElement;

namespace motion {
constexpr float kDegToRad = 0.017453292f;
constexpr float kRadToDeg = 57.29578f;

// The cubic Bezier value (1 - t)^3 a + 3 t (1 - t)^2 b + 3 t^2 (1 - t) c + t^3 d.
inline float bezierAt(float a, float b, float c, float d, float t)
{
    const float u = 1.0f - t;
    return u * u * u * a + 3.0f * t * u * u * b + 3.0f * t * t * u * c + t * t * t * d;
}
inline engine::Vec2 bezierAt(const engine::Vec2& p0, const engine::Vec2& p1, const engine::Vec2& p2,
                             const engine::Vec2& p3, float t)
{
    return engine::Vec2(bezierAt(p0.x, p1.x, p2.x, p3.x, t), bezierAt(p0.y, p1.y, p2.y, p3.y, t));
}
// The angle of a vector in degrees (0 for the zero vector).
float angleDeg(const engine::Vec2& v);
// The node as an element, or none.
BaseElement* asElement(engine::Node* node);
} // namespace motion

// Moves by the current speed along the angle on every step (the first
// included); the speed grows by the acceleration after each step whose
// counter c (before the step) satisfies c <= start frame and
// c <= start frame + frame count.
class CCMove : public engine::ActionInterval {
public:
    static CCMove* create(float duration, float speed, float acceleration, int angleDeg, int startFrame, int frameCount,
                          bool towardTarget);
    bool init(float duration, float speed, float acceleration, int angleDeg, int startFrame, int frameCount,
              bool towardTarget);
    void startWithTarget(engine::Node* target) override;
    void update(float t) override;

    float getSpeed() const { return m_speed; }

protected:
    CCMove() = default;

private:
    float m_speed = 0.0f;
    float m_initialSpeed = 0.0f;
    float m_acceleration = 0.0f;
    int m_angleDeg = 0;
    float m_angleRad = 0.0f;
    int m_startFrame = 0;
    int m_frameCount = 0;
    int m_steps = 0;
    bool m_towardTarget = false;
};

// By the distance along the element's movement direction.
class CCMoveDist : public engine::MoveBy {
public:
    static CCMoveDist* create(float duration, float distance);
    void startWithTarget(engine::Node* target) override;

protected:
    CCMoveDist() = default;

private:
    float m_distance = 0.0f;
};

// To an x (or a y) coordinate.
class CCMoveXTo : public engine::MoveBy {
public:
    static CCMoveXTo* create(float duration, float x);
    void startWithTarget(engine::Node* target) override;

protected:
    CCMoveXTo() = default;

private:
    float m_x = 0.0f;
};

class CCMoveYTo : public engine::MoveBy {
public:
    static CCMoveYTo* create(float duration, float y);
    void startWithTarget(engine::Node* target) override;

protected:
    CCMoveYTo() = default;

private:
    float m_y = 0.0f;
};

// To the target's position in the world, as it was at the start.
class CCMoveToTarget : public engine::MoveBy {
public:
    static CCMoveToTarget* create(float duration);
    void startWithTarget(engine::Node* target) override;

protected:
    CCMoveToTarget() = default;
};

// To one of the points (x[i], y[i]), picked at random at every start. The
// lists are not empty and of one length (the command checks).
class CCMoveToRnd : public engine::MoveBy {
public:
    static CCMoveToRnd* create(float duration, const std::vector<float>& xs, const std::vector<float>& ys);
    void startWithTarget(engine::Node* target) override;

protected:
    CCMoveToRnd() = default;

private:
    std::vector<float> m_xs, m_ys;
};

// By one of the offsets (x[j], y[j]) over one of the durations, each picked
// at random at every start (the duration first); a picked duration of 0
// becomes FLT_EPSILON, so the move ends on its second step.
class CCMoveByRnd : public engine::MoveBy {
public:
    static CCMoveByRnd* create(const std::vector<float>& durations, const std::vector<float>& xs,
                               const std::vector<float>& ys);
    void startWithTarget(engine::Node* target) override;

protected:
    CCMoveByRnd() = default;

private:
    std::vector<float> m_xs, m_ys, m_durations;
};

// Adds the acceleration to the element's speed on every step until it
// reaches or passes the target speed (which it then takes) and is done.
class CCAccelerateTo : public engine::ActionInterval {
public:
    static CCAccelerateTo* create(float acceleration, float targetSpeed);
    void startWithTarget(engine::Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return m_done; }
    void stop() override;

protected:
    CCAccelerateTo() = default;

private:
    BaseElement* m_element = nullptr; // the running node; cleared on stop
    bool m_done = false;
    float m_acceleration = 0.0f;
    float m_targetSpeed = 0.0f;
};

// Flies the element along the curve P0..P3 translated so that it starts where
// the element stands; with orient, the element turns along its motion.
class CCTrackBy : public engine::ActionInterval {
public:
    static CCTrackBy* create(float duration, const engine::Vec2& p0, const engine::Vec2& p1, const engine::Vec2& p2,
                             const engine::Vec2& p3, bool orient);
    void startWithTarget(engine::Node* target) override;
    void update(float t) override;
    void stop() override;

protected:
    CCTrackBy() = default;

private:
    engine::Vec2 m_p0, m_p1, m_p2, m_p3;
    engine::Vec2 m_offset;
    bool m_orient = false;
    BaseElement* m_element = nullptr; // the running node; cleared on stop
};
