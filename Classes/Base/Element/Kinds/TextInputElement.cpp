/*
 * Offers one text input interface over two implementations: the engine's edit box when edit_type
 * is 1, and MyTextField otherwise. initElement() creates the chosen one as a child, and setText(),
 * getText() and setActive() then act on whichever pointer is set. Both report to this element as
 * their delegate, which passes the beginning and end of editing to m_textInputListener.
 */
#include "Base/Element/Kinds/TextInputElement.h"

#include <algorithm>

#include "Base/Element/Kinds/MyTextField.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/base/MakeAutoreleased.h"

TextInputElement* TextInputElement::create()
{
    return engine::autoreleased(new TextInputElement());
}

void TextInputElement::initElement(const ElementData* data)
{
    // Data of another type creates no input; setText() then does nothing and getText() returns an
    // empty string.
    m_inputData = dynamic_cast<const TextInputElementData*>(data);
    if (m_inputData) {
        const TextInputElementData& d = *m_inputData;
        const float fontSize = static_cast<float>(d.default_font_size);
        // Neither side is smaller than the font size: a height of 0 with size 20 gives 20.
        const float w = std::max(d.width, fontSize), h = std::max(d.height, fontSize);
        engine::NodeRGBA* input = nullptr;
        if (d.edit_type == 1) {
            m_editBox = engine::ui::EditBox::create(engine::Size(w, h), engine::Scale9Sprite::create());
            m_editBox->setMaxLength(d.max_length);
            m_editBox->setFont(d.default_font, fontSize);
            m_editBox->setPlaceHolder(d.placeholder_txt);
            m_editBox->setReturnType(engine::ui::KeyboardReturnType::Done);
            m_editBox->setInputMode(d.max_length <= SINGLE_LINE_MAX_LENGTH ? engine::ui::EditBoxInputMode::SingleLine
                                                                           : engine::ui::EditBoxInputMode::Any);
            m_editBox->setDelegate(this);
            input = m_editBox;
        } else {
            m_textField = MyTextField::textFieldWithPlaceHolder(d.placeholder_txt.c_str(), d.default_font, fontSize);
            m_textField->setMaxLength(d.max_length);
            m_textField->setContentSize(engine::Size(w, h));
            // The touch size is given separately because the field reads its content width as the
            // width of the text when it places the cursor.
            m_textField->setTouchSize(engine::Size(w, h));
            m_textField->setListener(this);
            input = m_textField;
        }
        // The anchor is the top left corner, so placing it at (0, h) makes the input cover the
        // element from 0 to h.
        input->setAnchorPoint(engine::Vec2(0, 1));
        input->setPosition(engine::Vec2(0, h));
        addChild(input);
        input->setCascadeOpacityEnabled(true);
        input->setCascadeColorEnabled(true);
        setContentSize(engine::Size(w, h));
        m_anchorInPoints = getAnchorPointInPoints();
        setText(d.txt);
    }
    // The base initialisation runs last, when the input, the content size and the anchor are
    // already in place.
    BaseElement::initElement(data);
}

void TextInputElement::setText(const std::string& text)
{
    if (m_textField)
        m_textField->setText(text);
    else if (m_editBox)
        m_editBox->setText(text);
}

std::string TextInputElement::getText() const
{
    if (m_textField) return m_textField->getText();
    if (m_editBox) return m_editBox->getText();
    return std::string();
}

void TextInputElement::setActive()
{
    if (m_textField)
        m_textField->setActive();
    else if (m_editBox)
        m_editBox->touchDownAction(m_editBox, 0);
}

void TextInputElement::onTouchEnded(const engine::Vec2& point)
{
    // The base handler may lead to this element's removal; the reference keeps it alive until
    // setActive() has returned.
    retain();
    BaseElement::onTouchEnded(point);
    setActive();
    release();
}

void TextInputElement::editBoxEditingDidBegin(engine::ui::EditBox*)
{
    // The sender is ignored, as it is null when the call comes from MyTextField.
    if (m_textInputListener) m_textInputListener(TEXT_INPUT_EDITING_BEGAN);
}

void TextInputElement::editBoxEditingDidEnd(engine::ui::EditBox*)
{
    if (m_textInputListener) m_textInputListener(TEXT_INPUT_EDITING_ENDED);
}

// Nothing to store: getText() asks the input itself each time, so it sees the change anyway.
void TextInputElement::editBoxTextChanged(engine::ui::EditBox*, const std::string&) {}

void TextInputElement::editBoxReturn(engine::ui::EditBox*) {}
