#pragma once
// The game's own single-line text field: it keeps its text itself, limits its
// length in bytes (cut on a UTF-8 character boundary), shows a blinking white
// cursor bar at the text's end and opens or closes the keyboard on taps.
//
// Closed, it takes no touches until setActive(); open, it is in the touch
// dispatcher at priority -10 without swallowing. A tap (a touch that lifts
// less than one point from where it began) inside the touch size opens the
// keyboard, anywhere else closes it, which also takes the field out of the
// dispatcher. Leaving the running scene closes it. The listener (the owning
// text-input element) hears editing began and ended, every change, and the
// return key, which leaves the text as it is.

#include <string>

#include "engine/2d/TextFieldLabel.h"
#include "engine/base/Touch.h"
#include "engine/ui/EditBox.h"

namespace engine {
class Action;
class Sprite;
} // namespace engine

class MyTextField : public engine::TextFieldLabel, public engine::TextFieldLabelDelegate, public engine::TouchDelegate {
public:
    static constexpr int TOUCH_PRIORITY = -10;
    static constexpr float CURSOR_WIDTH = 4.0f;

    // Empty text in that font and size, the placeholder, the cursor.
    static MyTextField* textFieldWithPlaceHolder(const char* placeholder, const std::string& fontName, float fontSize);
    ~MyTextField() override;

    void initCursorSprite(int height);
    // Replaces the text, shows it and puts the cursor at its end.
    void setText(const std::string& text);
    const std::string& getText() const { return m_text; }
    void setTouchSize(const engine::Size& size) { m_touchSize = size; }
    const engine::Size& getTouchSize() const { return m_touchSize; }
    void setMaxLength(int bytes) { m_maxLength = bytes; }
    int getMaxLength() const { return m_maxLength; }
    void setListener(engine::ui::EditBoxDelegate* listener) { m_listener = listener; } // not retained
    engine::Sprite* getCursorSprite() const { return m_cursorSprite; }
    const engine::Vec2& getCursorPosition() const { return m_cursorPos; }
    bool isInTouchDispatcher() const { return m_inDispatcher; }

    bool isInTextField(engine::Touch* touch) const;
    void openIME();
    void closeIME();
    void setActive();

    void onEnter() override;
    void onExit() override;

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;

    bool onKeyboardAttach(engine::TextFieldLabel* sender) override;
    bool onKeyboardDetach(engine::TextFieldLabel* sender) override;
    bool onInsertText(engine::TextFieldLabel* sender, const std::string& text) override;
    bool onDeleteBackward(engine::TextFieldLabel* sender, const std::string& deleted) override;

protected:
    MyTextField() = default;
    // Shows the text and puts the cursor at its end (x 0 when empty).
    void showText();
    void leaveTouchDispatcher();

    engine::Vec2 m_touchBegan;
    std::string m_text;
    engine::Size m_touchSize;
    engine::ui::EditBoxDelegate* m_listener = nullptr;
    engine::Sprite* m_cursorSprite = nullptr; // a child
    engine::Action* m_cursorAction = nullptr; // run by the cursor
    engine::Vec2 m_cursorPos;
    int m_maxLength = 10;
    bool m_inDispatcher = false;
};
