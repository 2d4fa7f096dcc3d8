// The shop screen against the local game server: the shop kind and currency
// from init params, the tabs and their red dots, locked shops, the paid
// refresh question and buying through the confirmation dialog.
#include <gtest/gtest.h>

#include "System/Screens/StoreScene.h"
#include "System/UI/TabListElement.h"
#include "TasksFixture.h"
#include "engine/renderer/ShaderHolder.h"

namespace {

// A closed general shop with two products (one bought) and a red dot, and a
// VIP shop (type 2, locked below VIP 3).
const char* const kShops =
    "shopInfos { type: 0 name: '杂货店' open: false nextRefresh: 0 refreshDiamond: 20 refreshTimes: 2 reddot: true "
    "seatItem { seat: 4 propid: 'tili' propNum: 20 moneyType: 'diamond' moneyNum: 50 discount: 1 bought: false } "
    "seatItem { seat: 5 propid: 'gold' propNum: 100 moneyType: 'gold' moneyNum: 10 discount: 1 bought: true } } "
    "shopInfos { type: 2 name: 'VIP商店' open: false nextRefresh: 0 refreshDiamond: 0 refreshTimes: 0 reddot: true "
    "seatItem { seat: 0 propid: 'gold' propNum: 1 moneyType: 'honor' moneyNum: 1 discount: 1 bought: false } }";

// Opens the shop screen on kShops and sets its init params by hand, as the params decide which
// list is requested and which currency is shown. Tab 0 is the general shop and tab 1 the VIP shop;
// list_store holds the rows of the selected one. Balances are written straight into ItemsVarData
// before the step that reads them.
class StoreSceneTest : public TasksTest {
protected:
    // The order matters: setting the type is what sends the list request, so the answer and the
    // currency item are put in place before it. Null when the screen could not be made.
    StoreScene* open(const char* type = "shop", const char* prop = nullptr)
    {
        // The kind of shop decides the command: "gild" asks with 30019, the rest with 10012. The
        // same shops are scripted for either.
        answer(type && std::string(type) == "gild" ? 30019 : 10012, kShops);
        auto* s = screen<StoreScene>("scenes2/storeScene");
        if (!s) return nullptr;
        if (prop) applyParam(s, "prop", prop);
        applyParam(s, "type", type);
        EXPECT_TRUE(until([&] { return !s->getShops().empty(); }));
        return s;
    }
    // Tells a greyed row by the shader on its root panel, which the tests expect on bought
    // products and in locked shops.
    bool grey(StoreScene* s, int row) const
    {
        return engine::getNodeShaderKey(rowWidget(s, "list_store", row, "panel_root")) == "grey_scale_dim";
    }
};

TEST_F(StoreSceneTest, TheShopKindFollowsTheTypeParam)
{
    // In the last case the unknown second value leaves the kind at 1 but still sends the list
    // request again, so two requests are expected.
    struct Case {
        const char* first;
        const char* second;
        int kind;
        int command;
    } cases[] = {{"gild", nullptr, 1, 30019}, {"shop", nullptr, 0, 10012}, {"gild", "other", 1, 30019}};
    for (const Case& c : cases) {
        auto* s = screen<StoreScene>("scenes2/storeScene");
        ASSERT_NE(s, nullptr);
        // Requests of earlier rounds stay counted, and "gild" comes up twice, so the check works
        // with the difference.
        const int before = sent(c.command);
        applyParam(s, "type", c.first);
        if (c.second) applyParam(s, "type", c.second);
        EXPECT_EQ(s->getShopKind(), c.kind);
        EXPECT_TRUE(until([&] { return sent(c.command) == before + (c.second ? 2 : 1); })) << c.first;
        s->RemoveSelf();
        frames(1);
    }
}

TEST_F(StoreSceneTest, TheListPicksTheFirstTabRowsAndTheSaleOffer)
{
    ItemsVarData::getInstance()->getItem("diamond") = 70;
    ItemsVarData::getInstance()->getItem("scrap_iron") = 2; // a useless item
    StoreScene* s = open("shop", "diamond");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getSelectedTab(), 0) << "no shop is open";
    EXPECT_EQ(text(s, "text_amount"), "70");
    // The name follows the prop param given to open().
    EXPECT_EQ(text(s, "text_currency_name"), ItemsModel::getDisplayName("diamond") + "：");
    EXPECT_EQ(inWorld("scenes/DepotSaleConfirm").size(), 1u) << "the offer to sell useless items";
    ASSERT_NE(s->getTabBar(), nullptr);
    EXPECT_EQ(s->getTabBar()->getCount(), 2);
    ASSERT_EQ(rowCount(s, "list_store"), 2);
    // Row 0 is seat 4, priced 50 and not bought. Row 1 is seat 5, already bought, so its button is
    // off and the row is grey.
    EXPECT_EQ(textOf(rowWidget(s, "list_store", 0, "text_prop_price")), "50");
    EXPECT_TRUE(rowWidget(s, "list_store", 0, "btn_buy")->isEnabled());
    EXPECT_FALSE(rowWidget(s, "list_store", 1, "btn_buy")->isEnabled());
    EXPECT_TRUE(rowWidget(s, "list_store", 1, "image_bought")->isVisible());
    EXPECT_FALSE(grey(s, 0));
    EXPECT_TRUE(grey(s, 1));
    EXPECT_TRUE(visible(s, "label_next_refresh_time"));
    EXPECT_TRUE(enabled(s, "btn_refresh"));
}

TEST_F(StoreSceneTest, TabsSwitchOnceAndSendTheRedDotEachTime)
{
    // Grade 0 is below the 3 that the VIP shop asks for, so tab 1 is locked throughout this test.
    setVip(0, 0);
    StoreScene* s = open();
    ASSERT_NE(s, nullptr);
    TabListElement* tabs = s->getTabBar();
    // Calls the tab bar's click handler directly with the end of a touch, so no position is
    // needed.
    auto select = [&](int i) {
        engine::ui::Widget* button = tabs->getButton(i);
        tabs->onButtonClicked(button, engine::ui::TouchEventType::Ended);
    };
    // Tab 0 is selected since the list came. Its shop has a red dot, so a repeated selection that
    // was not ignored would send 10026.
    select(0);
    nettest::pumpFor(30);
    EXPECT_EQ(sent(10026), 0) << "the selected tab does nothing";
    select(1);
    ASSERT_TRUE(until([&] { return sent(10026) == 1; }));
    // The number in the tag is the shop's type, 2, not the index of its tab, 1.
    EXPECT_EQ(lastRequest(10026), "reddotTag: \"shop2\"");
    EXPECT_EQ(s->getSelectedTab(), 1);
    // The VIP shop is locked: its message, grey rows that take no touch.
    EXPECT_EQ(text(s, "text_next_refresh_time"), "VIP3开启");
    EXPECT_FALSE(visible(s, "label_next_refresh_time"));
    EXPECT_FALSE(enabled(s, "btn_refresh"));
    // This product is not bought, so the grey comes from the lock.
    EXPECT_TRUE(grey(s, 0));
    EXPECT_FALSE(rowWidget(s, "list_store", 0, "btn_buy")->isTouchEnabled());
    // Both shops have their red dot set, so going back and forth adds two requests to the first: 1
    // + 2 = 3.
    select(0);
    select(1);
    ASSERT_TRUE(until([&] { return sent(10026) == 3; })) << "the record's flag stays set";
}

TEST_F(StoreSceneTest, TheRefreshQuestionNamesTheCurrency)
{
    // The line break in the text is a backslash followed by n, two characters, not a newline.
    EXPECT_EQ(StoreScene::refreshText(20, "钻石", "杂货店", 2),
              "是否花费<color=#FF0000FF>20<>钻石刷新杂货店？\\n<color=#00FF00FF>(今天已刷新2次)");
    // With a currency item the diamond balance is not checked.
    ItemsVarData::getInstance()->getItem("diamond") = 0;
    StoreScene* s = open("shop", "gold");
    ASSERT_NE(s, nullptr);
    click(s, "btn_refresh");
    // The cost is still the shop's 20, but the question names gold, the currency item, even with
    // no diamonds left.
    EXPECT_EQ(question(), StoreScene::refreshText(20, ItemsModel::getDisplayName("gold"), "杂货店", 2));

    // OK sends the refresh; its reply rewrites the shop's rows in place.
    answer(10014, "type: 0 name: '杂货店' open: true nextRefresh: 0 refreshDiamond: 40 refreshTimes: 3 "
                  "seatItem { seat: 9 propid: 'refine' propNum: 3 moneyType: 'gold' moneyNum: 7 discount: 1 "
                  "bought: false }");
    std::vector<BaseElement*> open = inWorld("uic/confirmDialogTwo");
    ASSERT_FALSE(open.empty());
    dynamic_cast<ConfirmDialog*>(open.back())->trigger();
    // The shop had two rows before, so a single row shows that the reply has been applied.
    ASSERT_TRUE(until([&] { return rowCount(s, "list_store") == 1; }));
    EXPECT_EQ(lastRequest(10014), "type: 0");
    EXPECT_EQ(textOf(rowWidget(s, "list_store", 0, "text_prop_price")), "7");
    // The count went from 2 to the reply's 3, so the record changed and not just the rows.
    EXPECT_EQ(s->getShops()[0]->refreshTimes, 3);
}

TEST_F(StoreSceneTest, ARefreshWithoutCurrencyItemNeedsTheDiamonds)
{
    ItemsVarData::getInstance()->getItem("diamond") = 19; // the refresh costs 20
    StoreScene* s = open();
    ASSERT_NE(s, nullptr);
    click(s, "btn_refresh");
    // Pins only that the refresh question is absent, not what appears in its place.
    EXPECT_EQ(question().find("是否花费<color=#FF0000FF>20<>"), std::string::npos) << question();
    // Exactly the price is enough: 20 against a cost of 20.
    ItemsVarData::getInstance()->getItem("diamond") = 20;
    // Clears away dialogs left by the first click, so the question read below belongs to the
    // second.
    for (BaseElement* dialog : inWorld("uic/confirmDialogTwo")) dialog->RemoveSelf();
    click(s, "btn_refresh");
    EXPECT_EQ(question(), StoreScene::refreshText(20, ItemsModel::getDisplayName("diamond"), "杂货店", 2));
}

TEST_F(StoreSceneTest, BuyingGoesThroughTheDialogAndFlagsTheProduct)
{
    ItemsVarData::getInstance()->getItem("diamond") = 100;
    StoreScene* s = open();
    ASSERT_NE(s, nullptr);
    tap(rowWidget(s, "list_store", 0, "btn_buy"));
    std::vector<BaseElement*> dialogs = inWorld(StoreBuyConfirmDialog::kDataName);
    ASSERT_EQ(dialogs.size(), 1u);
    auto* dialog = dynamic_cast<StoreBuyConfirmDialog*>(dialogs[0]);
    ASSERT_NE(dialog, nullptr);
    // Amount and price come from seat 4 of the first shop: 20 tili for 50 diamonds, within the
    // balance of 100.
    EXPECT_EQ(text(dialog, "text_buy_count"), "20");
    EXPECT_EQ(text(dialog, "text_buy_price"), "50");
    answerWithItems(10013, "", {{"tili", 20}});
    click(dialog, "btn_buy");
    ASSERT_TRUE(until([&] { return rewardDialog() != nullptr; }));
    // The buying dialog is gone by the time the reward shows, so its pointer is not used after
    // this.
    EXPECT_TRUE(inWorld(StoreBuyConfirmDialog::kDataName).empty());
    // The request names the product by its own seat number, 4, not by its row, 0.
    EXPECT_EQ(lastRequest(10013), "type: 0 seat: 4");
    // The product is flagged in the list the screen already has; no new shop list is scripted.
    EXPECT_TRUE(s->getShops()[0]->items[0]->bought);
    EXPECT_TRUE(rowWidget(s, "list_store", 0, "image_bought")->isVisible());
    EXPECT_TRUE(grey(s, 0));
}

TEST_F(StoreSceneTest, AShortDiamondBalanceStopsThePurchase)
{
    ItemsVarData::getInstance()->getItem("diamond") = 10;
    StoreScene* s = open();
    ASSERT_NE(s, nullptr);
    // The dialog opens even though 10 diamonds cannot pay the price of 50. The purchase stops at
    // the dialog's own button.
    tap(rowWidget(s, "list_store", 0, "btn_buy"));
    click(inWorld(StoreBuyConfirmDialog::kDataName).at(0), "btn_buy");
    // Time for a request that must not be sent; without it the count of 0 would prove little.
    nettest::pumpFor(30);
    EXPECT_EQ(sent(10013), 0);
}

} // namespace
