#pragma once
// A platform-style edit box, headless: a widget with a text, a placeholder,
// a font, a maximum length, a keyboard return type and an input mode, that
// edits through the engine keyboard (engine/base/Keyboard.h).
//
// touchDownAction (also run by a completed tap on the box) opens the
// keyboard: the delegate gets editBoxEditingDidBegin. Typed text is
// appended and cut to the maximum length (UTF-8 characters; 0 means none),
// then editBoxTextChanged reports the new text (not when nothing changed).
// The return key, and a typed line feed in every mode but Any, end the
// editing: editBoxEditingDidEnd, then editBoxReturn. In mode Any a typed
// line feed is text. closeKeyboard (or another input taking the keyboard)
// ends the editing with editBoxEditingDidEnd alone.

#include "engine/2d/Label.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/base/Keyboard.h"
#include "engine/ui/Widget.h"

namespace engine {
namespace ui {

class EditBox;

enum class KeyboardReturnType { Default = 0, Done = 1, Send = 2, Search = 3, Go = 4 };
enum class EditBoxInputMode {
    Any = 0,
    EmailAddress = 1,
    Numeric = 2,
    PhoneNumber = 3,
    Url = 4,
    Decimal = 5,
    SingleLine = 6
};

class EditBoxDelegate {
public:
    virtual ~EditBoxDelegate() = default;
    virtual void editBoxEditingDidBegin(EditBox*) {}
    virtual void editBoxEditingDidEnd(EditBox*) {}
    virtual void editBoxTextChanged(EditBox*, const std::string& /*text*/) {}
    virtual void editBoxReturn(EditBox*) = 0;
};

class EditBox : public Widget, public KeyboardReceiver {
public:
    // The background (may be null) is retained and sized with the box.
    static EditBox* create(const Size& size, Scale9Sprite* background);
    ~EditBox() override;
    std::string getDescription() const override { return "EditBox"; }

    void setText(const std::string& text); // cut to the maximum length; no delegate call
    const std::string& getText() const { return m_text; }
    void setPlaceHolder(const std::string& text);
    const std::string& getPlaceHolder() const { return m_placeholder; }
    void setFont(const std::string& name, float size);
    const std::string& getFontName() const { return m_label->getFontName(); }
    float getFontSize() const { return m_label->getFontSize(); }
    void setFontColor(const Color3B& c) { m_label->setColor(c); }
    void setMaxLength(int n) { m_maxLength = n < 0 ? 0 : n; }
    int getMaxLength() const { return m_maxLength; }
    void setReturnType(KeyboardReturnType t) { m_returnType = t; }
    KeyboardReturnType getReturnType() const { return m_returnType; }
    void setInputMode(EditBoxInputMode m) { m_inputMode = m; }
    EditBoxInputMode getInputMode() const { return m_inputMode; }
    void setDelegate(EditBoxDelegate* d) { m_delegate = d; } // not retained
    EditBoxDelegate* getDelegate() const { return m_delegate; }

    Scale9Sprite* getBackground() const { return m_background; }
    Label* getLabel() const { return m_label; } // shows the text or the placeholder
    Node* getVirtualRenderer() override { return m_label; }

    // Opens the keyboard on this box (sender and event are not used).
    void touchDownAction(Ref* sender, int controlEvent);
    void closeKeyboard();
    bool isEditing() const { return m_editing; }

    void setSize(const Size& size) override;
    void onTouchEnded(const Vec2& worldPoint) override;
    void onExit() override;

    void keyboardInsertText(const std::string& text) override;
    void keyboardDeleteBackward() override;
    void keyboardReturn() override;
    void keyboardTaken() override { closeKeyboard(); }

protected:
    EditBox();
    Widget* createCloneInstance() override { return EditBox::create(Size(), nullptr); }
    void copySpecialProperties(Widget* model) override;
    void refresh();
    void changed();

    Label* m_label = nullptr;             // held, not a child
    Scale9Sprite* m_background = nullptr; // retained
    EditBoxDelegate* m_delegate = nullptr;
    std::string m_text;
    std::string m_placeholder;
    int m_maxLength = 0;
    KeyboardReturnType m_returnType = KeyboardReturnType::Default;
    EditBoxInputMode m_inputMode = EditBoxInputMode::SingleLine;
    bool m_editing = false;
};

} // namespace ui
} // namespace engine
