/*
 * Takes a gift code from the edit box and has RoleModel redeem it; pasting only fills that box, so
 * the player still has to confirm. Both the clipboard and the exchange answer through callbacks,
 * which hold a weak handle and stop when the dialog no longer exists.
 */
#include "System/UI/ExchangeDialog.h"

#include "Base/App/Util.h"
#include "Base/Element/Kinds/TextInputElement.h"
#include "System/Model/RoleModel.h"
#include "System/Operation/CDevInfo.h"
#include "System/UI/TextCut.h"

namespace {
const char* const kCodeEmpty = "请输入兑换码";
// The limit applies to pasted text only; a typed code is trimmed but sent at its full length.
constexpr size_t kPastedBytes = 15;
} // namespace

void ExchangeDialog::initElement(const ElementData* data)
{
    UIElement::initElement(data);
}

void ExchangeDialog::onClicked(const std::string& widgetName)
{
    if (widgetName == "btn_confirm")
        redeem();
    else if (widgetName == "btn_paste")
        paste();
}

void ExchangeDialog::redeem()
{
    const std::string code = textcut::trimmedText(getEditCode());
    if (code.empty()) {
        sendTip(kCodeEmpty);
        return;
    }
    engine::WeakRef<BaseElement> handle(this);
    RoleModel::getInstance()->exchange(code, [handle]() {
        BaseElement* dialog = handle.get();
        if (!dialog) return;
        // The dialog leaves before the reward dialog opens.
        dialog->RemoveSelf();
        // Called through the class and not through the dialog, which may already be destroyed at
        // this point.
        UIElement::reward(Func());
    });
}

void ExchangeDialog::paste()
{
    engine::WeakRef<BaseElement> handle(this);
    CDevInfo::getTextFromClipboard([handle](const std::string& text) {
        auto* dialog = static_cast<ExchangeDialog*>(handle.get());
        if (!dialog) return;
        std::string code = text;
        // Trimming before cutting keeps blanks from using up the limit: two spaces and a 15-byte
        // code still give the whole code. The copy is needed because trim changes its argument.
        Util::trim(code);
        if (TextInputElement* edit = dialog->getEditCode()) edit->setText(textcut::utf8Prefix(code, kPastedBytes));
    });
}

TextInputElement* ExchangeDialog::getEditCode()
{
    if (!m_editCode.get()) m_editCode = findElementByIName("edit_code");
    return dynamic_cast<TextInputElement*>(m_editCode.get());
}
