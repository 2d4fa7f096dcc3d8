/*
 * Keeps the typed text in m_text and uses the base label only to display it, through showText().
 * setActive() joins the touch dispatcher and opens the keyboard; later taps pass through
 * onTouchBegan() and onTouchEnded(), which open or close it. Typed and deleted text arrives in
 * onInsertText() and onDeleteBackward(), which change m_text, redraw it and then tell the
 * listener. onEnter() makes the field its own delegate, so it has to run before those keyboard
 * callbacks can arrive.
 */
#include "Base/Element/Kinds/MyTextField.h"

#include "engine/2d/Sprite.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Director.h"
#include "engine/base/MakeAutoreleased.h"
#include "engine/renderer/Texture2D.h"

MyTextField* MyTextField::textFieldWithPlaceHolder(const char* placeholder, const std::string& fontName, float fontSize)
{
    auto* field = engine::autoreleased(new MyTextField());
    field->setFontName(fontName);
    field->setFontSize(fontSize);
    if (placeholder) field->setPlaceHolder(placeholder);
    field->TextFieldLabel::setString("");
    field->initCursorSprite(static_cast<int>(fontSize));
    return field;
}

MyTextField::~MyTextField()
{
    // The dispatcher does not hold its delegates.
    leaveTouchDispatcher();
}

void MyTextField::initCursorSprite(int height)
{
    // A repeated call replaces the bar, so the old child has to leave first or two bars would
    // blink.
    if (m_cursorSprite) m_cursorSprite->removeFromParentAndCleanup(true);
    m_cursorSprite =
        engine::Sprite::createWithTexture(engine::Texture2D::createWhitePixel(static_cast<int>(CURSOR_WIDTH), height));
    m_cursorSprite->setContentSize(engine::Size(CURSOR_WIDTH, static_cast<float>(height)));
    // The height is settled here: showText() and onKeyboardAttach() later change only x.
    m_cursorPos = engine::Vec2(0, getContentSize().height / 2.0f);
    m_cursorSprite->setPosition(m_cursorPos);
    addChild(m_cursorSprite);
    // One blink takes half a second, 0.25 out and 0.25 in.
    m_cursorAction = engine::RepeatForever::create(
        engine::Sequence::create({engine::FadeOut::create(0.25f), engine::FadeIn::create(0.25f)}));
    m_cursorSprite->runAction(m_cursorAction);
}

void MyTextField::showText()
{
    // The string is set before the width is read, because the cursor's x comes from the label's
    // size with the new text. An empty text uses 0 instead, as the label may then be showing its
    // placeholder.
    TextFieldLabel::setString(m_text);
    m_cursorPos.x = m_text.empty() ? 0.0f : getContentSize().width;
    if (m_cursorSprite) m_cursorSprite->setPosition(m_cursorPos);
}

void MyTextField::setText(const std::string& text)
{
    // The length limit is applied to typed input only; a longer text set here is kept whole.
    m_text = text;
    showText();
}

bool MyTextField::isInTextField(engine::Touch* touch) const
{
    const engine::Vec2 origin = convertToWorldSpace(engine::Vec2(0, 0));
    // The rectangle starts at the node's origin in world space but takes m_touchSize as it is, so
    // scaling the node does not scale the touch area.
    return engine::Rect(origin.x, origin.y, m_touchSize.width, m_touchSize.height).containsPoint(touch->getLocation());
}

void MyTextField::openIME()
{
    attachWithIME();
}

void MyTextField::closeIME()
{
    detachWithIME();
    leaveTouchDispatcher();
}

void MyTextField::leaveTouchDispatcher()
{
    // The flag makes repeated calls harmless: closeIME() and the destructor may both come here.
    if (!m_inDispatcher) return;
    m_inDispatcher = false;
    engine::Director::getInstance()->getTouchDispatcher()->removeDelegate(this);
}

void MyTextField::setActive()
{
    // The delegate is added once however often this is called, while the keyboard is asked for
    // each time.
    if (!m_inDispatcher) {
        engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, TOUCH_PRIORITY, false);
        m_inDispatcher = true;
    }
    openIME();
}

void MyTextField::onEnter()
{
    TextFieldLabel::onEnter();
    setDelegate(this);
}

void MyTextField::onExit()
{
    TextFieldLabel::onExit();
    closeIME();
}

bool MyTextField::onTouchBegan(engine::Touch* touch)
{
    // The touch is claimed wherever it lies, since a tap outside the field must also reach
    // onTouchEnded() to close the keyboard.
    m_touchBegan = touch->getLocation();
    return true;
}

void MyTextField::onTouchEnded(engine::Touch* touch)
{
    const engine::Vec2 end = touch->getLocation();
    // The casts drop the fraction, so a move of (0.9, -0.9) still counts as a tap and one of (1.2,
    // 0) does not.
    if (static_cast<int>(end.x - m_touchBegan.x) != 0 || static_cast<int>(end.y - m_touchBegan.y) != 0) {
        m_touchBegan = engine::Vec2(-1, -1);
        return;
    }
    if (isInTextField(touch))
        openIME();
    else
        closeIME();
}

bool MyTextField::onKeyboardAttach(engine::TextFieldLabel*)
{
    // The listener interface belongs to the engine's edit box, which this field is not, so the
    // sender passed is null and must not be used.
    if (m_listener) m_listener->editBoxEditingDidBegin(nullptr);
    if (!m_text.empty()) {
        m_cursorPos.x = getContentSize().width;
        if (m_cursorSprite) m_cursorSprite->setPosition(m_cursorPos);
    }
    return true;
}

bool MyTextField::onKeyboardDetach(engine::TextFieldLabel*)
{
    if (m_listener) m_listener->editBoxEditingDidEnd(nullptr);
    return true;
}

bool MyTextField::onInsertText(engine::TextFieldLabel*, const std::string& text)
{
    if (text == "\n") {
        if (m_listener) m_listener->editBoxReturn(nullptr);
        return true; // the keyboard stays attached
    }
    // At the limit the input is dropped without a redraw or a call to the listener.
    if (static_cast<int>(m_text.size()) >= m_maxLength) return true;
    m_text += text;
    // With a limit of 10 and 8 bytes held, a three-byte character makes 11. The cut starts at 10,
    // steps back over two continuation bytes to 8, and the whole character goes.
    if (static_cast<int>(m_text.size()) > m_maxLength) {
        size_t cut = static_cast<size_t>(m_maxLength < 0 ? 0 : m_maxLength);
        // Back to the start of the character the limit falls in.
        while (cut > 0 && (static_cast<unsigned char>(m_text[cut]) & 0xC0) == 0x80) --cut;
        m_text.resize(cut);
    }
    showText();
    if (m_listener) m_listener->editBoxTextChanged(nullptr, m_text);
    return true;
}

bool MyTextField::onDeleteBackward(engine::TextFieldLabel*, const std::string& deleted)
{
    // The label reports the bytes of the deleted character; the check keeps the unsigned
    // subtraction from wrapping below zero.
    m_text.resize(m_text.size() >= deleted.size() ? m_text.size() - deleted.size() : 0);
    showText();
    if (m_listener) m_listener->editBoxTextChanged(nullptr, m_text);
    return true; // the label's own deletion would remove a second character
}
