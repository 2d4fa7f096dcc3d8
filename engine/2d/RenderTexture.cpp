/*
 * Records drawing passes as lists of nodes and owns the texture and the sprite that shows it. A
 * pass runs from begin() through draw() to end(), which publishes the list and counts the pass.
 */
#include "engine/2d/RenderTexture.h"

#include "engine/base/MakeAutoreleased.h"

namespace engine {

RenderTexture* RenderTexture::create(int width, int height)
{
    if (width <= 0 || height <= 0) return nullptr;
    RenderTexture* r = autoreleased(new RenderTexture());
    r->m_texture = Texture2D::create("", width, height);
    r->m_texture->retain();
    r->m_sprite = Sprite::createWithTexture(r->m_texture);
    // A reference besides the one held as a child, so getSprite() stays valid after the sprite is
    // detached.
    r->m_sprite->retain();
    r->m_sprite->setFlipY(true);
    r->setContentSize(Size(static_cast<float>(width), static_cast<float>(height)));
    r->addChild(r->m_sprite);
    return r;
}

RenderTexture::~RenderTexture()
{
    if (m_sprite) m_sprite->release();
    if (m_texture) m_texture->release();
}

void RenderTexture::begin()
{
    // Beginning again inside an open pass discards the nodes gathered so far.
    m_drawing = true;
    m_current.clear();
}

void RenderTexture::beginWithClear(float r, float g, float b, float a)
{
    m_clearColor = Color4F(r, g, b, a);
    begin();
}

void RenderTexture::draw(Node* node)
{
    if (m_drawing && node) m_current.push_back(node);
}

void RenderTexture::end()
{
    if (!m_drawing) return;
    m_drawing = false;
    m_lastDrawn = m_current;
    m_current.clear();
    ++m_passes;
}

// Counts as a full pass with no nodes, so it also empties the last drawn list.
void RenderTexture::clear(float r, float g, float b, float a)
{
    beginWithClear(r, g, b, a);
    end();
}

} // namespace engine
