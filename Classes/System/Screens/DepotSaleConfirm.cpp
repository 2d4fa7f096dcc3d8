/*
 * Asks for one confirmation for a whole group of held items and sends one request for all of them.
 * confirmAll collects the item rows of a type, opens the dialog, adds a cell per row while summing
 * the gain, and then installs the confirm and cancel callbacks. A confirm sends the request and
 * leaves the dialog open; the reply closes it, shows a tip and runs the caller's callback.
 * Cancelling closes it at once and runs that same callback, so the caller goes on either way.
 */
#include "System/Screens/DepotSaleConfirm.h"

#include <algorithm>

#include "Base/Data/Tables/GameData.h"
#include "Base/Data/Tables/ItemTables.h"
#include "Base/App/Util.h"
#include "System/Model/DepotModel.h"
#include "System/Model/ItemsModel.h"
#include "System/Screens/GoldExchangeConfirm.h"
#include "System/UI/MaterialIcon.h"
#include "System/UI/OpenInWorld.h"
#include "engine/base/WeakRef.h"
#include "engine/ui/ScrollView.h"

namespace {

const char* const kGridItem = "ui/depotGridItem.ExportJson";

// This function and the next three adapt table fields and model calls to the plain function
// pointers confirmAll takes, so one routine serves both oil and useless items.
int oilExperience(const ItemData& row)
{
    return row.type_parameter;
}
int sellPrice(const ItemData& row)
{
    return row.offering_price;
}
void pourAllOil(const std::function<void()>& done)
{
    DepotModel::getInstance()->importAllExp(done);
}
void sellAllUseless(const std::function<void()>& done)
{
    DepotModel::getInstance()->sellAllUselessProps(done);
}

} // namespace

DepotSaleConfirm* DepotSaleConfirm::showDialog(int kinds, const std::string& title, const std::string& hint,
                                               const std::string& caption, const std::string& gainItem, int gainAmount)
{
    auto* dialog = openInRunningWorld<DepotSaleConfirm>("scenes/DepotSaleConfirm", "this", "DepotSaleConfirm");
    if (dialog) dialog->setData(kinds, title, hint, caption, gainItem, gainAmount);
    return dialog;
}

void DepotSaleConfirm::setData(int kinds, const std::string& title, const std::string& hint, const std::string& caption,
                               const std::string& gainItem, int gainAmount)
{
    setWidgetText(findWidgetByName("text_title"), title);
    setWidgetText(findWidgetByName("text_hint"), hint);
    if (auto* list = dynamic_cast<engine::ui::ListView*>(findWidgetByName("list_prop"))) {
        setListItemModel(list, kGridItem);
        float width = 0;
        // Up to four kinds, the list is cut to fit its cells, with the margin lying between them:
        // three cells at a margin of 10 take (84 + 10) * 3 - 10 = 272. Zero kinds would give minus
        // one margin, hence the floor at 0. More kinds take the panel's full width.
        if (kinds <= 4) {
            const float margin = list->getItemsMargin();
            width = static_cast<float>(static_cast<int>((kCellWidth + margin) * kinds - margin));
            width = std::max(0.0f, width);
        } else if (engine::ui::Widget* panel = findWidgetByName("panel_prop_list")) {
            width = panel->getSize().width;
        }
        list->setSize(engine::Size(width, list->getSize().height));
    }
    // An empty caption keeps the text already on the button, as when selling useless items.
    if (!caption.empty()) setWidgetText(findWidgetByName("text_btn_confirm"), caption);
    // The item name alone is enough to show the gain: confirmAll opens with amount 0 and sets the
    // sum later.
    if (!gainItem.empty() || gainAmount != 0) {
        GoldExchangeConfirm::createPicture(this, "panel_got_icon", gainItem.c_str());
        setGotMoney(gainAmount);
    } else if (engine::ui::Widget* gain = findWidgetByName("panel_got_props")) {
        gain->setVisible(false);
    }
}

void DepotSaleConfirm::setCallback(const Callback& onConfirm, const Callback& onCancel)
{
    m_onConfirm = onConfirm;
    m_onCancel = onCancel;
}

void DepotSaleConfirm::addItem(const std::string& name, int count)
{
    auto* list = dynamic_cast<engine::ui::ListView*>(findWidgetByName("list_prop"));
    addListItem(list, [this, &name, count](engine::ui::Widget* cell, int) {
        if (engine::ui::Widget* bg = engine::ui::Widget::seekWidgetByName(cell, "image_bg")) bg->setVisible(false);
        MaterialIcon* icon = MaterialIcon::create(this, engine::ui::Widget::seekWidgetByName(cell, "panel_props_icon"));
        if (icon) icon->setItemName(name, count);
    });
}

void DepotSaleConfirm::setGotMoney(int amount)
{
    setWidgetNumber(findWidgetByName("text_got_money"), amount);
}

void DepotSaleConfirm::close()
{
    closeDialog("middle_frame");
}

void DepotSaleConfirm::onClicked(const std::string& widgetName)
{
    UIElement::onClicked(widgetName);
    // A copy runs, and the dialog is retained meanwhile, because the callback may set other
    // callbacks or close the dialog.
    Callback callback;
    if (widgetName == "btn_confirm") {
        callback = m_onConfirm;
    } else if (widgetName == "btn_close") {
        close();
        callback = m_onCancel;
    }
    if (!callback) return;
    retain();
    callback();
    release();
}

std::string DepotSaleConfirm::getTips()
{
    ModelList::Models* changed = items_model.getItemsChanged();
    if (!changed || changed->empty()) return "";
    auto* item = dynamic_cast<ItemModel*>(changed->front());
    if (!item) return "";
    return Util::createString("获得了%s%d", item->getDisplayName().c_str(),
                              items_model.getItemChangeCount(item->getName()));
}

// Appends without clearing the list. The pointers refer to rows of the item table itself, not to
// copies.
void DepotSaleConfirm::getProps(int type, std::vector<const ItemData*>& list)
{
    for (const ItemData& row : GameData::getInstance()->getItemTable())
        if (row.type == type && ItemsModel::getCount(row.name) > 0) list.push_back(&row);
}

void DepotSaleConfirm::confirmAll(int type, const std::string& title, const std::string& hint,
                                  const std::string& caption, const std::string& gainItem,
                                  int (*perPiece)(const ItemData&), void (*request)(const std::function<void()>&),
                                  const Callback& callback)
{
    std::vector<const ItemData*> rows;
    getProps(type, rows);
    if (rows.empty()) {
        if (callback) callback();
        return;
    }
    DepotSaleConfirm* dialog = showDialog(static_cast<int>(rows.size()), title, hint, caption, gainItem, 0);
    if (!dialog) return;
    int gain = 0;
    // Three pieces worth 50 each and two worth 200 each give 150 + 400 = 550.
    for (const ItemData* row : rows) {
        const int held = ItemsModel::getCount(row->name);
        dialog->addItem(row->name, held);
        gain += perPiece(*row) * held;
    }
    dialog->setGotMoney(gain);
    // The dialog may be closed while the request is under way; the weak handle then skips close,
    // while the tip and the callback still run.
    engine::WeakRef<BaseElement> handle(dialog);
    dialog->setCallback(
        [handle, request, callback] {
            request([handle, callback] {
                if (auto* open = dynamic_cast<DepotSaleConfirm*>(handle.get())) open->close();
                // Read before the callback, which may start a request that changes items_model
                // again.
                const std::string tip = getTips();
                if (!tip.empty()) sendTip(tip);
                if (callback) callback();
            });
        },
        callback);
}

void DepotSaleConfirm::importAllExp(const Callback& callback)
{
    confirmAll(6, "使用机油", "是否使用以下机油道具？", "使 用", "exp", &oilExperience, &pourAllOil, callback);
}

void DepotSaleConfirm::sellAllUselessProps(const Callback& callback)
{
    confirmAll(7, "出 售", "是否出售以下无用的物品？", "", "gold", &sellPrice, &sellAllUseless, callback);
}
