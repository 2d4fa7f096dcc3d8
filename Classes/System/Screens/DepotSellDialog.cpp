/*
 * Lets the player pick how many pieces of one item to sell or use and sends that number to
 * DepotModel. showDialog hands mode, item and completion to setItemData, which must come first,
 * because updateUi and onClicked do nothing without an item. The count buttons go through
 * setCount, and updateUi redraws the figures from mode, item, count and held amount. send starts
 * the request, and its reply closes the dialog before the completion runs.
 */
#include "System/Screens/DepotSellDialog.h"

#include "Base/Data/Tables/ItemTables.h"
#include "Base/App/Util.h"
#include "System/Model/DepotModel.h"
#include "System/Model/ItemsModel.h"
#include "System/Screens/GoldExchangeConfirm.h"
#include "System/UI/MaterialIcon.h"
#include "System/UI/OpenInWorld.h"

DepotSellDialog* DepotSellDialog::showDialog(int mode, const ItemData* item, const Callback& onDone)
{
    auto* dialog = openInRunningWorld<DepotSellDialog>("scenes/depotSellDialog", "this", "DepotSellDialog");
    if (dialog) dialog->setItemData(mode, item, onDone);
    return dialog;
}

void DepotSellDialog::setItemData(int mode, const ItemData* item, const Callback& onDone)
{
    // Any mode but kUseOil becomes kSell, so a value such as 5 opens as a sale and later tests
    // need only compare with kUseOil.
    m_mode = mode == kUseOil ? kUseOil : kSell;
    m_item = item;
    m_onDone = onDone;
    m_count = 1;
    updateUi();
}

int DepotSellDialog::held() const
{
    return m_item ? ItemsModel::getCount(m_item->name) : 0;
}

void DepotSellDialog::updateUi()
{
    if (!m_item) return;
    // The yield of one piece: type_parameter when used, offering_price when sold. At 30 a piece
    // and a count of 4, text_got_money shows 120.
    const int perPiece = m_mode == kUseOil ? m_item->type_parameter : m_item->offering_price;
    if (m_mode == kUseOil) {
        setWidgetText(findWidgetByName("label_hint"), "选择使用数量");
        setWidgetText(findWidgetByName("label_sell_price"), "增加：");
        setWidgetText(findWidgetByName("text_btn_sell"), "使 用");
        setWidgetText(findWidgetByName("label_title"), "使用机油");
    }
    setWidgetNumber(findWidgetByName("text_sell_price"), perPiece);
    setWidgetNumber(findWidgetByName("text_got_money"), perPiece * m_count);
    setWidgetText(findWidgetByName("text_props_name"), m_item->item_name);
    setWidgetNumber(findWidgetByName("text_props_count"), held());
    setWidgetText(findWidgetByName("text_buy_props_count"), Util::createString("%d/%d", m_count, held()));

    // The item icon is created once and then kept; later redraws only give it the item again.
    if (!m_itemIcon.get()) {
        if (MaterialIcon* icon = MaterialIcon::create(this, findWidgetByName("panel_props_icon"))) {
            icon->setCountEnabled(false);
            icon->setDetailsEnabled(false);
            m_itemIcon = icon;
        }
    }
    if (auto* icon = dynamic_cast<MaterialIcon*>(m_itemIcon.get())) icon->setItemData(m_item, 0);
    // The gain pictures follow the mode; they are made again when it changed.
    const char* gain = m_mode == kUseOil ? "exp" : "gold";
    for (auto* slot : {&m_gainIcon, &m_gainIcon2}) {
        auto* icon = dynamic_cast<MaterialIcon*>(slot->get());
        // A picture that already shows the wanted item stays, so a click that only changes the
        // count does not rebuild it.
        if (icon && icon->getItem() && icon->getItem()->name == gain) continue;
        if (icon) icon->RemoveSelf();
        *slot = GoldExchangeConfirm::createPicture(this, slot == &m_gainIcon ? "panel_gold_icon" : "panel_gold_icon2",
                                                   gain);
    }
}

void DepotSellDialog::setCount(int count)
{
    if (count == m_count) return;
    m_count = count;
    updateUi();
}

void DepotSellDialog::onClicked(const std::string& widgetName)
{
    UIElement::onClicked(widgetName);
    if (!m_item) return;
    const int most = held();
    if (widgetName == "btn_max") {
        // With nothing held the count stays as it is, since setCount itself checks no bounds and
        // would accept 0.
        if (most >= 1) setCount(most);
    } else if (widgetName == "btn_increase") {
        if (m_count < most) setCount(m_count + 1);
    } else if (widgetName == "btn_decrease") {
        if (m_count >= 2) setCount(m_count - 1);
    } else if (widgetName == "btn_sell") {
        send();
    }
}

void DepotSellDialog::send()
{
    // The reply can come after the dialog is gone, so the completion holds a weak reference and
    // then does nothing.
    engine::WeakRef<BaseElement> self(this);
    auto done = [self]() {
        auto* dialog = dynamic_cast<DepotSellDialog*>(self.get());
        if (!dialog) return;
        // The completion outlives the dialog.
        const Callback callback = dialog->m_onDone;
        if (dialog->m_mode == kUseOil) {
            // The tip names only the first changed item and takes its gain from items_model, not
            // from the count that was sent.
            ModelList::Models* changed = items_model.getItemsChanged();
            if (changed && !changed->empty()) {
                auto* item = dynamic_cast<ItemModel*>(changed->front());
                if (item)
                    sendTip(Util::createString("增加了%d点%s", items_model.getItemChangeCount(item->getName()),
                                               item->getDisplayName().c_str()));
            }
        }
        dialog->closeDialog("middle_frame");
        if (callback) callback();
    };
    if (m_mode == kUseOil)
        DepotModel::getInstance()->importExp(m_item->name, m_count, done);
    else
        DepotModel::getInstance()->sellProps(m_item->name, m_count, done);
}
