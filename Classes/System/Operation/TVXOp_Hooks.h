#pragma once
// What the operations SDK asks of the screen layer: the confirmation dialog,
// the short floating tip, leaving the game and rich text. The defaults are
// the screen layer's own (ConfirmDialog, UIElement::sendTip, the start
// scene's exit, RichTextElement::parse); tests install their own to record the asks
// and press the buttons.

#include <functional>
#include <string>

class BaseElement;

struct TVXOp_Hooks {
    using Action = std::function<void()>;
    // Shows a confirmation dialog with the text: one button (onOk) when
    // onCancel is empty, else two. Closes itself after a button.
    std::function<void(const std::string& text, Action onOk, Action onCancel)> confirm;
    // A short floating tip on the running scene.
    std::function<void(const std::string& text)> tip;
    // Leaves the game (the start scene's exit).
    Action exitGame;
    // Gives a rich-text element its markup text; false when the element is
    // no rich-text element.
    std::function<bool(BaseElement* element, const std::string& markup)> richText;

    static TVXOp_Hooks& get();
    // Back to the defaults.
    static void reset();
    static TVXOp_Hooks defaults();
};
