// The count dialog of one item and the batch confirmation against the local
// game server: the count bounds, the gains shown, the requests and what their
// replies close, tip and call back; the two batch offers with nothing held.
#include <gtest/gtest.h>

#include "LotteryFixture.h"
#include "System/Screens/DepotSaleConfirm.h"
#include "System/Screens/DepotSellDialog.h"
#include "engine/ui/ScrollView.h"

namespace {

// Drives two depot dialogs through their named widgets and reads the results back as widget texts,
// recorded requests, tips and callback counts. A test sets the held amounts with hold, opens a
// dialog, queues the server's answer with reply or fail, and then clicks, so the answer is already
// waiting when the request goes out. Steps that depend on an answer wait through until, while
// settle gives unwanted traffic a chance to show before a check that nothing was sent. The last
// test needs no held items, because it passes the number of kinds straight to the confirmation.
class DepotDialogsTest : public LotteryTest {
protected:
    // The callback copies the pointer, so the int behind done must live until the dialog can no
    // longer complete. It counts up instead of setting a flag, so a completion that ran twice
    // would show. With a null done the completion is ignored.
    DepotSellDialog* sellDialog(int mode, const char* item, int* done = nullptr)
    {
        auto* dialog = DepotSellDialog::showDialog(mode, GameData::getInstance()->getItemDataByName(item), [done] {
            if (done) ++*done;
        });
        EXPECT_NE(dialog, nullptr);
        return dialog;
    }
    DepotSaleConfirm* confirmation() const { return opened<DepotSaleConfirm>("scenes/DepotSaleConfirm"); }
    // The result is -1 when list_prop is missing or is no ListView, which keeps a broken layout
    // apart from an empty list of 0 cells.
    static int cells(DepotSaleConfirm* dialog)
    {
        auto* list = dynamic_cast<engine::ui::ListView*>(dialog->findWidgetByName("list_prop"));
        return list ? list->getItemCount() : -1;
    }
    static float listWidth(DepotSaleConfirm* dialog) { return dialog->findWidgetByName("list_prop")->getSize().width; }
};

TEST_F(DepotDialogsTest, TheCountStaysBetweenOneAndTheHeldAmount)
{
    hold({{"scrap_a", 3}});
    DepotSellDialog* dialog = sellDialog(DepotSellDialog::kSell, "scrap_a");
    ASSERT_NE(dialog, nullptr);
    struct Case {
        const char* button;
        int count;
        const char* shown;
        const char* gain; // 30 gold a piece
    };
    // The presses run in order on one dialog, so every row starts from the count the row before it
    // left. The first decrease meets the lower bound at 1, the third increase meets the upper
    // bound at 3, and the gain follows as count x 30, such as 2 x 30 = 60.
    const Case cases[] = {
        {"btn_decrease", 1, "1/3", "30"}, {"btn_increase", 2, "2/3", "60"}, {"btn_increase", 3, "3/3", "90"},
        {"btn_increase", 3, "3/3", "90"}, {"btn_decrease", 2, "2/3", "60"}, {"btn_max", 3, "3/3", "90"},
        {"btn_decrease", 2, "2/3", "60"}, {"btn_decrease", 1, "1/3", "30"}, {"btn_decrease", 1, "1/3", "30"},
    };
    for (const Case& c : cases) {
        click(dialog, c.button);
        EXPECT_EQ(dialog->getCount(), c.count) << c.button;
        EXPECT_EQ(text(dialog, "text_buy_props_count"), c.shown) << c.button;
        EXPECT_EQ(text(dialog, "text_got_money"), c.gain) << c.button;
    }
    // The price of one piece and the held amount do not move with the chosen count, which is back
    // at 1 here.
    EXPECT_EQ(text(dialog, "text_sell_price"), "30");
    EXPECT_EQ(text(dialog, "text_props_count"), "3");
    EXPECT_EQ(text(dialog, "text_props_name"), "废铁");
    // Selling keeps the layout's own captions.
    EXPECT_EQ(text(dialog, "label_title"), "出售道具");
    EXPECT_EQ(text(dialog, "text_btn_sell"), "出 售");
}

TEST_F(DepotDialogsTest, ThreePiecesOfAnOilOfFiveHundredShowFifteenHundred)
{
    hold({{"oil_big", 4}});
    DepotSellDialog* dialog = sellDialog(DepotSellDialog::kUseOil, "oil_big");
    ASSERT_NE(dialog, nullptr);
    // The count starts at 1, so two presses make 3 of the 4 held, and the gain is 3 x 500 = 1500.
    click(dialog, "btn_increase");
    click(dialog, "btn_increase");
    EXPECT_EQ(text(dialog, "text_sell_price"), "500");
    EXPECT_EQ(text(dialog, "text_got_money"), "1500");
    EXPECT_EQ(text(dialog, "text_buy_props_count"), "3/4");
    // Using oil replaces the captions that a sale leaves as the layout has them.
    EXPECT_EQ(text(dialog, "label_title"), "使用机油");
    EXPECT_EQ(text(dialog, "label_hint"), "选择使用数量");
    EXPECT_EQ(text(dialog, "label_sell_price"), "增加：");
    EXPECT_EQ(text(dialog, "text_btn_sell"), "使 用");
}

TEST_F(DepotDialogsTest, TheReplyClosesTheDialogAndRunsTheCompletionAFailureKeepsItOpen)
{
    struct Case {
        int mode;
        const char* item;
        int command;
        const char* request;
        // These are the amounts left after the request, not the changes: 3 held less 2 sold leaves
        // 1. The gains are 2 x 30 = 60 gold and 2 x 500 = 1000 experience.
        Counts after;
        const char* tip; // "" for none
    };
    const Case cases[] = {
        {DepotSellDialog::kSell,
         "scrap_a",
         10008,
         "propid: \"scrap_a\" propNum: 2",
         {{"scrap_a", 1}, {"gold", 60}},
         ""},
        {DepotSellDialog::kUseOil,
         "oil_big",
         10028,
         "useType: 1 propid: \"oil_big\" num: 2",
         {{"oil_big", 1}, {"exp", 1000}},
         "增加了1000点经验"},
    };
    for (const Case& c : cases) {
        hold({{c.item, 3}});
        int done = 0;
        DepotSellDialog* dialog = sellDialog(c.mode, c.item, &done);
        ASSERT_NE(dialog, nullptr);
        // One press raises the count from 1 to 2, the number that the expected request and the
        // reply's amounts are built on.
        click(dialog, "btn_increase");
        // The failure comes first so that the same dialog can be used for the retry below.
        fail(c.command);
        click(dialog, "btn_sell");
        ASSERT_TRUE(answered(c.command));
        EXPECT_EQ(done, 0) << c.item;
        EXPECT_FALSE(inWorld("scenes/depotSellDialog").empty()) << c.item;

        // The second press on the surviving dialog shows that a failed request does not block
        // another one.
        reply(c.command, "", c.after);
        click(dialog, "btn_sell");
        ASSERT_TRUE(until([&] { return done == 1; })) << c.item;
        EXPECT_EQ(lastRequest(c.command), c.request);
        EXPECT_TRUE(gone("scenes/depotSellDialog")) << c.item;
        // The whole tip list is compared, so a second tip would fail the case too. A case with an
        // empty tip makes no check here.
        if (*c.tip) {
            EXPECT_EQ(tips(), std::vector<std::string>{c.tip});
        }
    }
}

TEST_F(DepotDialogsTest, TheBatchOffersRunTheirCallbackAtOnceWhenNothingOfTheKindIsHeld)
{
    // The five gift boxes are neither oil nor useless goods, so holding them must not open either
    // confirmation.
    hold({{"oil_big", 0}, {"scrap_a", 0}, {"box_gift", 5}});
    for (auto offer : {&DepotSaleConfirm::importAllExp, &DepotSaleConfirm::sellAllUselessProps}) {
        int calls = 0;
        offer([&calls] { ++calls; });
        // No frame is stepped between the offer and this check, so the callback has to run inside
        // the call itself.
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(confirmation(), nullptr);
    }
    settle();
    EXPECT_EQ(server.frameCount(), 0u);
}

TEST_F(DepotDialogsTest, UsingEveryOilListsThemWithTheirGainAndSendsOneRequest)
{
    // The scrap is held to show that the oil offer leaves it out: the list has two cells, not
    // three.
    hold({{"oil_big", 2}, {"oil_small", 3}, {"scrap_a", 4}});
    int calls = 0;
    DepotSaleConfirm::importAllExp([&calls] { ++calls; });
    DepotSaleConfirm* dialog = confirmation();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(text(dialog, "text_title"), "使用机油");
    EXPECT_EQ(text(dialog, "text_hint"), "是否使用以下机油道具？");
    EXPECT_EQ(text(dialog, "text_btn_confirm"), "使 用");
    EXPECT_EQ(cells(dialog), 2);
    EXPECT_EQ(text(dialog, "text_got_money"), "1600"); // 2 x 500 + 3 x 200
    EXPECT_TRUE(visible(dialog, "panel_got_props"));

    reply(10028, "", {{"oil_big", 0}, {"oil_small", 0}, {"exp", 1600}});
    click(dialog, "btn_confirm");
    ASSERT_TRUE(until([&] { return calls == 1; }));
    // The batch request carries a use type of 2 and no item or count, unlike the single dialog's
    // type 1 with both.
    EXPECT_EQ(lastRequest(10028), "useType: 2");
    EXPECT_TRUE(gone("scenes/DepotSaleConfirm"));
    EXPECT_EQ(tips(), std::vector<std::string>{"获得了经验1600"});
}

TEST_F(DepotDialogsTest, SellingEveryUselessItemKeepsTheLayoutsCaptionAndClosingOnlyCallsBack)
{
    // The medals are held but not offered, so two cells remain and the gain counts the scrap
    // alone.
    hold({{"scrap_a", 2}, {"scrap_b", 1}, {"medal", 3}});
    int calls = 0;
    DepotSaleConfirm::sellAllUselessProps([&calls] { ++calls; });
    DepotSaleConfirm* dialog = confirmation();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(text(dialog, "text_title"), "出 售");
    EXPECT_EQ(text(dialog, "text_hint"), "是否出售以下无用的物品？");
    EXPECT_EQ(text(dialog, "text_btn_confirm"), "确 定");
    EXPECT_EQ(cells(dialog), 2);
    EXPECT_EQ(text(dialog, "text_got_money"), "72"); // 2 x 30 + 12

    click(dialog, "btn_close");
    // Closing runs the callback during the click, before any frame is stepped, and without a sale.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(gone("scenes/DepotSaleConfirm"));
    settle();
    EXPECT_EQ(sent(10027), 0);

    // Nothing was sold by closing, so the same goods are offered again. The shared counter goes
    // from 1 to 2 when the sale succeeds.
    DepotSaleConfirm::sellAllUselessProps([&calls] { ++calls; });
    ASSERT_NE(confirmation(), nullptr);
    reply(10027, "", {{"scrap_a", 0}, {"scrap_b", 0}, {"gold", 72}});
    click(confirmation(), "btn_confirm");
    ASSERT_TRUE(until([&] { return calls == 2; }));
    EXPECT_EQ(tips(), std::vector<std::string>{"获得了金币72"});
}

TEST_F(DepotDialogsTest, TheListIsNarrowedToFourCellsAndFullWidthBeyond)
{
    // A cell is 84 wide, so n cells need 84n + 6(n - 1): 84 for one, 2 x 84 + 6 = 174 for two and
    // 4 x 84 + 18 = 354 for four. Five would need 444, more than the panel has, so the width stays
    // at 360.
    const struct {
        int kinds;
        float width;
    } cases[] = {{1, 84}, {2, 174}, {4, 354}, {5, 360}, {9, 360}}; // margin 6, panel 360
    for (const auto& c : cases) {
        DepotSaleConfirm* dialog = DepotSaleConfirm::showDialog(c.kinds, "t", "h", "", "", 0);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(listWidth(dialog), c.width) << c.kinds;
        EXPECT_FALSE(visible(dialog, "panel_got_props")) << c.kinds;
        // Removing the dialog keeps the cases from stacking up on one another.
        dialog->RemoveSelf();
    }
}

} // namespace
