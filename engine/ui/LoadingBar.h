/*
 * Keeps the image name, percent and direction of a bar next to the sprite that shows them, which
 * it hands out as its virtual renderer.
 */
#pragma once
// A progress bar showing 0 to 100 percent of its image.

#include "engine/2d/Sprite.h"
#include "engine/ui/Widget.h"

namespace engine {
namespace ui {

class LoadingBar : public Widget {
public:
    enum class Direction { Left = 0, Right = 1 };

    static LoadingBar* create(const std::string& texture = "", int percent = 0);
    ~LoadingBar() override;
    std::string getDescription() const override { return "LoadingBar"; }

    void loadTexture(const std::string& name, TextureResType type = TextureResType::Local);
    const std::string& getTextureName() const { return m_texture; }
    // Clamped to 0..100.
    void setPercent(int percent);
    int getPercent() const { return m_percent; }
    // Stores the value and does not touch the sprite, so whatever draws the bar has to read the
    // direction for itself.
    void setDirection(Direction d) { m_direction = d; }
    Direction getDirection() const { return m_direction; }
    Node* getVirtualRenderer() override { return m_renderer; }

protected:
    LoadingBar();
    // Gives a bar with no texture at 0 percent; copySpecialProperties then has the model to copy
    // from.
    Widget* createCloneInstance() override { return LoadingBar::create(); }
    void copySpecialProperties(Widget* model) override;

    Sprite* m_renderer = nullptr;
    std::string m_texture;
    TextureResType m_resType = TextureResType::Local;
    int m_percent = 0;
    Direction m_direction = Direction::Left;
};

} // namespace ui
} // namespace engine
