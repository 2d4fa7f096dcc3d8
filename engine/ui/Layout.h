#pragma once
// A panel: a sized container with an optional background colour or image and
// optional clipping of its children.

#include "engine/ui/Widget.h"

namespace engine {
namespace ui {

class Layout : public Widget {
public:
    static Layout* create();
    std::string getDescription() const override { return "Panel"; }

    void setBackGroundColor(const Color3B& c) { m_bgColor = c; }
    const Color3B& getBackGroundColor() const { return m_bgColor; }
    void setBackGroundColorOpacity(uint8_t o) { m_bgOpacity = o; }
    uint8_t getBackGroundColorOpacity() const { return m_bgOpacity; }
    void setBackGroundImage(const std::string& image) { m_bgImage = image; }
    const std::string& getBackGroundImage() const { return m_bgImage; }
    void setClippingEnabled(bool on) { m_clipping = on; }
    bool isClippingEnabled() const override { return m_clipping; }

protected:
    Layout();
    Widget* createCloneInstance() override { return Layout::create(); }
    void copySpecialProperties(Widget* model) override;

    Color3B m_bgColor = Color3B(255, 255, 255);
    uint8_t m_bgOpacity = 0;
    std::string m_bgImage;
    bool m_clipping = false;
};

} // namespace ui
} // namespace engine
