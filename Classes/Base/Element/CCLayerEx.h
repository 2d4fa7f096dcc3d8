#pragma once
// The layer under every element scene's world. It covers the parts of the
// screen outside the game's 480 x 800 visible rectangle with the border image
// "screen_border.png": bars above and below on a screen taller than the
// rectangle, bars left and right on a wider one, nothing on a 480:800
// screen. When its scene goes away it purges the resource caches, if the
// player's auto-clear-cache setting is on.

#include "engine/2d/Layer.h"

class CCLayerEx : public engine::Layer {
public:
    static CCLayerEx* create();
    ~CCLayerEx() override;
    bool init() override;

    // The border sprites made by init (0, or 2).
    int getBorderCount() const { return m_borders; }

protected:
    engine::Size m_visibleSize;
    engine::Vec2 m_visibleOrigin;
    int m_borders = 0;
};
