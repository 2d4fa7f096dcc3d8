/*
 * Runs the shop screen and its purchase dialog. The "type" parameter picks the shop kind and
 * starts the request; the reply fills m_shops, and m_selectedTab then decides which shop the
 * product list, refresh panel and clicks refer to. Refreshing and buying both ask the player
 * first, and their replies redraw the list and the currency. Questions and requests outlive the
 * call that started them, so their callbacks hold the screen weakly and carry indexes, type and
 * seat rather than record pointers.
 */
#include "System/Screens/StoreScene.h"

#include "Base/Data/Tables/GameData.h"
#include "Base/Data/Tables/ItemTables.h"
#include "Base/App/Util.h"
#include "Base/Element/Kinds/RichTextElement.h"
#include "System/Model/ItemsModel.h"
#include "System/Screens/DepotSaleConfirm.h"
#include "System/UI/ConfirmDialog.h"
#include "System/UI/MaterialIcon.h"
#include "System/UI/OpenInWorld.h"
#include "System/UI/TabListElement.h"
#include "System/Screens/ScreenRecords.h"
#include "engine/base/WeakRef.h"

namespace {

// The screen behind a weak handle, or none once it went.
StoreScene* alive(const engine::WeakRef<BaseElement>& self)
{
    return static_cast<StoreScene*>(self.get());
}

// Empties the placeholder before creating the icon, so rows filled again do not stack icons.
// Returns null without a placeholder or when creation fails, which callers must test.
MaterialIcon* fillIcon(UIElement* owner, engine::ui::Widget* placeholder, const std::string& item, int count)
{
    if (!placeholder) return nullptr;
    placeholder->removeAllNodes();
    MaterialIcon* icon = MaterialIcon::create(owner, placeholder);
    if (icon) icon->setItemName(item, count);
    return icon;
}

// The currency icon of a price: the picture only.
void fillPriceIcon(UIElement* owner, engine::ui::Widget* placeholder, const std::string& currency, bool details)
{
    MaterialIcon* icon = fillIcon(owner, placeholder, currency, 0);
    if (!icon) return;
    icon->setCountEnabled(false);
    icon->setBackgroundEnabled(false);
    icon->setGradeFrame(false);
    icon->setDetailsEnabled(details);
}

} // namespace

const char* const StoreScene::kRowLayout = "ui/storeListItem.ExportJson";
const char* const StoreBuyConfirmDialog::kDataName = "scenes2/storeBuyConfirmDialog";

std::string StoreScene::refreshText(int price, const std::string& currencyName, const std::string& shopName,
                                    int refreshedToday)
{
    // "\\n" is the rich text's line mark (backslash and n), not a line feed.
    return Util::createString("是否花费<color=#FF0000FF>%d<>%s刷新%s？\\n<color=#00FF00FF>(今天已刷新%d次)", price,
                              currencyName.c_str(), shopName.c_str(), refreshedToday);
}

StoreScene::~StoreScene()
{
    ShopModel::clear(m_shops);
}

void StoreScene::initElement(const ElementData* data)
{
    UIElement::initElement(data);
}

// The base cleanup runs before the records are freed. The destructor clears the list once more, so
// clear must accept a list already cleared.
void StoreScene::cleanup()
{
    UIElement::cleanup();
    ShopModel::clear(m_shops);
}

void StoreScene::onApplyInitParam(const std::string& name, int op, const Param& value)
{
    // "type" loads at once, and getData draws the currency before it sends the request. "prop"
    // therefore has to be applied before "type" for the currency to show on opening; otherwise it
    // first appears after a refresh or a purchase.
    if (name == "type") {
        if (value.strValue == "shop")
            m_shopKind = 0;
        else if (value.strValue == "gild")
            m_shopKind = 1;
        // Another type value keeps the current m_shopKind but still loads the list.
        getData();
    } else if (name == "prop") {
        m_currencyItem = value.strValue;
    } else if (name == "title") {
        setWidgetText(m_title.get(), value.strValue);
    } else {
        BaseElement::onApplyInitParam(name, op, value);
    }
}

void StoreScene::updateUi()
{
    showProductList();
    showRefreshTime();
}

void StoreScene::onClicked(const std::string& widgetName)
{
    if (widgetName == "btn_refresh") refresh();
}

// Null before the shops have arrived, for an index outside the list and for an empty record, so
// callers test it instead of checking m_selectedTab themselves.
ShopItem* StoreScene::selectedShop() const
{
    if (m_selectedTab < 0 || static_cast<size_t>(m_selectedTab) >= m_shops.size()) return nullptr;
    return m_shops[static_cast<size_t>(m_selectedTab)];
}

void StoreScene::getData()
{
    showCurrency();
    ShopModel::getShopList(m_shopKind,
                           keepRecords<StoreScene>(
                               this, &StoreScene::m_shops, [](ServiceList<ShopItem>& list) { ShopModel::clear(list); },
                               [](StoreScene& screen) { screen.showShops(); }));
}

void StoreScene::showShops()
{
    // Falls back to the first tab when no shop is open; otherwise the first open one wins. With
    // shops closed, open, open the selected tab is 1.
    m_selectedTab = 0;
    for (size_t i = 0; i < m_shops.size(); ++i) {
        if (m_shops[i] && m_shops[i]->open) {
            m_selectedTab = static_cast<int>(i);
            break;
        }
    }
    // Needs m_selectedTab already set, because it hands that index to the new tab bar.
    showSheetList();
    showProductList();
    showRefreshTime();
    DepotSaleConfirm::sellAllUselessProps(DepotSaleConfirm::Callback());
}

void StoreScene::showCurrency()
{
    // Without a currency item the shop is treated as paying in diamonds (see refreshConfirm), and
    // this display is left untouched.
    if (m_currencyItem.empty()) return;
    if (auto* icon = dynamic_cast<MaterialIcon*>(findElementByIName("propCurrency")))
        icon->setItemName(m_currencyItem, 0);
    setWidgetNumber(m_amount.get(), ItemsModel::getCount(m_currencyItem));
    setWidgetText(m_currencyName.get(), ItemsModel::getDisplayName(m_currencyItem) + "：");
}

void StoreScene::showSheetList()
{
    // The tabs are built once; a later list reply keeps the existing bar.
    if (m_tabBar) return;
    m_tabBar = TabListElement::create(this, m_tabPanel.get());
    if (!m_tabBar) return;
    for (size_t i = 0; i < m_shops.size(); ++i) {
        // A null shop still gets a tab, with an empty name, so that tab index and index in m_shops
        // stay equal.
        m_tabBar->addItem(m_shops[i] ? m_shops[i]->name : std::string());
        m_tabBar->showReddot(static_cast<int>(i), m_shops[i] && m_shops[i]->reddot);
    }
    m_tabBar->setSelectedItem(m_selectedTab);
    engine::WeakRef<BaseElement> self(this);
    // The handler is added after the initial selection. Its result tells the bar whether the
    // screen took the change; a screen that went answers false.
    m_tabBar->addSelectedEvent([self](int index) {
        StoreScene* screen = alive(self);
        return screen && screen->onTabSelected(index);
    });
}

// Returns false, leaving the selection as it is, for the tab already shown, an index out of range
// or a null shop.
bool StoreScene::onTabSelected(int index)
{
    if (index == m_selectedTab) return false;
    if (index < 0 || static_cast<size_t>(index) >= m_shops.size() || !m_shops[static_cast<size_t>(index)]) return false;
    const ShopItem& shop = *m_shops[static_cast<size_t>(index)];
    if (shop.reddot) {
        engine::WeakRef<BaseElement> self(this);
        // The red dot goes only when the reply arrives, while the tab switches at once. The index
        // is captured, so the right tab is updated even if the player has moved on by then.
        ShopModel::shopRemoveReddot(shop.type, [self, index] {
            StoreScene* screen = alive(self);
            if (screen && screen->m_tabBar) screen->m_tabBar->showReddot(index, false);
        });
    }
    m_selectedTab = index;
    showProductList();
    showRefreshTime();
    return true;
}

void StoreScene::showProductList()
{
    engine::ui::ListView* list = m_list.get();
    if (!list) return;
    setListItemModel(list, kRowLayout);
    const ShopItem* shop = selectedShop();
    if (!shop) return;
    updateList(list, static_cast<int>(shop->items.size()), [this, shop](engine::ui::Widget* row, int i) {
        const ProductItem* product = shop->items[static_cast<size_t>(i)];
        if (row && product) fillRow(row, *shop, *product, i);
    });
    showListView(list->getName());
}

// Draws one product and ties its buy button to the index in the shop's list. A bought product is
// greyed with its button disabled; a locked shop greys each row and stops touches on the button as
// well.
void StoreScene::fillRow(engine::ui::Widget* row, const ShopItem& shop, const ProductItem& product, int index)
{
    if (MaterialIcon* icon = fillIcon(this, row->findWidgetByName("panel_prop_icon"), product.propid, product.propNum))
        icon->setCountEnabled(true);
    setWidgetText(row->findWidgetByName("text_prop_name"), ItemsModel::getDisplayName(product.propid));
    fillPriceIcon(this, row->findWidgetByName("panel_icon_price"), product.moneyType, false);
    setWidgetNumber(row->findWidgetByName("text_prop_price"), product.moneyNum);
    engine::ui::Widget* root = row->findWidgetByName("panel_root");
    engine::ui::Widget* buy = row->findWidgetByName("btn_buy");
    if (engine::ui::Widget* bought = row->findWidgetByName("image_bought")) bought->setVisible(product.bought);
    if (buy) buy->setEnabled(!product.bought);
    if (product.bought && root) Util::setGrayScaleCascade(root, true);
    if (buy) {
        // The tag is the only link from the button back to the product: onProductItemSelected
        // reads it as the index into the selected shop's items.
        buy->setTag(index);
        engine::WeakRef<BaseElement> self(this);
        buy->addTouchEventListener([self](engine::Ref* sender, engine::ui::TouchEventType event) {
            if (StoreScene* screen = alive(self)) screen->onProductItemSelected(sender, event);
        });
    }
    std::string message;
    // Comes after the bought state, so the lock applies to bought and unbought products alike.
    if (ShopModel::isShopLock(shop.type, message)) {
        if (root) Util::setGrayScaleCascade(root, true);
        if (buy) buy->setTouchEnabled(false);
    }
}

void StoreScene::showRefreshTime()
{
    const ShopItem* shop = selectedShop();
    if (!shop) {
        m_refreshPanel.setEnabled(false);
        return;
    }
    m_refreshPanel.setEnabled(true);
    std::string message;
    // A locked shop shows the lock message in place of the refresh time, and cannot be refreshed.
    if (ShopModel::isShopLock(shop->type, message)) {
        setWidgetText(m_refreshTime.get(), message);
        m_refreshButton.setEnabled(false);
        m_refreshCaption.setVisible(false);
        return;
    }
    setWidgetText(m_refreshTime.get(), Util::getRefreshTime(shop->nextRefresh));
    // Undoes what the locked branch hid, as the player may have come from a locked shop's tab.
    m_refreshCaption.setVisible(true);
    m_refreshButton.setEnabled(true);
}

void StoreScene::refresh()
{
    const ShopItem* shop = selectedShop();
    if (!shop) return;
    // Only a shop paying in diamonds is checked here; with another currency item the question
    // opens without a balance check.
    if (m_currencyItem.empty() && !diamondCostCheck(shop->refreshDiamond)) return;
    refreshConfirm();
}

void StoreScene::refreshConfirm()
{
    const ShopItem* shop = selectedShop();
    if (!shop) return;
    // The same rule as in refresh: no currency item means the price is named in diamonds.
    const std::string currency = m_currencyItem.empty() ? std::string("diamond") : m_currencyItem;
    const std::string text =
        refreshText(shop->refreshDiamond, ItemsModel::getDisplayName(currency), shop->name, shop->refreshTimes);
    engine::WeakRef<BaseElement> self(this);
    // Copied now, because the shop record may be freed or replaced while the question is open.
    const int type = shop->type;
    confirm(
        text,
        [self, type](ConfirmDialog* dialog) {
            // Closed before the screen is tested, so the question also goes away when the store
            // has already left.
            if (dialog) dialog->close();
            StoreScene* screen = alive(self);
            if (!screen) return;
            ShopModel::shopRefresh(type, screen->m_shops, [self] {
                StoreScene* s = alive(self);
                if (!s) return;
                // The products, the refresh time and the currency held can all differ after a
                // refresh, so all three are redrawn.
                s->showProductList();
                s->showRefreshTime();
                s->showCurrency();
            });
        },
        Func());
}

// Turns the end of a touch into a purchase question. The tag leads to the product, and everything
// the later purchase needs is copied out here: tab, index and seat.
void StoreScene::onProductItemSelected(engine::Ref* sender, engine::ui::TouchEventType event)
{
    if (event != engine::ui::TouchEventType::Ended) return;
    auto* button = dynamic_cast<engine::ui::Widget*>(sender);
    const ShopItem* shop = selectedShop();
    if (!button || !shop) return;
    const auto tag = button->getTag();
    if (tag < 0 || static_cast<size_t>(tag) >= shop->items.size() || !shop->items[static_cast<size_t>(tag)]) return;
    const ProductItem* product = shop->items[static_cast<size_t>(tag)];
    engine::WeakRef<BaseElement> self(this);
    const int tab = m_selectedTab;
    const int index = static_cast<int>(tag);
    // The seat identifies the product independently of its position; purchase compares it to
    // notice that another product now stands at this index.
    const int seat = product->seat;
    StoreBuyConfirmDialog::showDialog(product, [self, tab, index, seat] {
        if (StoreScene* screen = alive(self)) screen->purchase(tab, index, seat);
    });
}

// Runs after the player confirms. A purchase asked for seat 3 at index 2 is dropped without a
// request if index 2 now holds a product with another seat.
void StoreScene::purchase(int tab, int index, int seat)
{
    // The product is looked up again: the list may have changed while the
    // dialog was open.
    if (tab < 0 || static_cast<size_t>(tab) >= m_shops.size() || !m_shops[static_cast<size_t>(tab)]) return;
    const ShopItem& shop = *m_shops[static_cast<size_t>(tab)];
    if (index < 0 || static_cast<size_t>(index) >= shop.items.size() || !shop.items[static_cast<size_t>(index)]) return;
    const ProductItem& product = *shop.items[static_cast<size_t>(index)];
    if (product.seat != seat) return;
    // Gold and diamond prices are checked before anything is sent, and a failed check ends the
    // purchase. Other money types go to the request without a check here.
    if (product.moneyType == "gold" && !goldCostCheck(product.moneyNum)) return;
    if (product.moneyType == "diamond" && !diamondCostCheck(product.moneyNum)) return;
    engine::WeakRef<BaseElement> self(this);
    // Taken before the request: the reply is dropped once this token has expired, before any index
    // into m_shops is used.
    const ServiceList<ShopItem>::Token live = m_shops.liveToken();
    const int type = shop.type;
    ShopModel::buyProp(type, seat, [self, live, tab, index, seat] {
        StoreScene* screen = alive(self);
        if (!screen || live.expired()) return;
        const ShopItem* s =
            static_cast<size_t>(tab) < screen->m_shops.size() ? screen->m_shops[static_cast<size_t>(tab)] : nullptr;
        ProductItem* bought =
            s && static_cast<size_t>(index) < s->items.size() ? s->items[static_cast<size_t>(index)] : nullptr;
        // The seat is compared once more, so the bought mark cannot land on a different product
        // that took the same index.
        if (bought && bought->seat == seat) bought->bought = true;
        screen->showCurrency();
        // Draws the tab selected now, which need not be the tab the product was bought from; the
        // mark on the other tab shows when it is selected.
        screen->showProductList();
        UIElement::reward(Func());
    });
}

// Returns null when the dialog could not be opened; the callback is then never run.
StoreBuyConfirmDialog* StoreBuyConfirmDialog::showDialog(const ProductItem* product, const Callback& callback)
{
    StoreBuyConfirmDialog* dialog =
        openInRunningWorld<StoreBuyConfirmDialog>(kDataName, "this", "StoreBuyConfirmDialog");
    if (dialog) dialog->setItemData(product, callback);
    return dialog;
}

void StoreBuyConfirmDialog::initElement(const ElementData* data)
{
    UIElement::initElement(data);
}

void StoreBuyConfirmDialog::setItemData(const ProductItem* product, const Callback& callback)
{
    m_product = product;
    m_callback = callback;
    showProductInfo();
}

void StoreBuyConfirmDialog::updateUi()
{
    showProductInfo();
}

void StoreBuyConfirmDialog::showProductInfo()
{
    if (!m_product) return;
    // The icon's own count is off because the amount bought has its own text, "text_buy_count".
    // "text_prop_count" is the amount the player already holds.
    if (MaterialIcon* icon = fillIcon(this, findWidgetByName("panel_prop_icon"), m_product->propid, m_product->propNum))
        icon->setCountEnabled(false);
    setWidgetText(findWidgetByName("text_prop_name"), ItemsModel::getDisplayName(m_product->propid));
    setWidgetNumber(findWidgetByName("text_prop_count"), ItemsModel::getCount(m_product->propid));
    // An item without a table row has no description: the text stays empty.
    const ItemData* row = GameData::getInstance()->getItemDataByName(m_product->propid);
    if (auto* desc = dynamic_cast<RichTextElement*>(findElementByIName("richtext_prop_desc")))
        desc->parse(row ? row->description : std::string());
    // Details are enabled for the price icon here, unlike in the shop's rows.
    fillPriceIcon(this, findWidgetByName("panel_icon_price"), m_product->moneyType, true);
    setWidgetNumber(findWidgetByName("text_buy_count"), m_product->propNum);
    setWidgetNumber(findWidgetByName("text_buy_price"), m_product->moneyNum);
}

void StoreBuyConfirmDialog::onClicked(const std::string& widgetName)
{
    if (widgetName == "btn_buy") {
        // The callback is copied out before RemoveSelf, since the dialog and its members may be
        // gone afterwards. "btn_close" removes the dialog without running it, so nothing is
        // bought.
        const Callback callback = m_callback;
        RemoveSelf();
        if (callback) callback();
    } else if (widgetName == "btn_close") {
        RemoveSelf();
    }
}
