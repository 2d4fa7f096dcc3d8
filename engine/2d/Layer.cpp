/*
 * Creates layers and gives them their starting geometry and colour. Each create() pairs a new
 * object with the init call that prepares it, and both layer kinds share one full-screen setup.
 * The ColorLayer initialisers all end in the three-argument initWithColor, which alone fills in
 * colour, opacity and size.
 */
#include "engine/2d/Layer.h"

#include "engine/base/Director.h"
#include "engine/base/MakeAutoreleased.h"

namespace engine {

namespace {
template <typename T>
T* makeLayer()
{
    return autoreleasedIf(new T(), [](T* l) { return l->init(); });
}

void setUpFullScreen(Node* n)
{
    // With the anchor ignored for placement, position means the lower-left corner, while the
    // centre anchor still serves as the pivot for rotation and scale.
    n->setIgnoreAnchorPointForPosition(true);
    n->setAnchorPoint(Vec2(0.5f, 0.5f));
    n->setContentSize(Director::getInstance()->getWinSize());
}
} // namespace

Layer* Layer::create()
{
    return makeLayer<Layer>();
}

bool Layer::init()
{
    setUpFullScreen(this);
    return true;
}

LayerRGBA* LayerRGBA::create()
{
    return makeLayer<LayerRGBA>();
}

bool LayerRGBA::init()
{
    setUpFullScreen(this);
    return true;
}

ColorLayer* ColorLayer::create()
{
    return makeLayer<ColorLayer>();
}

ColorLayer* ColorLayer::create(const Color4B& color)
{
    return autoreleasedIf(new ColorLayer(), [&](ColorLayer* l) { return l->initWithColor(color); });
}

ColorLayer* ColorLayer::create(const Color4B& color, float width, float height)
{
    return autoreleasedIf(new ColorLayer(), [&](ColorLayer* l) { return l->initWithColor(color, width, height); });
}

bool ColorLayer::init()
{
    Size win = Director::getInstance()->getWinSize();
    return initWithColor(Color4B(0, 0, 0, 0), win.width, win.height);
}

bool ColorLayer::initWithColor(const Color4B& color)
{
    Size win = Director::getInstance()->getWinSize();
    return initWithColor(color, win.width, win.height);
}

bool ColorLayer::initWithColor(const Color4B& color, float width, float height)
{
    // The qualified call matters: a virtual init() would land in ColorLayer::init and come back
    // here without end.
    if (!LayerRGBA::init()) return false;
    m_realColor = Color3B(color.r, color.g, color.b);
    m_displayedColor = m_realColor;
    m_realOpacity = color.a;
    m_displayedOpacity = color.a;
    // Replaces the window size that LayerRGBA::init has just set.
    setContentSize(Size(width, height));
    return true;
}

// Two casts are needed because LayerRGBA does not derive from Layer. A null node gives false.
bool isLayer(const Node* node)
{
    return dynamic_cast<const Layer*>(node) != nullptr || dynamic_cast<const LayerRGBA*>(node) != nullptr;
}

} // namespace engine
