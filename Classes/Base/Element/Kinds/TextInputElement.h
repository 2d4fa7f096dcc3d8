#pragma once
// A text-entry box: the engine's edit box ("edit_type" 1) or the game's own
// text field (any other type), filling the element's box of "width" x
// "height" (at least the font size each). Tapping the element opens the
// keyboard; the listener hears editing began (0) and ended (1).

#include <functional>
#include <string>

#include "Base/Element/BaseElement.h"
#include "Base/Data/ElementKindsData.h"
#include "engine/ui/EditBox.h"

class MyTextField;

enum TextInputEvent { TEXT_INPUT_EDITING_BEGAN = 0, TEXT_INPUT_EDITING_ENDED = 1 };

class TextInputElement : public BaseElement, public engine::ui::EditBoxDelegate {
public:
    using TextInputListener = std::function<void(TextInputEvent)>;
    // "max_length" up to this keeps the edit box to one line.
    static constexpr int SINGLE_LINE_MAX_LENGTH = 19;

    static TextInputElement* create();
    TextInputElement() = default;

    void initElement(const ElementData* data) override;
    void onTouchEnded(const engine::Vec2& point) override;

    void setText(const std::string& text);
    // The text field's text, else the edit box's, else the empty text.
    std::string getText() const;
    // Opens the keyboard on the field or the box.
    void setActive();
    void setTextInputListener(const TextInputListener& listener) { m_textInputListener = listener; }

    MyTextField* getTextField() const { return m_textField; }
    engine::ui::EditBox* getEditBox() const { return m_editBox; }

    void editBoxEditingDidBegin(engine::ui::EditBox* box) override;
    void editBoxEditingDidEnd(engine::ui::EditBox* box) override;
    void editBoxTextChanged(engine::ui::EditBox* box, const std::string& text) override;
    void editBoxReturn(engine::ui::EditBox* box) override;

protected:
    MyTextField* m_textField = nullptr;                // a child
    engine::ui::EditBox* m_editBox = nullptr;          // a child
    const TextInputElementData* m_inputData = nullptr; // not owned
    TextInputListener m_textInputListener;
};
