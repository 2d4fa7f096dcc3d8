#include "engine/2d/ProgressTimer.h"

#include "engine/base/MakeAutoreleased.h"

namespace engine {

ProgressTimer* ProgressTimer::create(Sprite* sprite)
{
    if (!sprite) return nullptr;
    ProgressTimer* p = autoreleased(new ProgressTimer());
    p->m_sprite = sprite;
    sprite->retain();
    p->setAnchorPoint(Vec2(0.5f, 0.5f));
    p->setContentSize(sprite->getContentSize());
    return p;
}

ProgressTimer::~ProgressTimer()
{
    if (m_sprite) m_sprite->release();
}

void ProgressTimer::setPercentage(float p)
{
    m_percentage = p < 0 ? 0 : (p > 100 ? 100 : p);
}

void ProgressTimer::setColor(const Color3B& c)
{
    NodeRGBA::setColor(c);
    m_sprite->setColor(c);
}

void ProgressTimer::setOpacity(uint8_t o)
{
    NodeRGBA::setOpacity(o);
    m_sprite->setOpacity(o);
}

} // namespace engine
