#pragma once
// A textured quad: from an image file, a sprite frame or a texture.
//
// Headless: the sprite records what it shows (frame or file name, texture,
// rectangle), its blend function and flips. Creation answers none when the
// image or frame is missing. The content size is the frame's untrimmed size,
// or the texture's size.

#include "engine/renderer/ShaderHolder.h"
#include "engine/2d/Node.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/renderer/BlendFunc.h"

#include <string>

namespace engine {

class Sprite : public NodeRGBA, public ShaderHolder {
public:
    static Sprite* create();                                           // empty, no texture
    static Sprite* create(const std::string& file);                    // none when the image is missing
    static Sprite* createWithSpriteFrameName(const std::string& name); // none when unknown
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithTexture(Texture2D* texture);
    // Sprites come and go with their elements by the hundred a frame: their
    // blocks are kept for the next ones (engine/base/BlockPool.h).
    static void* operator new(size_t size);
    static void operator delete(void* block, size_t size);
    ~Sprite() override;

    void setSpriteFrame(SpriteFrame* frame);
    bool setSpriteFrame(const std::string& frameName); // false (unchanged) when unknown
    SpriteFrame* getSpriteFrame() const { return m_frame; }
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return m_texture; }
    void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return m_rect; }

    // What the sprite shows: the frame name, else the image file it came from.
    const std::string& getFrameName() const { return m_frameName; }
    const std::string& getFileName() const { return m_fileName; }

    void setBlendFunc(const BlendFunc& f) { m_blend = f; }
    const BlendFunc& getBlendFunc() const { return m_blend; }
    void setFlipX(bool f) { m_flipX = f; }
    void setFlipY(bool f) { m_flipY = f; }
    bool isFlipX() const { return m_flipX; }
    bool isFlipY() const { return m_flipY; }

protected:
    Sprite();
    bool initWithFile(const std::string& file);

private:
    SpriteFrame* m_frame = nullptr;
    Texture2D* m_texture = nullptr;
    Rect m_rect;
    std::string m_frameName;
    std::string m_fileName;
    BlendFunc m_blend;
    bool m_flipX = false;
    bool m_flipY = false;
};

} // namespace engine
