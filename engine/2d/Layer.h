#pragma once
// Layers: a full-screen node with touch and keypad flags (the flags only
// record; whoever wants touches registers with the dispatchers), and a layer
// filled with one colour.

#include "engine/2d/Node.h"

namespace engine {

// The touch and keypad flags both layer kinds carry, over their node base.
template <class NodeBase>
class LayerFlags : public NodeBase {
public:
    virtual void setTouchEnabled(bool enabled) { m_touchEnabled = enabled; }
    bool isTouchEnabled() const { return m_touchEnabled; }
    virtual void setKeypadEnabled(bool enabled) { m_keypadEnabled = enabled; }
    bool isKeypadEnabled() const { return m_keypadEnabled; }

protected:
    bool m_touchEnabled = false;
    bool m_keypadEnabled = false;
};

class Layer : public LayerFlags<Node> {
public:
    static Layer* create();
    bool init() override;
};

// A layer with colour and opacity (cascading like NodeRGBA).
class LayerRGBA : public LayerFlags<NodeRGBA> {
public:
    static LayerRGBA* create();
    bool init() override;
};

class ColorLayer : public LayerRGBA {
public:
    static ColorLayer* create();
    static ColorLayer* create(const Color4B& color);
    static ColorLayer* create(const Color4B& color, float width, float height);
    bool init() override;
    virtual bool initWithColor(const Color4B& color);
    virtual bool initWithColor(const Color4B& color, float width, float height);

    void changeWidth(float w) { setContentSize(Size(w, m_contentSize.height)); }
    void changeHeight(float h) { setContentSize(Size(m_contentSize.width, h)); }
    void changeWidthAndHeight(float w, float h) { setContentSize(Size(w, h)); }
};

// "Is a layer" for either kind.
bool isLayer(const Node* node);

} // namespace engine
