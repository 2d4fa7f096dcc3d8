// The confirmation dialogs of the screen element's class operations
// (UIElement::confirm, confirmAuto, confirmOne) and the item-source dialog.
#include "Base/Data/Tables/GameData.h"
#include "Base/Element/ScreenServices.h"
#include "System/Battle/World.h"
#include "System/Model/ItemsVarData.h"
#include "System/UI/ConfirmDialog.h"
#include "System/UI/ItemSourceElement.h"
#include "System/UI/ScreenSetup.h"

namespace {

// A dialog of that type without an instance name, showing the message.
ConfirmDialog* dialogWith(int type, const std::string& message)
{
    ConfirmDialog* dialog = ConfirmDialog::createDialog(type, std::string());
    if (dialog) dialog->setMessage(message);
    return dialog;
}

ConfirmDialog* confirm(const std::string& message, const ScreenServices::ConfirmFunc& onOk,
                       const ScreenServices::Func& onCancel)
{
    ConfirmDialog* dialog = dialogWith(ConfirmDialog::TWO, message);
    if (!dialog) return nullptr;
    dialog->setOkWithDialogFunc(onOk);
    dialog->setCancelFunc(onCancel);
    // OK decides when the dialog closes (ConfirmDialog::close).
    dialog->setAutoClose(false);
    return dialog;
}

ConfirmDialog* confirmAuto(const std::string& message, const ScreenServices::Func& onOk,
                           const ScreenServices::Func& onCancel)
{
    ConfirmDialog* dialog = dialogWith(ConfirmDialog::TWO, message);
    if (!dialog) return nullptr;
    dialog->setOkFunc(onOk);
    dialog->setCancelFunc(onCancel);
    return dialog;
}

ConfirmDialog* confirmOne(const std::string& message, const ScreenServices::Func& onOk)
{
    ConfirmDialog* dialog = dialogWith(ConfirmDialog::ONE, message);
    if (!dialog) return nullptr;
    dialog->setOkFunc(onOk);
    return dialog;
}

// The dialog's labels and its source list (the dialog itself, or its child
// "itemSource"); the item icon ("fragIcon") is filled by its own class.
BaseElement* showItemSourceDlg(const std::string& itemName, const std::string& countText)
{
    World* world = World::getFromRunningScene();
    if (!world) return nullptr;
    BaseElement* dialog = world->createElement("scenes/planeFragmentSource", "world");
    if (!dialog) return nullptr;
    const engine::Size& size = world->getContentSize();
    dialog->setPosition(engine::Vec2(size.width / 2, size.height / 2));
    const ItemData* item = GameData::getInstance()->getItemDataByName(itemName);
    UIElement::setWidgetText(dialog->findWidgetByName("Label_counts"), countText);
    UIElement::setWidgetText(dialog->findWidgetByName("label_item_name"),
                             (item ? item->item_name : std::string()) + "：");
    auto* sources = dynamic_cast<ItemSourceElement*>(dialog);
    if (!sources) sources = dynamic_cast<ItemSourceElement*>(dialog->findElementByIName("itemSource"));
    if (sources) sources->setItem(item);
    return dialog;
}

} // namespace

namespace ScreenSetup {

void installConfirmations()
{
    ScreenServices& s = ScreenServices::get();
    s.confirm = &confirm;
    s.confirmAuto = &confirmAuto;
    s.confirmOne = &confirmOne;
    s.showItemSourceDlg = &showItemSourceDlg;
    s.heldCount = [](const std::string& name) { return ItemsVarData::getInstance()->getItemCount(name); };
}

} // namespace ScreenSetup
