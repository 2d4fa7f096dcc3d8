#pragma once
// The on-screen keyboard, headless. At most one receiver (a text input) is
// attached at a time; attaching another detaches the previous one first.
// Tests type through the keyboard's injection calls, which reach the
// attached receiver only (nothing happens while none is attached).
//
// Game thread only. The keyboard holds no reference: a receiver detaches
// itself when it goes away.

#include <string>

namespace engine {

class KeyboardReceiver {
public:
    virtual ~KeyboardReceiver();

    // Typed text (one or more characters) and the delete key.
    virtual void keyboardInsertText(const std::string& text) = 0;
    virtual void keyboardDeleteBackward() = 0;
    // The return key; by default it types a line feed.
    virtual void keyboardReturn() { keyboardInsertText("\n"); }
    // The keyboard is being given to another receiver: detach the way a
    // close would (the receiver calls Keyboard::detach).
    virtual void keyboardTaken() = 0;
};

class Keyboard {
public:
    static Keyboard* getInstance();

    // Makes `receiver` the attached one; the previous one gets keyboardTaken first.
    void attach(KeyboardReceiver* receiver);
    // Closes the keyboard when `receiver` is the attached one.
    void detach(KeyboardReceiver* receiver);
    KeyboardReceiver* getReceiver() const { return m_receiver; }
    bool isOpen() const { return m_receiver != nullptr; }
    // Times the keyboard was opened and closed (a hand-over counts once each).
    int getOpenCount() const { return m_opens; }
    int getCloseCount() const { return m_closes; }

    // Injection, as a user typing on the device.
    void insertText(const std::string& text);
    void deleteBackward();
    void pressReturn();

private:
    Keyboard() = default;
    KeyboardReceiver* m_receiver = nullptr;
    int m_opens = 0;
    int m_closes = 0;
};

} // namespace engine
