/*
 * Routes typed input to the one attached receiver and counts openings and closings. A hand-over
 * closes the old receiver before the new one is stored.
 */
#include "engine/base/Keyboard.h"

namespace engine {

KeyboardReceiver::~KeyboardReceiver()
{
    Keyboard::getInstance()->detach(this);
}

Keyboard* Keyboard::getInstance()
{
    // Never deleted, so a receiver destroyed during exit can still call detach().
    static Keyboard* keyboard = new Keyboard(); // lives for the process
    return keyboard;
}

void Keyboard::attach(KeyboardReceiver* receiver)
{
    if (!receiver || receiver == m_receiver) return;
    if (KeyboardReceiver* previous = m_receiver) {
        previous->keyboardTaken();
        // If keyboardTaken() already detached, m_receiver has changed and the close is already
        // counted.
        if (m_receiver == previous) detach(previous); // a receiver that did not detach itself
    }
    m_receiver = receiver;
    ++m_opens;
}

void Keyboard::detach(KeyboardReceiver* receiver)
{
    if (!receiver || receiver != m_receiver) return;
    m_receiver = nullptr;
    ++m_closes;
}

void Keyboard::insertText(const std::string& text)
{
    if (m_receiver && !text.empty()) m_receiver->keyboardInsertText(text);
}

void Keyboard::deleteBackward()
{
    if (m_receiver) m_receiver->keyboardDeleteBackward();
}

void Keyboard::pressReturn()
{
    if (m_receiver) m_receiver->keyboardReturn();
}

} // namespace engine
