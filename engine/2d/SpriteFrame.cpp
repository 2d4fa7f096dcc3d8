/*
 * Creates autoreleased frames that hold one reference to their texture, if they have one, until
 * destroyed.
 */
#include "engine/2d/SpriteFrame.h"

#include "engine/base/MakeAutoreleased.h"

namespace engine {

SpriteFrame* SpriteFrame::create(const std::string& name, Texture2D* texture, const Rect& rect, bool rotated,
                                 const Vec2& offset, const Size& originalSize)
{
    SpriteFrame* f = autoreleased(new SpriteFrame());
    f->m_name = name;
    f->m_texture = texture;
    if (texture) texture->retain();
    f->m_rect = rect;
    f->m_rotated = rotated;
    f->m_offset = offset;
    // Both sides must be positive to count: an original size of 0 x 40 on a 32 x 32 rectangle
    // gives 32 x 32.
    f->m_originalSize = (originalSize.width > 0 && originalSize.height > 0) ? originalSize : rect.size;
    return f;
}

SpriteFrame::~SpriteFrame()
{
    if (m_texture) m_texture->release();
}

} // namespace engine
