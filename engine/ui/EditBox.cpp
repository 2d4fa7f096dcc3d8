/*
 * Edits a line of text through the shared keyboard and reports each step to an optional delegate.
 * m_editing gates the flow: touchDownAction sets it and attaches the box, the keyboard callbacks
 * do nothing without it, and closeKeyboard clears it and detaches. Changes to the text or
 * placeholder go through refresh, which picks what the label shows.
 */
#include "engine/ui/EditBox.h"

#include "engine/base/MakeAutoreleased.h"
#include "engine/base/Utf8.h"

namespace engine {
namespace ui {

EditBox::EditBox()
{
    m_touchEnabled = true;
    m_label = Label::create();
    m_label->retain();
}

EditBox::~EditBox()
{
    Keyboard::getInstance()->detach(this);
    safeRelease(m_label);
    safeRelease(m_background);
}

EditBox* EditBox::create(const Size& size, Scale9Sprite* background)
{
    auto* box = autoreleased(new EditBox());
    // Set before setSize, which passes the size on to the background.
    assignRetained(box->m_background, background);
    box->setSize(size);
    box->refresh();
    return box;
}

void EditBox::setSize(const Size& size)
{
    Widget::setSize(size);
    if (m_background) m_background->setPreferredSize(size);
}

void EditBox::refresh()
{
    m_label->setString(m_text.empty() ? m_placeholder : m_text);
}

void EditBox::setText(const std::string& text)
{
    m_text = m_maxLength > 0 ? utf8Truncate(text, static_cast<size_t>(m_maxLength)) : text;
    refresh();
}

void EditBox::setPlaceHolder(const std::string& text)
{
    m_placeholder = text;
    refresh();
}

void EditBox::setFont(const std::string& name, float size)
{
    m_label->setFontName(name);
    m_label->setFontSize(size);
}

void EditBox::touchDownAction(Ref*, int)
{
    if (m_editing) return;
    m_editing = true;
    Keyboard::getInstance()->attach(this);
    // Keeps the box alive if the delegate drops its last other reference during the call.
    retain();
    if (m_delegate) m_delegate->editBoxEditingDidBegin(this);
    release();
}

void EditBox::closeKeyboard()
{
    if (!m_editing) return;
    // Cleared before detach and the delegate call, so a nested closeKeyboard returns at once and
    // the end is reported once.
    m_editing = false;
    Keyboard::getInstance()->detach(this);
    retain();
    if (m_delegate) m_delegate->editBoxEditingDidEnd(this);
    release();
}

void EditBox::changed()
{
    refresh();
    retain();
    if (m_delegate) m_delegate->editBoxTextChanged(this, m_text);
    release();
}

void EditBox::keyboardInsertText(const std::string& text)
{
    if (!m_editing) return;
    std::string typed = text;
    size_t lf = m_inputMode == EditBoxInputMode::Any ? std::string::npos : typed.find('\n');
    // Drops the line feed and all that follows. With a limit of 5 and "abc" in the box, typing
    // "def\nxyz" gives "abcdef", cut to "abcde"; the change is reported, then the return.
    if (lf != std::string::npos) typed.erase(lf);
    std::string next = m_text + typed;
    if (m_maxLength > 0) next = utf8Truncate(next, static_cast<size_t>(m_maxLength));
    if (next != m_text) {
        m_text = next;
        changed();
    }
    if (lf != std::string::npos) keyboardReturn();
}

void EditBox::keyboardDeleteBackward()
{
    if (!m_editing || m_text.empty()) return;
    m_text.erase(utf8LastCharStart(m_text));
    changed();
}

void EditBox::keyboardReturn()
{
    if (!m_editing) return;
    // Spans both delegate calls, since closeKeyboard's own retain ends before editBoxReturn.
    retain();
    closeKeyboard();
    if (m_delegate) m_delegate->editBoxReturn(this);
    release();
}

void EditBox::onTouchEnded(const Vec2& worldPoint)
{
    // Tested before the base handler runs, as that may change the focus.
    bool inside = m_focus && hitTest(worldPoint);
    Widget::onTouchEnded(worldPoint);
    if (inside) touchDownAction(this, 0);
}

void EditBox::onExit()
{
    closeKeyboard();
    Widget::onExit();
}

void EditBox::copySpecialProperties(Widget* model)
{
    if (auto* m = dynamic_cast<EditBox*>(model)) {
        setFont(m->getFontName(), m->getFontSize());
        m_placeholder = m->m_placeholder;
        m_maxLength = m->m_maxLength;
        m_returnType = m->m_returnType;
        m_inputMode = m->m_inputMode;
        // Comes after the limit and placeholder, because setText cuts by the one and may show the
        // other.
        setText(m->m_text);
    }
}

} // namespace ui
} // namespace engine
