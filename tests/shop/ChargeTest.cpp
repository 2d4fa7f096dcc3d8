// The top-up list and its two hosts against the local game server: the offers'
// rows, the VIP hint of the dialog, a purchase through a row (order, payment
// answer, result query, VIP refresh) and what follows it in each host.
#include <gtest/gtest.h>

#include "support/ShopFixture.h"
#include "System/Screens/ChargeDialog.h"
#include "System/Screens/ChargeElement.h"
#include "System/Screens/VipInfoElement.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"

namespace {

// Replies are written as message text. Money is in hundredths of a yuan, so 600 is the 6元 of the
// first row. The offers differ in the first-purchase flag and in their picture range (60 lies
// below 100 diamonds, 300 above).
const char* const kOffers = "charges { chargeId: 'c6' paydid: 1 baseDiamond: 60 baseDiamondDesc: '60钻石' "
                            "presentDiamondDesc: '赠送6钻石' first: true money: 600 moneyDesc: '6元' } "
                            "charges { chargeId: 'c30' paydid: 2 baseDiamond: 300 baseDiamondDesc: '300钻石' "
                            "presentDiamondDesc: '赠送30钻石' first: false money: 3000 moneyDesc: '30元' }";
// Serves for a purchase of either row. Its money stays 600 even when the 30元 offer is bought, so
// tests identify the offer by the request and not by the order.
const char* const kOrder = "orderid: 'o1' money: 600 moneyType: 'rmb'";

// Tests stage replies with answer() before the action that asks for them, act, then wait with
// until(). The row helpers go through `list`, so they need a successful open() first and a host
// that is still in the world.
class ChargeTest : public ShopTest {
protected:
    // A host of the list, once its first list reply has been shown.
    template <class T>
    T* open(const char* name, const char* offers = kOffers)
    {
        // Staged before the host exists, because opening it is what sends the list request.
        answer(10016, offers);
        T* host = screen<T>(name);
        if (!host) return nullptr;
        // EXPECT is used here because gtest's ASSERT macros return void and cannot stand in a
        // function with a result. Execution therefore goes on with a null list, which rows() has
        // to tolerate.
        list = dynamic_cast<ChargeElement*>(host->findElementByIName("chargeElement"));
        EXPECT_NE(list, nullptr);
        EXPECT_TRUE(until([&] { return rows() > 0; }));
        return host;
    }
    engine::ui::ListView* listView() const
    {
        return dynamic_cast<engine::ui::ListView*>(list->findWidgetByName("listview_charge"));
    }
    // Gives 0 while there is no list, so the wait in open() ends as a failed expectation instead
    // of a null access.
    int rows() const { return list ? listView()->getItemCount() : 0; }
    engine::ui::Widget* rowWidget(int row, const char* name) const
    {
        // The same widget names occur in every row, so the search starts at the row's own item.
        // The row must exist: check rows() first.
        return listView()->getItem(row)->findWidgetByName(name);
    }
    // A touch on the row's button at its centre, ended there (a tap) or cancelled.
    void touchRow(int row, bool tap) { touchButton(rowWidget(row, "btn_charge"), tap); }
    // A purchase the server confirms, with the VIP state of its refresh.
    void buyConfirmed(int row, const char* vipState)
    {
        // All four replies are staged before the touch, in the order the purchase asks for them:
        // order, result query, VIP refresh, list reload. The payment answer comes last since it
        // needs the order started by the tap. Callers still wait for the outcome themselves.
        answer(10100, kOrder);
        answer(10101, "result: 'success'");
        answer(10030, vipState);
        answer(10016, kOffers);
        touchRow(row, true);
        pay(1000, "third-1");
    }

    // Set by open() and found inside the host, so it must not be used once the host has been
    // removed. It stays null in tests that open a host through screen().
    ChargeElement* list = nullptr;
};

TEST_F(ChargeTest, AnOffersPictureFollowsItsBaseDiamonds)
{
    // The pairs stand on both sides of each limit: 99 and 100, 999 and 1000, 2999 and 3000. Moving
    // a limit by one diamond fails a case.
    struct Case {
        int diamonds;
        const char* frame;
    } cases[] = {{0, "vip_ZuanShi1.png"},    {99, "vip_ZuanShi1.png"},   {100, "vip_ZuanShi2.png"},
                 {999, "vip_ZuanShi2.png"},  {1000, "vip_ZuanShi3.png"}, {2999, "vip_ZuanShi3.png"},
                 {3000, "vip_ZuanShi4.png"}, {99999, "vip_ZuanShi4.png"}};
    for (const Case& c : cases) EXPECT_STREQ(ChargeElement::getChargeIcon(c.diamonds), c.frame) << c.diamonds;
}

TEST_F(ChargeTest, OneRowPerOfferInReplyOrder)
{
    ASSERT_NE(open<ChargeDialog>("scenes2/chargeDialog"), nullptr);
    EXPECT_EQ(lastRequest(10016), "moneyType: \"rmb\"");
    // Fatal, because the loop below indexes both rows.
    ASSERT_EQ(rows(), 2);
    struct Row {
        bool first;
        const char* title;
        const char* desc;
        const char* price;
        const char* frame;
    } expected[] = {{true, "60钻石", "赠送6钻石", "6元", "vip_ZuanShi1.png"},
                    {false, "300钻石", "赠送30钻石", "30元", "vip_ZuanShi2.png"}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // The tag is the row's index and the click handler looks the offer up by it, so a wrong
        // tag would sell another offer than the one shown.
        EXPECT_EQ(rowWidget(i, "btn_charge")->getTag(), i);
        EXPECT_EQ(rowWidget(i, "image_charge_first")->isVisible(), expected[i].first);
        EXPECT_EQ(textOf(rowWidget(i, "text_charge_title")), expected[i].title);
        EXPECT_EQ(textOf(rowWidget(i, "text_charge_desc")), expected[i].desc);
        EXPECT_EQ(textOf(rowWidget(i, "text_charge_price")), expected[i].price);
        auto* icon = dynamic_cast<engine::ui::ImageView*>(rowWidget(i, "image_charge_icon"));
        EXPECT_EQ(icon->getTextureName(), expected[i].frame);
    }
    EXPECT_EQ(list->getOffers().size(), 2u);
}

TEST_F(ChargeTest, TheDialogsHintNamesTheNextGradeAndWhatIsMissing)
{
    struct Case {
        // Spent money is in hundredths and the hint in whole yuan. Grade 5 costs 20000, so 20000 -
        // 12345 = 7655 gives 76. Grade 16 is the top and has no next grade to name.
        int grade;
        int spent;
        const char* hint; // nullptr: hidden
    } cases[] = {
        {1, 950, "再充值 0 元可升级为 VIP 2"}, // 50 hundredths truncate to 0
        {4, 12345, "再充值 76 元可升级为 VIP 5"},
        {15, 0, "再充值 10000 元可升级为 VIP 16"},
        {16, 5000000, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grade);
        setVip(c.grade, c.spent);
        // The text function and the label are checked apart, so a failure tells a wrong sum from a
        // label that was not updated.
        EXPECT_EQ(ChargeDialog::vipHint(c.grade, c.spent), c.hint ? c.hint : "");
        auto* dialog = screen<ChargeDialog>("scenes2/chargeDialog");
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(visible(dialog, "text_charge_hint"), c.hint != nullptr);
        if (c.hint) {
            EXPECT_EQ(text(dialog, "text_charge_hint"), c.hint);
        }
        // Removed so that the next case opens a fresh dialog on its own VIP state.
        dialog->RemoveSelf();
    }
}

TEST_F(ChargeTest, APurchaseFromTheDialogReloadsTheListAndTheHint)
{
    setVip(1, 950);
    ChargeDialog* dialog = open<ChargeDialog>("scenes2/chargeDialog");
    ASSERT_NE(dialog, nullptr);
    // Only the end of a touch buys.
    touchRow(1, false);
    // An order sent by the cancelled touch would need some frames to show, so the zero is read
    // after them.
    frames(5);
    EXPECT_EQ(sent(10100), 0);

    buyConfirmed(1, "vipLevel: 2 powerCdTime: 0 powerBoughtTimes: 0 powerBuytimes: 0 sumAmount: 3600");
    // Waits for both effects, the second list request and the changed hint, so the checks below do
    // not depend on which comes first.
    ASSERT_TRUE(
        until([&] { return sent(10016) == 2 && text(dialog, "text_charge_hint") != "再充值 0 元可升级为 VIP 2"; }));
    EXPECT_EQ(lastRequest(10100).find("chargeId: \"c30\""), 0u) << lastRequest(10100);
    // Grade 3 costs 5000 and the refresh reports 3600, which leaves 1400 hundredths, or 14 yuan.
    EXPECT_EQ(text(dialog, "text_charge_hint"), "再充值 14 元可升级为 VIP 3");
    // Fixes the whole sequence: the opening list, the order, the result query, then the VIP
    // refresh before the reload. A second 10100 would betray an order from the cancelled touch.
    EXPECT_EQ(commands(), (std::vector<int>{10016, 10100, 10101, 10030, 10016}));
    ASSERT_TRUE(until([&] { return rows() == 2; }));
}

TEST_F(ChargeTest, APurchaseFromTheScreenReloadsTheListAndTheVipBar)
{
    setVip(4, 12345);
    ChargeScene* scene = open<ChargeScene>("scenes2/chargeScene");
    ASSERT_NE(scene, nullptr);
    auto* bar = dynamic_cast<VipInfoElement*>(scene->findElementByIName("vipInfoBar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(text(bar, "text_vip_progress"), "123/200");

    buyConfirmed(0, "vipLevel: 5 powerCdTime: 0 powerBoughtTimes: 0 powerBuytimes: 0 sumAmount: 21000");
    // The refreshed sum is 21000 and grade 6 costs 30000, hence 210/300 and 90 yuan to go.
    ASSERT_TRUE(until([&] { return text(bar, "text_vip_progress") == "210/300"; }));
    EXPECT_EQ(text(bar, "text_vip_level"), "5");
    // The bar puts its spaces elsewhere than the dialog's hint does (90元 可 against 14 元可), so the
    // two expected texts cannot be shared.
    EXPECT_EQ(text(bar, "text_charge_hint"), "再充值 90元 可升级为 VIP 6");
    ASSERT_TRUE(until([&] { return sent(10016) == 2; }));
}

TEST_F(ChargeTest, AFailedPaymentRunsNoCompletion)
{
    setVip(1, 950);
    ChargeDialog* dialog = open<ChargeDialog>("scenes2/chargeDialog");
    ASSERT_NE(dialog, nullptr);
    answer(10100, kOrder);
    answer(10101, "result: 'failed'");
    touchRow(0, true);
    pay(1000, "third-2");
    // The tip shows that the failed result has been handled. Before it, the counts below would
    // prove nothing.
    ASSERT_TRUE(until([&] { return !inWorld("uic2/tip").empty(); }));
    frames(10);
    // The one request is the opening one.
    EXPECT_EQ(sent(10016), 1);
    EXPECT_EQ(sent(10030), 0);
    EXPECT_EQ(text(dialog, "text_charge_hint"), "再充值 0 元可升级为 VIP 2");
}

TEST_F(ChargeTest, AListArrivingAfterTheHostWentIsDropped)
{
    // open() would wait for the rows, but here the dialog has to go before its list is shown, so
    // screen() is used.
    answer(10016, kOffers);
    auto* dialog = screen<ChargeDialog>("scenes2/chargeDialog");
    ASSERT_NE(dialog, nullptr);
    dialog->RemoveSelf();
    // The records of the late reply are freed (the sanitizer build checks).
    ASSERT_TRUE(repliesRun(10016));
    frames(20);
    EXPECT_TRUE(inWorld("scenes2/chargeDialog").empty());
}

TEST_F(ChargeTest, ARowTagNamingNoOfferBuysNothing)
{
    ASSERT_NE(open<ChargeDialog>("scenes2/chargeDialog"), nullptr);
    engine::ui::Widget* button = rowWidget(0, "btn_charge");
    // With two offers, -1 lies before the first and 2 just past the last. The low 32 bits of 1 <<
    // 40 are zero, so a handler that narrowed the tag to a 32-bit int would buy offer 0.
    for (intptr_t tag : {intptr_t(-1), intptr_t(2), intptr_t(1) << 40}) {
        button->setTag(tag);
        // Called directly, so that the planted tag and the null sender below reach the handler
        // without a touch.
        list->onButtonClicked(button, engine::ui::TouchEventType::Ended);
    }
    list->onButtonClicked(nullptr, engine::ui::TouchEventType::Ended);
    frames(10);
    EXPECT_EQ(sent(10100), 0);
}

} // namespace
