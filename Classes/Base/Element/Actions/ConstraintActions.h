#pragma once
// Actions that constrain an element's place or shape: a coordinate pinned
// after every update (CCConstraitPosInAxis), a bounce off the edges of the
// parent (CCConstraitPosInParent), a lengthwise stretch until the element
// reaches its target (CCStretchToTarget).

#include "Base/Element/Actions/OpenEndedAction.h"
#include "engine/actions/ActionInterval.h"

// After every update of the element (its "updated" event) sets its x (axis X)
// or its y (axis Y) to the value; with any other axis it pins nothing.
// Open-ended with a negative duration.
class CCConstraitPosInAxis : public OpenEndedAction {
public:
    enum Axis { X = 0, Y = 1, NONE = 2 };
    // "x" and "y"; any other text pins nothing.
    static Axis axisFromName(const std::string& name);

    static CCConstraitPosInAxis* create(float duration, Axis axis, float value);
    bool init(float duration, Axis axis, float value);
    ~CCConstraitPosInAxis() override;

    void startWithTarget(engine::Node* target) override;
    void step(float dt) override;
    void stop() override;

    // The "updated" listener on the element.
    void onEvent(BaseElement* sender);

protected:
    CCConstraitPosInAxis() = default;

private:
    void unregister();

    float m_value = 0.0f;
    Axis m_axis = NONE;
};

// Keeps the node inside its parent's content size: on leaving it through an
// edge the node is put back on the edge and its direction is reflected; a
// reflection within 44 degrees of the exact reverse is turned 45 degrees
// further. With a negative duration it never ends.
class CCConstraitPosInParent : public engine::ActionInterval {
public:
    static CCConstraitPosInParent* create(float duration);
    bool init(float duration);

    void startWithTarget(engine::Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return m_duration >= 0.0f && m_elapsed >= m_duration; }

    // One bounce of a node at `position` moving at `direction` (whole
    // degrees) in a parent of that size: the reflected direction, the
    // direction after the push-off from the reverse, and the position put
    // back on the edge. False when the node is inside (nothing changes).
    struct Bounce {
        int reflected = 0;
        int direction = 0;
        engine::Vec2 position;
    };
    static bool bounce(int direction, const engine::Vec2& position, const engine::Size& parent, Bounce& out);

protected:
    CCConstraitPosInParent() = default;

private:
    engine::WeakRef<BaseElement> m_element;
};

// Scales the node's height over the duration so that it reaches from its
// position to its target: the end y scale is factor x distance / height.
// Without a target the scales stay as they are.
class CCStretchToTarget : public engine::ScaleTo {
public:
    static CCStretchToTarget* create(float duration, float factor);
    bool init(float duration, float factor);

    void startWithTarget(engine::Node* target) override;

    float getEndScaleY() const { return m_endY; }

protected:
    CCStretchToTarget() = default;

private:
    float m_factor = 1.0f;
};
