/*
 * Declares a widget that keeps one sprite for its image and one label for its title. The image
 * names are held per state and share a single resource type, while m_current holds the name of the
 * image on show. Title calls go straight to the label, so the button keeps no copy of the text,
 * size or colour. A clone starts as an empty button from create(), and copySpecialProperties takes
 * the model to copy from.
 */
#pragma once
// A button with normal, pressed and disabled images and a title. The shown
// image follows the state: disabled while not bright, pressed while
// highlighted, else normal. Touch is enabled by default.

#include "engine/2d/Label.h"
#include "engine/2d/Sprite.h"
#include "engine/ui/Widget.h"

namespace engine {
namespace ui {

class Button : public Widget {
public:
    static Button* create();
    static Button* create(const std::string& normal, const std::string& pressed = "", const std::string& disabled = "",
                          TextureResType type = TextureResType::Local);
    ~Button() override;
    std::string getDescription() const override { return "Button"; }

    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                      TextureResType type = TextureResType::Local);
    void loadTextureNormal(const std::string& name, TextureResType type = TextureResType::Local);
    void loadTexturePressed(const std::string& name, TextureResType type = TextureResType::Local);
    void loadTextureDisabled(const std::string& name, TextureResType type = TextureResType::Local);
    const std::string& getNormalTextureName() const { return m_normal; }
    const std::string& getPressedTextureName() const { return m_pressed; }
    const std::string& getDisabledTextureName() const { return m_disabled; }
    // The image shown now.
    const std::string& getCurrentTextureName() const { return m_current; }
    // One value serves three images although each load call takes its own type, so it cannot
    // describe images loaded with different types.
    TextureResType getTextureResType() const { return m_resType; }

    void setTitleText(const std::string& text);
    // The title accessors dereference m_title directly, so it must be set before the first of them
    // runs.
    const std::string& getTitleText() const { return m_title->getString(); }
    void setTitleFontSize(float size) { m_title->setFontSize(size); }
    float getTitleFontSize() const { return m_title->getFontSize(); }
    void setTitleColor(const Color3B& c) { m_title->setColor(c); }
    const Color3B& getTitleColor() const { return m_title->getColor(); }
    Label* getTitleRenderer() const { return m_title; }

    // Gives the image sprite only; the title is reached through getTitleRenderer.
    Node* getVirtualRenderer() override { return m_renderer; }

protected:
    Button();
    Widget* createCloneInstance() override { return Button::create(); }
    void copySpecialProperties(Widget* model) override;
    void onPressStateChanged() override;
    void showImage(const std::string& name);

    std::string m_normal, m_pressed, m_disabled, m_current;
    TextureResType m_resType = TextureResType::Local;
    Sprite* m_renderer = nullptr;
    Label* m_title = nullptr;
};

} // namespace ui
} // namespace engine
