#pragma once
// A nine-slice sprite: a frame or image with cap insets, drawn at any size.
// Its content size is its preferred size (the source's size until one is set).

#include "engine/renderer/ShaderHolder.h"
#include "engine/2d/Sprite.h"

namespace engine {

class Scale9Sprite : public NodeRGBA, public ShaderHolder {
public:
    static Scale9Sprite* create(); // empty: no image, size 0 until one is set
    static Scale9Sprite* create(const std::string& file, const Rect& capInsets = Rect());
    static Scale9Sprite* createWithSpriteFrameName(const std::string& name, const Rect& capInsets = Rect());
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect());
    ~Scale9Sprite() override;

    void setPreferredSize(const Size& size) { setContentSize(size); }
    Size getPreferredSize() const { return getContentSize(); }
    const Size& getOriginalSize() const { return m_originalSize; }
    void setCapInsets(const Rect& insets) { m_capInsets = insets; }
    const Rect& getCapInsets() const { return m_capInsets; }
    // The whole source image as a plain sprite (its frame and texture).
    Sprite* getSourceSprite() const { return m_source; }
    const std::string& getFrameName() const { return m_source->getFrameName(); }

protected:
    Scale9Sprite() = default;
    static Scale9Sprite* wrap(Sprite* source, const Rect& capInsets);

private:
    Sprite* m_source = nullptr;
    Size m_originalSize;
    Rect m_capInsets;
};

} // namespace engine
