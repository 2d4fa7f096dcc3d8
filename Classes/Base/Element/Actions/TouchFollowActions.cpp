/*
 * Turns touch events into element positions while the action runs. Starting the action registers
 * it with the dispatcher and records the visible width and the world's size; step only advances
 * the time and watches for the element leaving the world. Touches pass acceptsTouch and guideKeeps
 * before updateElementDestPosion pans the world and then places the element. The relative variant
 * works out a screen point from the finger's movement and feeds it to the same method. The
 * registration is dropped through unregister on stop, restart and destruction.
 */
#include "Base/Element/Actions/TouchFollowActions.h"

#include <algorithm>
#include <utility>

#include "Base/Element/Actions/MakeAction.h"
#include "Base/App/VisibleRect.h"
#include "engine/base/Director.h"
#include "engine/base/MakeAutoreleased.h"

namespace {

// One filter is shared by the actions of both classes. It is built on first use, so installing it
// does not depend on the order in which statics are initialised.
CCSyncPosWithTouch::GuideFilter& guideFilter()
{
    static CCSyncPosWithTouch::GuideFilter filter;
    return filter;
}

// The upper bound wins when the bounds cross: clampTo(5, 1, -1) gives -1, which is what a world of
// zero width leads to below.
float clampTo(float v, float lo, float hi)
{
    return std::min(std::max(v, lo), hi);
}

} // namespace

// Passing an empty function removes the filter, and guideKeeps then answers false.
void CCSyncPosWithTouch::setGuideFilter(GuideFilter filter)
{
    guideFilter() = std::move(filter);
}

// ---- CCSyncPosWithTouch ----

CCSyncPosWithTouch* CCSyncPosWithTouch::create(float duration, float factor, const engine::Vec2& offset)
{
    return element_actions::makeInit(new CCSyncPosWithTouch(), duration, factor, offset);
}

bool CCSyncPosWithTouch::init(float duration, float factor, const engine::Vec2& offset)
{
    initWithDuration(duration);
    m_factor = factor;
    m_offset = offset;
    return true;
}

CCSyncPosWithTouch::~CCSyncPosWithTouch()
{
    unregister();
}

void CCSyncPosWithTouch::startWithTarget(engine::Node* target)
{
    // A restart without a stop in between must not leave two registrations of the same delegate.
    unregister();
    ActionInterval::startWithTarget(target);
    BaseElement* element = bindElement(target);
    // A missing or dead element finishes the action before it registers, so it receives no
    // touches.
    m_done = !element || element->isDead();
    if (m_done) return;
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
    m_registered = true;
    m_visibleWidth = VisibleRect::getVisibleRect().size.width;
    BaseElement* world = element->getWorldElement();
    engine::Size size = world ? world->getContentSize() : engine::Size();
    m_worldWidth = size.width;
    m_worldHeight = size.height;
}

void CCSyncPosWithTouch::step(float dt)
{
    advanceElapsed(dt);
    BaseElement* element = m_element.get();
    if (!element || !element->isInWorld()) m_done = true;
}

void CCSyncPosWithTouch::unregister()
{
    // The flag makes repeated calls harmless: the destructor may follow a stop that has already
    // removed the delegate.
    if (!m_registered) return;
    m_registered = false;
    engine::Director::getInstance()->getTouchDispatcher()->removeDelegate(this);
}

void CCSyncPosWithTouch::stop()
{
    ActionInterval::stop();
    unregister();
}

bool CCSyncPosWithTouch::acceptsTouch(const engine::Touch* touch) const
{
    if (touch->getId() >= 1) return false;
    BaseElement* element = m_element.get();
    return element && !element->isDead() && element->getWorldElement();
}

bool CCSyncPosWithTouch::guideKeeps(TouchPhase phase, const engine::Touch* touch)
{
    const GuideFilter& filter = guideFilter();
    return filter && filter(phase, touch->getLocation() - VisibleRect::leftBottom());
}

bool CCSyncPosWithTouch::onTouchBegan(engine::Touch* touch)
{
    if (!acceptsTouch(touch)) return false;
    // The touch is claimed even when the guide keeps its beginning, so that its later phases still
    // arrive here and are offered to the guide.
    if (!guideKeeps(TouchPhase::BEGAN, touch)) updateElementDestPosion(touch->getLocation());
    return true;
}

void CCSyncPosWithTouch::onTouchMoved(engine::Touch* touch)
{
    if (!acceptsTouch(touch)) return;
    if (!guideKeeps(TouchPhase::MOVED, touch)) updateElementDestPosion(touch->getLocation());
}

void CCSyncPosWithTouch::onTouchEnded(engine::Touch* touch)
{
    // The answer is ignored because the end of a touch moves nothing; the guide is only told about
    // it.
    if (acceptsTouch(touch)) guideKeeps(TouchPhase::ENDED, touch);
}

void CCSyncPosWithTouch::updateElementDestPosion(const engine::Vec2& screenPoint)
{
    BaseElement* element = m_element.get();
    BaseElement* world = element ? element->getWorldElement() : nullptr;
    if (!world) return;
    engine::Rect visible = VisibleRect::getVisibleRect();
    engine::Vec2 point(clampTo(screenPoint.x, visible.getMinX() + kInset, visible.getMaxX() - kInset),
                       clampTo(screenPoint.y, visible.getMinY() + kInset, visible.getMaxY() - kInset));
    engine::Vec2 d = point - visible.origin;

    // The battlefield is wider than the screen and scrolls with the plane. A
    // world no wider than the screen does not scroll.
    float spare = m_worldWidth - m_visibleWidth;
    // With a world 800 wide and 600 visible, spare is 200; d.x = 300 gives a pan of 100. The inset
    // has already limited d.x to 30..570, so the pan here runs from 10 to 190.
    float pan = spare > 0.0f && m_visibleWidth > 0.0f ? clampTo(spare * d.x / m_visibleWidth, 0.0f, spare) : 0.0f;
    world->setPositionX(-pan);

    // The world must have its new position by now, since subtracting it turns the screen point
    // into world coordinates: 300 - (-100) = 400 in the example above, before the offset.
    engine::Vec2 p = d - world->getPosition() + m_offset;
    p.x = clampTo(p.x, 1.0f, m_worldWidth - 1.0f);
    p.y = clampTo(p.y, 1.0f, m_worldHeight - 1.0f);
    element->setPosition(p);
}

// ---- CCSyncPosWithRelativeTouch ----

CCSyncPosWithRelativeTouch* CCSyncPosWithRelativeTouch::create(float duration, float factor)
{
    return element_actions::makeInit(new CCSyncPosWithRelativeTouch(), duration, factor, engine::Vec2());
}

bool CCSyncPosWithRelativeTouch::onTouchBegan(engine::Touch* touch)
{
    if (!acceptsTouch(touch)) return false;
    // Refusing the touch here means that its later phases are not delivered, so m_lastLocation is
    // only needed for touches that got past this check.
    if (guideKeeps(TouchPhase::BEGAN, touch)) return false;
    m_lastLocation = touch->getLocation();
    return true;
}

void CCSyncPosWithRelativeTouch::onTouchMoved(engine::Touch* touch)
{
    if (!acceptsTouch(touch)) return;
    if (guideKeeps(TouchPhase::MOVED, touch)) return;
    BaseElement* element = m_element.get();
    BaseElement* world = element->getWorldElement();
    engine::Vec2 delta = touch->getLocation() - m_lastLocation;
    // The movement is added to where the element now appears on screen, then clamped and panned
    // like a direct touch. The offset added there is zero for actions made by create.
    updateElementDestPosion(world->convertToWorldSpace(element->getPosition()) + delta);
    m_lastLocation = touch->getLocation();
}
