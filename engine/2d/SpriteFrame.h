#pragma once
// A named rectangle of a texture (one image of a sprite sheet).

#include "engine/base/Ref.h"
#include "engine/math/Vec2.h"
#include "engine/renderer/Texture2D.h"

#include <string>

namespace engine {

class SpriteFrame : public Ref {
public:
    // `texture` may be null (a frame known only by its size); it is retained.
    static SpriteFrame* create(const std::string& name, Texture2D* texture, const Rect& rect, bool rotated = false,
                               const Vec2& offset = Vec2(0, 0), const Size& originalSize = Size(0, 0));
    ~SpriteFrame() override;

    const std::string& getName() const { return m_name; }
    Texture2D* getTexture() const { return m_texture; }
    const Rect& getRect() const { return m_rect; }
    bool isRotated() const { return m_rotated; }
    const Vec2& getOffset() const { return m_offset; }
    // Untrimmed size: the frame's size as sprites show it.
    const Size& getOriginalSize() const { return m_originalSize; }

protected:
    SpriteFrame() = default;

private:
    std::string m_name;
    Texture2D* m_texture = nullptr;
    Rect m_rect;
    bool m_rotated = false;
    Vec2 m_offset;
    Size m_originalSize;
};

} // namespace engine
