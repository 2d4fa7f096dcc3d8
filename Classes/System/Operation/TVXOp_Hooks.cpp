/*
 * Binds the operations SDK's requests to the real dialogs, tips, scene exit and rich text. One
 * shared set is built from the defaults on first use and handed out by reference, so replacing a
 * member of it changes what later callers get.
 */
#include "System/Operation/TVXOp_Hooks.h"

#include "Base/Element/Kinds/RichTextElement.h"
#include "Base/Element/UIElement.h"
#include "System/Operation/TVXOp_Dialog.h"
#include "System/UI/ConfirmDialog.h"
#include "System/UI/StartScene.h"
#include "engine/platform/Log.h"

TVXOp_Hooks TVXOp_Hooks::defaults()
{
    TVXOp_Hooks hooks;
    hooks.confirm = [](const std::string& text, Action onOk, Action onCancel) {
        ConfirmDialog* dialog = ConfirmDialog::createDialog(onCancel ? ConfirmDialog::TWO : ConfirmDialog::ONE, "");
        // Without a dialog neither action runs, so the caller gets no answer, only the log line.
        if (!dialog) {
            engine::logError("TVXOp: no world to show \"%s\"", text.c_str());
            return;
        }
        TVXOp_Dialog::keepAboveOperationDialogs(dialog);
        dialog->setMessage(text);
        dialog->setAutoClose(true);
        dialog->setOkFunc(onOk);
        dialog->setCancelFunc(onCancel);
    };
    hooks.tip = [](const std::string& text) { UIElement::sendTip(text); };
    hooks.exitGame = [] { StartScene::exitGame(); };
    hooks.richText = [](BaseElement* element, const std::string& markup) {
        // The cast gives null for another kind of element and for a null pointer, and both return
        // false.
        auto* richText = dynamic_cast<RichTextElement*>(element);
        if (richText) richText->parse(markup);
        return richText != nullptr;
    };
    return hooks;
}

TVXOp_Hooks& TVXOp_Hooks::get()
{
    static TVXOp_Hooks hooks = defaults();
    return hooks;
}

// Assigns into the shared object, so references taken earlier see the defaults too.
void TVXOp_Hooks::reset()
{
    get() = defaults();
}
