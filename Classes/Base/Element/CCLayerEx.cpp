/*
 * Frames the visible rectangle with a pair of stretched sprites along one axis. create runs init,
 * which compares the rectangle with the director's visible size, picks two opposite edges and has
 * makeBorder size, turn and place a sprite against each. The rectangle stays in members that
 * derived classes can read, and the destructor reads the cache setting at the moment the layer
 * dies.
 */
#include "Base/Element/CCLayerEx.h"

#include "Base/App/UserData.h"
#include "Base/App/Util.h"
#include "Base/App/VisibleRect.h"
#include "engine/2d/Sprite.h"
#include "engine/base/Director.h"
#include "engine/base/MakeAutoreleased.h"
#include "engine/platform/Log.h"

namespace {

const char* const kBorderImage = "screen_border.png";
const int kBorderZ = 100;

// A border sprite stretched along its width to `length`; none (and a log
// line) when the image is missing.
engine::Sprite* makeBorder(float length, float rotation, const engine::Vec2& anchor, const engine::Vec2& at)
{
    engine::Sprite* border = engine::Sprite::create(kBorderImage);
    if (!border) {
        engine::logDebug("CCLayerEx: no %s", kBorderImage);
        return nullptr;
    }
    const float width = border->getContentSize().width;
    border->setRotation(rotation);
    border->setAnchorPoint(anchor);
    border->setPosition(at);
    // Only the sprite's own x axis is scaled, so the bar keeps its thickness: a 240 wide image and
    // a length of 480 give a scale of 2. An image of zero width stays unscaled, which avoids the
    // division.
    if (width > 0.0f) border->setScaleX(length / width);
    return border;
}

} // namespace

CCLayerEx* CCLayerEx::create()
{
    return engine::autoreleasedIf(new CCLayerEx(), [](CCLayerEx* l) { return l->init(); });
}

CCLayerEx::~CCLayerEx()
{
    if (UserData::getInstance()->getAutoClearCache()) Util::clearCacheResources();
}

bool CCLayerEx::init()
{
    const engine::Rect visible = VisibleRect::getVisibleRect();
    m_visibleSize = visible.size;
    m_visibleOrigin = visible.origin;
    const engine::Size screen = engine::Director::getInstance()->getVisibleSize();
    const float w = m_visibleSize.width;
    const float h = m_visibleSize.height;
    const engine::Vec2& o = m_visibleOrigin;

    engine::Sprite* borders[2] = {nullptr, nullptr};
    // Height is tested first, so at most one pair is made. For a rectangle 800 high on a screen
    // 960 high, the upper bar stands on the top edge and the lower one, anchored at its top, hangs
    // from the origin.
    if (h < screen.height) {
        borders[0] = makeBorder(w, 0.0f, engine::Vec2(0.0f, 0.0f), o + engine::Vec2(0.0f, h));
        borders[1] = makeBorder(w, 0.0f, engine::Vec2(0.0f, 1.0f), o);
    } else if (screen.width > w) {
        // The side bars are turned a quarter, so their length is h, not w.
        borders[0] = makeBorder(h, -90.0f, engine::Vec2(0.0f, 0.0f), o);
        borders[1] = makeBorder(h, 90.0f, engine::Vec2(1.0f, 0.0f), o + engine::Vec2(w, 0.0f));
    }
    for (engine::Sprite* border : borders) {
        if (!border) continue;
        addChild(border, kBorderZ);
        ++m_borders;
    }
    return engine::Layer::init();
}
