/*
 * Shows hp as the percentage of an engine progress timer built around the element's sprite.
 * initElement() hands the base class's sprite to setSprite(), which configures the timer from
 * m_progressData. setHp() and setHpRate() let the base class take the value first, then
 * updateProgress() computes the percentage from m_hp and m_maxHp. Without a timer, updates do
 * nothing.
 */
#include "Base/Element/Kinds/ProgressElement.h"

#include "engine/2d/ProgressTimer.h"
#include "engine/2d/Sprite.h"

ProgressElement* ProgressElement::create()
{
    auto* progress = new ProgressElement();
    progress->autorelease();
    return progress;
}

void ProgressElement::initElement(const ElementData* data)
{
    BaseElement::initElement(data);
    m_progressData = dynamic_cast<const ProgressElementData*>(data);
    if (!m_progressData || !m_sprite) return;
    engine::Sprite* sprite = m_sprite;
    // The extra reference keeps the sprite alive between leaving this element and being taken up
    // by the timer.
    sprite->retain();
    sprite->removeFromParentAndCleanup(true);
    setSprite(sprite);
    sprite->release();
    m_sprite = nullptr; // the timer shows it now
}

void ProgressElement::setSprite(engine::Sprite* sprite)
{
    if (m_progressTimer) {
        m_progressTimer->removeFromParentAndCleanup(true);
        m_progressTimer = nullptr;
    }
    // The old timer is already gone here, so a failed creation leaves the element without one.
    engine::ProgressTimer* timer = engine::ProgressTimer::create(sprite);
    if (!timer) return;
    if (m_progressData && m_progressData->type == 1) {
        timer->setMidpoint(engine::Vec2(0.5f, 0.5f));
        timer->setType(engine::ProgressTimer::Type::Radial);
        timer->setReverseDirection(m_progressData->reverse_direction);
    } else {
        // A change rate of (1, 0) varies the width only. The midpoint is the edge that stays put:
        // x 0 for the left, x 1 for the right.
        timer->setBarChangeRate(engine::Vec2(1, 0));
        const bool fromRight = m_progressData && m_progressData->reverse_direction;
        timer->setMidpoint(fromRight ? engine::Vec2(1, 0) : engine::Vec2(0, 0));
        timer->setType(engine::ProgressTimer::Type::Bar);
    }
    timer->setCascadeColorEnabled(true);
    timer->setCascadeOpacityEnabled(true);
    timer->setPosition(getAnchorPointInPoints());
    addChild(timer);
    m_progressTimer = timer;
    updateProgress();
}

void ProgressElement::updateProgress()
{
    if (!m_progressTimer) return;
    // 30 hp of 120 gives 25, or 75 when reversed. A max hp of 0 gives 100, or 0 when reversed, and
    // avoids the division.
    float percent = m_maxHp <= 0.0f ? 100.0f : m_hp * 100.0f / m_maxHp;
    if (m_progressData && m_progressData->reverse_percent) percent = 100.0f - percent;
    m_progressTimer->setPercentage(percent);
}

void ProgressElement::setHp(float value)
{
    BaseElement::setHp(value);
    updateProgress();
}

void ProgressElement::setHpRate(float rate)
{
    BaseElement::setHpRate(rate);
    updateProgress();
}
