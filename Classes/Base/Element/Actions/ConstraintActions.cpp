/*
 * Pins, bounces or stretches an element. Pinning works through the element's update event, so its
 * step only counts time, and the listener must be removed before the element is forgotten.
 * Bouncing checks the position on each step and leaves the geometry to a static function without
 * state. Stretching works out its end scales at start and leaves the animation to ScaleTo.
 */
#include "Base/Element/Actions/ConstraintActions.h"

#include <cfloat>
#include <cstdlib>

#include "Base/Element/Actions/MakeAction.h"
#include "engine/base/MakeAutoreleased.h"

// ---- CCConstraitPosInAxis ----

CCConstraitPosInAxis::Axis CCConstraitPosInAxis::axisFromName(const std::string& name)
{
    if (name == "x") return X;
    if (name == "y") return Y;
    return NONE;
}

CCConstraitPosInAxis* CCConstraitPosInAxis::create(float duration, Axis axis, float value)
{
    return element_actions::makeInit(new CCConstraitPosInAxis(), duration, axis, value);
}

bool CCConstraitPosInAxis::init(float duration, Axis axis, float value)
{
    initWithDuration(duration);
    m_axis = axis;
    m_value = value;
    return true;
}

CCConstraitPosInAxis::~CCConstraitPosInAxis()
{
    unregister();
}

void CCConstraitPosInAxis::startWithTarget(engine::Node* target)
{
    // Has to come before the new element is bound, because m_element is the only way back to the
    // one that still has the listener.
    unregister();
    ActionInterval::startWithTarget(target);
    BaseElement* element = bindElement(target);
    m_done = element == nullptr;
    if (!element) return;
    listenToUpdates(this, element);
}

void CCConstraitPosInAxis::onEvent(BaseElement* sender)
{
    BaseElement* element = m_element.get();
    // With no element left to pin, the action ends and takes its listener off the sender.
    if (!element) {
        m_done = true;
        if (sender) stopListeningToUpdates(sender);
        return;
    }
    if (m_axis == X)
        element->setPositionX(m_value);
    else if (m_axis == Y)
        element->setPositionY(m_value);
}

void CCConstraitPosInAxis::step(float dt)
{
    advanceElapsed(dt);
}

void CCConstraitPosInAxis::unregister()
{
    if (BaseElement* element = m_element.get()) stopListeningToUpdates(element);
    // Clearing the reference makes a second call harmless, as when stop is followed by the
    // destructor.
    m_element = nullptr;
}

void CCConstraitPosInAxis::stop()
{
    unregister();
    ActionInterval::stop();
}

// ---- CCConstraitPosInParent ----

CCConstraitPosInParent* CCConstraitPosInParent::create(float duration)
{
    return element_actions::makeInit(new CCConstraitPosInParent(), duration);
}

bool CCConstraitPosInParent::init(float duration)
{
    return initWithDuration(duration);
}

void CCConstraitPosInParent::startWithTarget(engine::Node* target)
{
    ActionInterval::startWithTarget(target);
    m_element = dynamic_cast<BaseElement*>(target);
}

bool CCConstraitPosInParent::bounce(int r, const engine::Vec2& position, const engine::Size& parent, Bounce& out)
{
    float x = position.x, y = position.y;
    int e = r;
    bool hit = false;
    if (x < 0.0f) {
        // Only a heading that points out through the left edge is mirrored; a node already turning
        // back in is just put on the edge.
        if (r >= 91 && r <= 269) {
            e = 180 - r;
            // An exact 180 would mirror to 0, straight back, so it is tilted to 5. The other three
            // edges tilt by 5 degrees in the same way.
            if (e == 0) e = 5;
        }
        hit = true;
        x = 0.0f;
    } else if (x > parent.width) {
        if (!(r >= 90 && r <= 270)) {
            e = 180 - r;
            if (e == 180) e = 185;
        }
        hit = true;
        x = parent.width;
    }
    if (y < 0.0f) {
        // Works on e, not r, so a node past two edges at once carries the result of the x edge
        // into this test.
        if (e >= 181 && e <= 359) {
            e = 360 - e;
            if (e == 90) e = 95;
        }
        y = 0.0f;
    } else if (y > parent.height) {
        if (e >= 1 && e <= 179) {
            e = 360 - e;
            if (e == 270) e = 275;
        }
        y = parent.height;
    } else if (!hit) {
        // Inside on both axes: out is left untouched.
        return false;
    }
    // Stored before it is brought into 0 to 359, so it can be negative: 200 at the left edge gives
    // -20.
    out.reflected = e;

    // Turned away from the exact reverse, so the node does not fly back the
    // way it came.
    int back = r + 180 < 0 ? (r + 540) % 360 : (r + 180) % 360;
    e %= 360;
    if (e < 0) e += 360;
    // For r = 180 at the left edge, e is 5 and back is 0; the difference of 5 is within 44, so the
    // direction becomes 50.
    if (std::abs(e - back) <= 44) e = e >= back ? e + 45 : e - 45;
    out.direction = e;
    out.position = engine::Vec2(x, y);
    return true;
}

void CCConstraitPosInParent::step(float dt)
{
    advanceElapsed(dt);
    engine::Node* node = m_target;
    engine::Node* parent = node ? node->getParent() : nullptr;
    if (!parent) return;
    BaseElement* element = m_element.get();
    // The cast drops the fraction. A plain node has no direction, so 0 stands in and only the
    // position of the bounce is used.
    int r = element ? static_cast<int>(element->getDirection()) : 0;
    Bounce b;
    if (!bounce(r, node->getPosition(), parent->getContentSize(), b)) return;
    if (element) element->setDirection(static_cast<float>(b.direction));
    node->setPosition(b.position);
}

// ---- CCStretchToTarget ----

CCStretchToTarget* CCStretchToTarget::create(float duration, float factor)
{
    return element_actions::makeInit(new CCStretchToTarget(), duration, factor);
}

bool CCStretchToTarget::init(float duration, float factor)
{
    // The end scales given here are placeholders; startWithTarget replaces both.
    ScaleTo::initWithDuration(duration, 1.0f, 1.0f);
    m_factor = factor;
    return true;
}

void CCStretchToTarget::startWithTarget(engine::Node* target)
{
    // Starting from the current scales leaves x unchanged, and y too when there is no target.
    m_endX = target->getScaleX();
    m_endY = target->getScaleY();
    auto* element = dynamic_cast<BaseElement*>(target);
    if (BaseElement* aim = element ? element->getTargetForUse() : nullptr) {
        float d = (aim->getPositionInWorld() - target->getPosition()).length();
        // The height comes from the content size, then from the visual node's bounding box, then
        // from the distance itself. With factor 1, distance 300 and height 100, the end y scale is
        // 3.
        float h = element->getContentSize().height;
        if (h <= FLT_EPSILON) {
            engine::Node* visual = element->getAmNode();
            h = visual ? visual->getBoundingBox().size.height : 0.0f;
        }
        if (h <= FLT_EPSILON) h = d;
        // With no height at all (the target on the node) the ratio is 1, as
        // for any height taken from the distance, never 0 / 0.
        m_endY = h > FLT_EPSILON ? m_factor * d / h : m_factor;
    }
    ScaleTo::startWithTarget(target);
}
