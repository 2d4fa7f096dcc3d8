#pragma once
// A text input. Headless: text arrives through insertText/deleteBackward
// (the test keyboard), while the field is attached to the input method. A
// completed tap attaches it. Touch is enabled by default.

#include "engine/2d/Label.h"
#include "engine/ui/Widget.h"

namespace engine {
namespace ui {

enum class TextFieldEventType { Attach = 0, Detach = 1, InsertText = 2, DeleteBackward = 3 };

class TextField : public Widget {
public:
    using Listener = std::function<void(Ref* sender, TextFieldEventType type)>;

    static TextField* create(const std::string& placeholder = "", const std::string& fontName = "Arial",
                             float fontSize = 20);
    ~TextField() override;
    std::string getDescription() const override { return "TextField"; }

    void setText(const std::string& text);
    const std::string& getStringValue() const { return m_text; }
    void setPlaceHolder(const std::string& text) { m_placeholder = text; }
    const std::string& getPlaceHolder() const { return m_placeholder; }
    void setFontName(const std::string& name) { m_label->setFontName(name); }
    void setFontSize(float size) { m_label->setFontSize(size); }
    // Maximum number of UTF-8 characters; 0 means no limit.
    void setMaxLength(int n) { m_maxLength = n < 0 ? 0 : n; }
    int getMaxLength() const { return m_maxLength; }
    void setMaxLengthEnabled(bool on) { m_maxLengthEnabled = on; }
    bool isMaxLengthEnabled() const { return m_maxLengthEnabled; }
    void setPasswordEnabled(bool on) { m_password = on; }
    bool isPasswordEnabled() const { return m_password; }

    void attachWithIME();
    void detachWithIME();
    bool isAttached() const { return m_attached; }
    // Keyboard input while attached; text past the maximum length is cut on a
    // character boundary.
    void insertText(const std::string& text);
    void deleteBackward();

    void addEventListenerTextField(Listener listener) { m_listener = std::move(listener); }
    void onTouchEnded(const Vec2& worldPoint) override;
    Node* getVirtualRenderer() override { return m_label; }

protected:
    TextField();
    Widget* createCloneInstance() override { return TextField::create(); }
    void copySpecialProperties(Widget* model) override;
    void send(TextFieldEventType type);
    void refreshLabel();

    Label* m_label = nullptr;
    std::string m_text;
    std::string m_placeholder;
    int m_maxLength = 0;
    bool m_maxLengthEnabled = false;
    bool m_password = false;
    bool m_attached = false;
    Listener m_listener;
};

} // namespace ui
} // namespace engine
