/*
 * Builds sprites from files, cached frames or textures and keeps their texture, rectangle and
 * content size in step. The factories hand back autoreleased objects, and the creation paths end
 * in setSpriteFrame or setTexture, except the empty create. Those two setters own the reference
 * counts: a sprite holds one reference to its frame and a separate one to its texture, both
 * dropped in the destructor.
 */
#include "engine/2d/Sprite.h"

#include "engine/base/BlockPool.h"
#include "engine/base/MakeAutoreleased.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/renderer/ShaderCache.h"
#include "engine/renderer/TextureCache.h"

namespace engine {

Sprite::Sprite()
{
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setShaderProgram(ShaderCache::getInstance()->getProgram(ShaderCache::SHADER_POSITION_TEXTURE_COLOR));
}

void* Sprite::operator new(size_t size)
{
    return BlockPool::take(size);
}

// The destructor is virtual, so size is that of the complete object even when it is deleted
// through a base pointer, and the block goes back under the size it was taken with.
void Sprite::operator delete(void* block, size_t size)
{
    BlockPool::give(block, size);
}

Sprite::~Sprite()
{
    if (m_frame) m_frame->release();
    if (m_texture) m_texture->release();
}

Sprite* Sprite::create()
{
    return autoreleased(new Sprite());
}

bool Sprite::initWithFile(const std::string& file)
{
    Texture2D* t = TextureCache::getInstance()->addImage(file);
    if (!t) return false;
    setTexture(t);
    m_fileName = file;
    return true;
}

Sprite* Sprite::create(const std::string& file)
{
    return autoreleasedIf(new Sprite(), [&](Sprite* s) { return s->initWithFile(file); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name)
{
    SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    return f ? createWithSpriteFrame(f) : nullptr;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame)
{
    if (!frame) return nullptr;
    Sprite* s = autoreleased(new Sprite());
    s->setSpriteFrame(frame);
    return s;
}

Sprite* Sprite::createWithTexture(Texture2D* texture)
{
    if (!texture) return nullptr;
    Sprite* s = autoreleased(new Sprite());
    s->setTexture(texture);
    return s;
}

void Sprite::setSpriteFrame(SpriteFrame* frame)
{
    if (!frame || frame == m_frame) return;
    frame->retain();
    if (m_frame) m_frame->release();
    m_frame = frame;
    m_frameName = frame->getName();
    // The new texture is retained before the old one is released because two frames of one sheet
    // share a texture, whose count could otherwise reach zero here. A frame without a texture
    // leaves the current one in place.
    if (frame->getTexture()) {
        frame->getTexture()->retain();
        if (m_texture) m_texture->release();
        m_texture = frame->getTexture();
    }
    m_rect = frame->getRect();
    setContentSize(frame->getOriginalSize());
}

bool Sprite::setSpriteFrame(const std::string& frameName)
{
    SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!f) return false;
    setSpriteFrame(f);
    return true;
}

void Sprite::setTexture(Texture2D* texture)
{
    if (texture == m_texture) return;
    if (texture) texture->retain();
    if (m_texture) m_texture->release();
    m_texture = texture;
    // With a frame set, its rectangle and untrimmed size stay in force and just the texture
    // changes.
    if (texture && !m_frame) {
        m_rect = Rect(0, 0, texture->getContentSize().width, texture->getContentSize().height);
        setContentSize(texture->getContentSize());
    }
}

void Sprite::setTextureRect(const Rect& rect)
{
    m_rect = rect;
    setContentSize(rect.size);
}

} // namespace engine
