/*
 * Counts quads for one retained texture and reports each draw to RenderRecord with the count at
 * that moment.
 */
#include "engine/renderer/TextureAtlas.h"

#include "engine/base/MakeAutoreleased.h"
#include "engine/renderer/RenderRecord.h"

namespace engine {

TextureAtlas* TextureAtlas::create(Texture2D* texture, int capacity)
{
    TextureAtlas* a = autoreleased(new TextureAtlas());
    a->m_texture = texture;
    if (texture) texture->retain();
    // At least 1, because doubling 0 in addQuad would never make room; from 3, the fourth quad
    // makes 6.
    a->m_capacity = capacity < 1 ? 1 : capacity;
    return a;
}

TextureAtlas::~TextureAtlas()
{
    if (m_texture) m_texture->release();
}

void TextureAtlas::addQuad()
{
    if (m_quads == m_capacity) m_capacity *= 2;
    ++m_quads;
}

void TextureAtlas::drawQuads()
{
    ++m_draws;
    RenderRecord::recordDraw(this, m_texture, m_quads);
}

} // namespace engine
