/*
 * Wraps a plain sprite with cap insets and a freely settable size; every factory ends in wrap(),
 * which takes its own reference to the source.
 */
#include "engine/2d/Scale9Sprite.h"

#include "engine/base/MakeAutoreleased.h"

namespace engine {

Scale9Sprite* Scale9Sprite::wrap(Sprite* source, const Rect& capInsets)
{
    // Passes a failed sprite creation on as null, so a wrapped object has a source for
    // getFrameName() to read.
    if (!source) return nullptr;
    Scale9Sprite* s = autoreleased(new Scale9Sprite());
    s->setAnchorPoint(Vec2(0.5f, 0.5f));
    s->m_source = source;
    source->retain();
    // Kept separately because a later preferred size overwrites the content size, while this stays
    // the source's size at creation.
    s->m_originalSize = source->getContentSize();
    s->m_capInsets = capInsets;
    s->setContentSize(s->m_originalSize);
    return s;
}

Scale9Sprite::~Scale9Sprite()
{
    if (m_source) m_source->release();
}

Scale9Sprite* Scale9Sprite::create()
{
    return wrap(Sprite::create(), Rect());
}

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& capInsets)
{
    return wrap(Sprite::create(file), capInsets);
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name, const Rect& capInsets)
{
    return wrap(Sprite::createWithSpriteFrameName(name), capInsets);
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets)
{
    return wrap(Sprite::createWithSpriteFrame(frame), capInsets);
}

} // namespace engine
