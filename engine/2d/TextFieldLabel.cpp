/*
 * Keeps the typed text apart from the shown text and passes keyboard events through the delegate
 * before acting on them. Each change of input or placeholder ends in refresh, which picks what the
 * base label shows. Keyboard events are ignored unless the label is attached.
 */
#include "engine/2d/TextFieldLabel.h"

#include "engine/base/MakeAutoreleased.h"
#include "engine/base/Utf8.h"

namespace engine {

TextFieldLabel* TextFieldLabel::create(const std::string& placeholder, const std::string& fontName, float fontSize)
{
    auto* t = autoreleased(new TextFieldLabel());
    t->setFontName(fontName);
    t->setFontSize(fontSize);
    t->m_placeholder = placeholder;
    t->refresh();
    return t;
}

TextFieldLabel::~TextFieldLabel()
{
    // Goes straight to the keyboard, so no delegate is asked and none can refuse.
    Keyboard::getInstance()->detach(this);
}

void TextFieldLabel::refresh()
{
    // The qualified call matters: this class's own setString calls refresh and would recurse.
    Label::setString(m_input.empty() ? m_placeholder : m_input);
}

void TextFieldLabel::setString(const std::string& text)
{
    m_input = text;
    refresh();
}

void TextFieldLabel::setPlaceHolder(const std::string& text)
{
    m_placeholder = text;
    refresh();
}

bool TextFieldLabel::attachWithIME()
{
    if (m_attached) return false;
    if (m_delegate && !m_delegate->onKeyboardAttach(this)) return false;
    m_attached = true;
    Keyboard::getInstance()->attach(this);
    return true;
}

bool TextFieldLabel::detachWithIME()
{
    if (!m_attached) return false;
    if (m_delegate && !m_delegate->onKeyboardDetach(this)) return false;
    m_attached = false;
    Keyboard::getInstance()->detach(this);
    return true;
}

void TextFieldLabel::keyboardInsertText(const std::string& text)
{
    if (!m_attached || text.empty()) return;
    if (m_delegate && m_delegate->onInsertText(this, text)) return;
    // For "ab\ncd" lf is 2: "ab" is appended, "cd" is dropped and the label detaches. A lone line
    // feed has lf 0 and leaves the input unchanged.
    size_t lf = text.find('\n');
    if (lf != 0) setString(m_input + text.substr(0, lf));
    if (lf != std::string::npos) detachWithIME();
}

void TextFieldLabel::keyboardDeleteBackward()
{
    if (!m_attached || m_input.empty()) return;
    size_t i = utf8LastCharStart(m_input);
    if (m_delegate && m_delegate->onDeleteBackward(this, m_input.substr(i))) return;
    setString(m_input.substr(0, i));
}

} // namespace engine
