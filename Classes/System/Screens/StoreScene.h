#pragma once
// The shop screen: a tab bar of the shops of the server's list ("shop" kind 0
// through 10012, "gild" kind 1 through 30019), the product rows of the
// selected shop ("list_store", rows of "ui/storeListItem.ExportJson"), the
// player's amount of the currency the screen was opened for (init param
// "prop"), the next automatic restock and a paid early restock (10014).
// Buying goes through StoreBuyConfirmDialog ("scenes2/storeBuyConfirmDialog"),
// then the client-side cost check of gold and diamond prices and 10013. Every
// shop list is followed by the depot's offer to sell the useless items held.
//
// The screen owns the shop records of its last list until it leaves for good;
// a refresh reply edits them in place, a purchase flags the product locally.
// A row's tag is its product's index in the selected shop, checked before
// use; replies arriving after the screen went are dropped. Game thread only.

#include <functional>
#include <string>

#include "Base/Element/UIElement.h"
#include "System/Model/ShopModel.h"
#include "System/UI/UIWrapper.h"
#include "engine/ui/ScrollView.h"

class TabListElement;

class StoreScene : public UIElement {
public:
    static const char* const kRowLayout; // "ui/storeListItem.ExportJson"

    // The question of a paid refresh (markup of the confirm dialog).
    static std::string refreshText(int price, const std::string& currencyName, const std::string& shopName,
                                   int refreshedToday);

    ~StoreScene() override;

    void initElement(const ElementData* data) override;
    void onApplyInitParam(const std::string& name, int op, const Param& value) override;
    void cleanup() override;
    void updateUi() override;
    void onClicked(const std::string& widgetName) override;

    void getData();
    void showCurrency();
    void showSheetList();
    void showProductList();
    void showRefreshTime();
    void refresh();
    void refreshConfirm();
    void onProductItemSelected(engine::Ref* sender, engine::ui::TouchEventType event);

    int getShopKind() const { return m_shopKind; }
    int getSelectedTab() const { return m_selectedTab; }
    const std::string& getCurrencyItem() const { return m_currencyItem; }
    const ServiceList<ShopItem>& getShops() const { return m_shops; }
    TabListElement* getTabBar() const { return m_tabBar; }

private:
    ShopItem* selectedShop() const;
    bool onTabSelected(int index);
    void fillRow(engine::ui::Widget* row, const ShopItem& shop, const ProductItem& product, int index);
    void purchase(int tab, int index, int seat);

    int m_shopKind = 0;
    int m_selectedTab = 0;
    std::string m_currencyItem;
    ServiceList<ShopItem> m_shops;
    TabListElement* m_tabBar = nullptr; // a node of "panel_tab"
    UIWrapper<> m_title{this, "title"};
    UIWrapper<> m_amount{this, "text_amount"};
    UIWrapper<> m_currencyName{this, "text_currency_name"};
    UIWrapper<> m_tabPanel{this, "panel_tab"};
    UIWrapper<engine::ui::ListView> m_list{this, "list_store"};
    UIWrapper<> m_refreshPanel{this, "panel_refresh"};
    UIWrapper<> m_refreshCaption{this, "label_next_refresh_time"};
    UIWrapper<> m_refreshTime{this, "text_next_refresh_time"};
    UIWrapper<> m_refreshButton{this, "btn_refresh"};
};

class StoreBuyConfirmDialog : public UIElement {
public:
    using Callback = std::function<void()>;
    static const char* const kDataName; // "scenes2/storeBuyConfirmDialog"

    // Opens the product at the running world's centre; none without a world.
    static StoreBuyConfirmDialog* showDialog(const ProductItem* product, const Callback& callback);

    void initElement(const ElementData* data) override;
    void setItemData(const ProductItem* product, const Callback& callback);
    void updateUi() override;
    void showProductInfo();
    void onClicked(const std::string& widgetName) override;

    const ProductItem* getProduct() const { return m_product; }

private:
    const ProductItem* m_product = nullptr; // the store screen's record
    Callback m_callback;
};
