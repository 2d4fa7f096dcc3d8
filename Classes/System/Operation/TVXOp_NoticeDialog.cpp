/*
 * Fills the announcement dialog and reports its closing. showDialog creates the dialog on the
 * running world, show sets the texts and stores the callback, and the close button's click removes
 * the dialog before running that callback.
 */
#include "System/Operation/TVXOp_NoticeDialog.h"

#include "System/Operation/TVXOp_Hooks.h"

void TVXOp_NoticeDialog::onExit()
{
    BaseElement::onExit();
}

void TVXOp_NoticeDialog::initElement(const ElementData* data)
{
    TVXOp_Dialog::initElement(data);
}

void TVXOp_NoticeDialog::showDialog(int type, const std::string& title, const std::string& message,
                                    std::function<void()> onClose)
{
    // When no dialog is created, nothing is shown and onClose is not called, so a chain of
    // announcements stops here.
    if (TVXOp_NoticeDialog* dialog = createOnRunningWorld<TVXOp_NoticeDialog>(kData))
        dialog->show(type, title, message, std::move(onClose));
}

void TVXOp_NoticeDialog::show(int, const std::string& title, const std::string& message, std::function<void()> onClose)
{
    if (!title.empty()) setLabel("text_title", title);
    // The message is the dialog's rich-text element; a plain label of that
    // name serves where the layout has one instead.
    const auto& richText = TVXOp_Hooks::get().richText;
    BaseElement* element = findElementByIName("text_message");
    if (!(element && richText && richText(element, message))) setLabel("text_message", message);
    m_onClose = std::move(onClose);
}

void TVXOp_NoticeDialog::onClicked(const std::string& name)
{
    if (name != "btn_close") return;
    // The callback moves to a local first, so that it outlives the dialog's removal and can open
    // the next dialog; the emptied member cannot run it twice.
    std::function<void()> onClose = std::move(m_onClose);
    m_onClose = nullptr;
    RemoveSelf();
    if (onClose) onClose();
}
