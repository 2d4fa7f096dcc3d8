#pragma once
// An off-screen target. Headless: it keeps its size, clear settings, the
// nodes drawn into it between begin() and end(), and the sprite that shows
// its texture (which callers may detach and keep).

#include "engine/renderer/ShaderHolder.h"
#include "engine/2d/Sprite.h"

#include <vector>

namespace engine {

class RenderTexture : public Node, public ShaderHolder {
public:
    static RenderTexture* create(int width, int height);
    ~RenderTexture() override;

    Sprite* getSprite() const { return m_sprite; }
    Texture2D* getTexture() const { return m_texture; }

    void setClearColor(const Color4F& c) { m_clearColor = c; }
    const Color4F& getClearColor() const { return m_clearColor; }
    // Clear only the colour buffer (not depth or stencil) on begin.
    void setClearColorOnly(bool on) { m_clearColorOnly = on; }
    bool isClearColorOnly() const { return m_clearColorOnly; }
    void setAutoDraw(bool on) { m_autoDraw = on; }
    bool isAutoDraw() const { return m_autoDraw; }

    void begin();
    void beginWithClear(float r, float g, float b, float a);
    // Records one draw of the node (and its tree) into the texture.
    using Node::draw;
    void draw(Node* node);
    void end();
    void clear(float r, float g, float b, float a);

    bool isDrawing() const { return m_drawing; }
    int getDrawPassCount() const { return m_passes; }
    // Nodes drawn in the last pass, in draw order (not retained: identities only).
    const std::vector<const Node*>& getLastDrawn() const { return m_lastDrawn; }

protected:
    RenderTexture() = default;

private:
    Sprite* m_sprite = nullptr;
    Texture2D* m_texture = nullptr;
    Color4F m_clearColor;
    bool m_clearColorOnly = false;
    bool m_autoDraw = false;
    bool m_drawing = false;
    int m_passes = 0;
    std::vector<const Node*> m_lastDrawn;
    std::vector<const Node*> m_current;
};

} // namespace engine
