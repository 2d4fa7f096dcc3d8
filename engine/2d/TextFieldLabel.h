#pragma once
// A label that takes keyboard input: it shows its input text, or its
// placeholder while the input text is empty (the size follows what is shown,
// under the label metric).
//
// attachWithIME asks the delegate, then takes the keyboard; detachWithIME
// asks the delegate, then gives it back. Typed text goes to the delegate
// first; when the delegate handles it (answers true), the built-in insertion
// is skipped. The built-in insertion appends the text up to its first line
// feed; a line feed then detaches the label from the keyboard. Delete
// backward likewise: the delegate sees the last UTF-8 character first, and
// the built-in deletion removes it unless the delegate handled it.

#include "engine/2d/Label.h"
#include "engine/base/Keyboard.h"

namespace engine {

class TextFieldLabel;

class TextFieldLabelDelegate {
public:
    virtual ~TextFieldLabelDelegate() = default;
    // false refuses the attach / detach.
    virtual bool onKeyboardAttach(TextFieldLabel*) { return true; }
    virtual bool onKeyboardDetach(TextFieldLabel*) { return true; }
    // true: the delegate handled (or refused) the input; the label does nothing.
    virtual bool onInsertText(TextFieldLabel*, const std::string& /*text*/) { return false; }
    virtual bool onDeleteBackward(TextFieldLabel*, const std::string& /*deleted*/) { return false; }
};

class TextFieldLabel : public Label, public KeyboardReceiver {
public:
    static TextFieldLabel* create(const std::string& placeholder, const std::string& fontName, float fontSize);
    ~TextFieldLabel() override;

    // The input text (not the placeholder).
    void setString(const std::string& text);
    const std::string& getString() const { return m_input; }
    // What the label shows: the input text, or the placeholder when it is empty.
    const std::string& getShownText() const { return Label::getString(); }
    void setPlaceHolder(const std::string& text);
    const std::string& getPlaceHolder() const { return m_placeholder; }
    void setColorSpaceHolder(const Color3B& c) { m_placeholderColor = c; }
    const Color3B& getColorSpaceHolder() const { return m_placeholderColor; }

    void setDelegate(TextFieldLabelDelegate* d) { m_delegate = d; } // not retained
    TextFieldLabelDelegate* getDelegate() const { return m_delegate; }

    // false when the delegate refused or the label is already attached / detached.
    virtual bool attachWithIME();
    virtual bool detachWithIME();
    bool isAttachedWithIME() const { return m_attached; }

    void keyboardInsertText(const std::string& text) override;
    void keyboardDeleteBackward() override;
    // Another input took the keyboard: detached even when the delegate refuses.
    void keyboardTaken() override
    {
        if (!detachWithIME()) m_attached = false;
    }

protected:
    TextFieldLabel() = default;
    void refresh();

    std::string m_input;
    std::string m_placeholder;
    Color3B m_placeholderColor = Color3B(127, 127, 127);
    TextFieldLabelDelegate* m_delegate = nullptr;
    bool m_attached = false;
};

} // namespace engine
