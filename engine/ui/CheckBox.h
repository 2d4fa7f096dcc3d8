#pragma once
// A two-state box. A completed tap (touch ended on it) flips the state and
// reports the new state to its listener. Touch is enabled by default.

#include "engine/2d/Sprite.h"
#include "engine/ui/Widget.h"

namespace engine {
namespace ui {

enum class CheckBoxEventType { Selected = 0, Unselected = 1 };

class CheckBox : public Widget {
public:
    using Listener = std::function<void(Ref* sender, CheckBoxEventType type)>;

    static CheckBox* create();
    static CheckBox* create(const std::string& background, const std::string& cross,
                            TextureResType type = TextureResType::Local);
    ~CheckBox() override;
    std::string getDescription() const override { return "CheckBox"; }

    void loadTextures(const std::string& background, const std::string& cross,
                      TextureResType type = TextureResType::Local);
    const std::string& getBackgroundTextureName() const { return m_background; }
    const std::string& getCrossTextureName() const { return m_cross; }
    // Sets the state without reporting it.
    void setSelectedState(bool selected) { m_selected = selected; }
    bool getSelectedState() const { return m_selected; }
    void addEventListenerCheckBox(Listener listener) { m_listener = std::move(listener); }

    void onTouchEnded(const Vec2& worldPoint) override;
    Node* getVirtualRenderer() override { return m_renderer; }

protected:
    CheckBox();
    Widget* createCloneInstance() override { return CheckBox::create(); }
    void copySpecialProperties(Widget* model) override;

    Sprite* m_renderer = nullptr;
    std::string m_background;
    std::string m_cross;
    TextureResType m_resType = TextureResType::Local;
    bool m_selected = false;
    Listener m_listener;
};

} // namespace ui
} // namespace engine
