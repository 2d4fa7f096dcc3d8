#pragma once
// The splash scene: the logo on the customer's colour, then (1.5 s later) the
// load of all static data in one frame, the optional second logo, and the hand
// over to the start scene "scenes/startScene". It takes no touches.

#include "engine/2d/Layer.h"
#include "engine/math/Color.h"

namespace engine {
class Scene;
class Sprite;
} // namespace engine

class Logo : public engine::ColorLayer {
public:
    // A new scene holding one Logo; none when the Logo cannot be built.
    static engine::Scene* scene();
    static Logo* create();

    bool init() override;
    void loadData(float dt);
    void nextLogo();
    void gotoStartScene();
    bool checkMemory() { return true; }

    // The logo shown now ("logo.png", later "logo2.png"); none without image.
    engine::Sprite* getCurrentLogo() const { return m_logo; }
    // Backdrop colour of the second logo ("logo2_bg_color", white by default).
    const engine::Color3B& getLogo2BgColor() const { return m_logo2BgColor; }

    // The launch colour and the second logo's backdrop colour from the text of
    // "data/data_customer.json"; white for whatever is missing or malformed.
    static void readColors(const std::string& json, engine::Color3B& launchColor, engine::Color3B& logo2Color);

private:
    engine::Sprite* m_logo = nullptr; // a child of this layer
    engine::Color3B m_logo2BgColor = engine::Color3B::WHITE;
};
