// The mine build, rebuild, info and acceleration dialogs against the local
// game server: what each shows for a slot, the checks before a request (the
// balance, the one stamina factory, the caps at 10), the requests and their
// replies written into the slot, and replies that arrive after the mine
// screen freed its slots.
#include <gtest/gtest.h>

#include "MineFixture.h"
#include "System/Screens/MineAccelerateDialog.h"
#include "System/Screens/MineBuildDialog.h"
#include "System/Screens/MineInfoDialog.h"

namespace {

// Adds a list of mine slots to the mine fixture. A test fills a slot with slot(), opens a dialog
// on it, scripts the server's reply with answer(), presses a button, and waits with until() for
// the reply to reach the slot.
class MineDialogsTest : public MineTest {
protected:
    void SetUp() override
    {
        // The base goes first because it pins the clock and prepares the models. TearDown runs in
        // the reverse order, freeing the slots while the base fixture is still up.
        MineTest::SetUp();
        mine_model.initMineList(slots);
    }
    void TearDown() override
    {
        mine_model.clear(slots);
        MineTest::TearDown();
    }
    // Overwrites the item already at position i instead of replacing it, so a dialog holding that
    // item sees the new values. An unbuilt slot is kind "" with level, star and status 0. cd is an
    // absolute time in epoch seconds, such as kNow + 3600, not a duration. The index in the item
    // is left alone.
    MineItem& slot(int i, const char* kind, int level, int star, int status, int cd = 0, int collect = 0)
    {
        MineItem& item = *slots[static_cast<size_t>(i)];
        item.mineId = kind;
        item.mineLevel = level;
        item.mineStar = star;
        item.status = status;
        item.cdtime = cd;
        item.collectTime = collect;
        return item;
    }
    static void setMoney(int gold, int diamond)
    {
        ItemsVarData::getInstance()->getItem("gold") = gold;
        ItemsVarData::getInstance()->getItem("diamond") = diamond;
    }
    // The copy of the build row in the dialog's panel of kind index i.
    static engine::ui::Widget* row(BaseElement* dialog, int i)
    {
        // Panel names count from 1 while kinds count from 0, so kind 2 sits in panel_mine_3. A
        // missing or empty panel gives nullptr, which the callers assert on.
        engine::ui::Widget* panel = widget(dialog, "panel_mine_" + std::to_string(i + 1));
        return panel && !panel->getChildren().empty() ? dynamic_cast<engine::ui::Widget*>(panel->getChildren()[0])
                                                      : nullptr;
    }
    // Calls the handler directly with the Began and Ended of one tap, so a disabled button would
    // not stop it. The button's name is built from kindAt(i), the dialog's own order of kinds. A
    // failed ASSERT here leaves only this helper, and the test goes on.
    static void press(MineBuildDialog* dialog, int i)
    {
        engine::ui::Widget* r = row(dialog, i);
        ASSERT_NE(r, nullptr);
        engine::ui::Widget* button = r->findWidgetByName("btn_create_" + dialog->kindAt(i));
        ASSERT_NE(button, nullptr);
        dialog->onBuildBtnClicked(button, engine::ui::TouchEventType::Began);
        dialog->onBuildBtnClicked(button, engine::ui::TouchEventType::Ended);
    }

    ServiceList<MineItem> slots;
    // Completion callbacks seen so far. The dialogs' lambdas capture this and raise it, so it adds
    // up over the cases of a looping test.
    int callbacks = 0;
};

// The order must match the dialog's panels: the tests look for the button of kKinds[i] inside the
// row of panel i + 1.
const char* const kKinds[] = {"gold", "exp", "tili"};

TEST_F(MineDialogsTest, TheBuildDialogShowsEveryKindAtLevelOneWithGoldPrices)
{
    slot(1, "", 0, 0, 0);
    MineBuildDialog* dialog = MineBuildDialog::showDialog(
        slots[1], [] {}, false);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getCName(), "scenes2/MineBuildDialog");
    EXPECT_EQ(text(dialog, "text_time"), mine_model.getMineTimeStr("gold", 1, 1));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(kKinds[i]);
        engine::ui::Widget* r = row(dialog, i);
        ASSERT_NE(r, nullptr);
        // The slot is at level 0, yet the rows describe what a build would give: production at
        // level 1 with star 0.
        EXPECT_EQ(textOf(r->findWidgetByName("text_production")), mine_model.getProductionStr(kKinds[i], 1, 0));
        EXPECT_EQ(textOf(r->findWidgetByName("text_price")), mine_model.getBuildPriceStr(kKinds[i], 1));
        EXPECT_EQ(textOf(r->findWidgetByName("label_btn_create")), "建 造");
        EXPECT_FALSE(shown(r->findWidgetByName("image_owner")));
        engine::ui::Widget* button = r->findWidgetByName(std::string("btn_create_") + kKinds[i]);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isEnabled());
        // The click handler receives only the button and the touch event, so the tag is checked as
        // the link from a button back to its kind index.
        EXPECT_EQ(button->getTag(), i);
    }
}

TEST_F(MineDialogsTest, TheRebuildDialogShowsTheSlotsLevelAndStarWithDiamondPricesAndMarksItsKind)
{
    slot(2, "exp", 4, 3, 2);
    MineBuildDialog* dialog = MineBuildDialog::showDialog(
        slots[2], [] {}, true);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getCName(), "scenes2/MineRebuildDialog");
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(kKinds[i]);
        engine::ui::Widget* r = row(dialog, i);
        ASSERT_NE(r, nullptr);
        // Only the row of the slot's present kind carries the owner mark, and its button is
        // disabled, since rebuilding into the same kind changes nothing. The other two rows are
        // the reverse.
        const bool present = std::string(kKinds[i]) == "exp";
        // All three rows use the slot's own level 4 and star 3, because a rebuild keeps both and
        // swaps only the kind.
        EXPECT_EQ(textOf(r->findWidgetByName("text_production")), mine_model.getProductionStr(kKinds[i], 4, 3));
        EXPECT_EQ(textOf(r->findWidgetByName("text_price")), mine_model.getRebuildPriceStr(kKinds[i], 4));
        EXPECT_EQ(textOf(r->findWidgetByName("label_btn_create")), "改 建");
        EXPECT_EQ(shown(r->findWidgetByName("image_owner")), present);
        EXPECT_EQ(on(r->findWidgetByName(std::string("btn_create_") + kKinds[i])), !present);
    }
}

TEST_F(MineDialogsTest, BuildingSendsTheKindAndWritesTheReplyIntoTheSlotThenClosesAndCallsBack)
{
    // With no diamonds at all, the build can go through only if gold is the currency it checks.
    setMoney(1000000, 0);
    slot(1, "", 0, 0, 0);
    MineBuildDialog* dialog = MineBuildDialog::showDialog(
        slots[1], [this] { ++callbacks; }, false);
    ASSERT_NE(dialog, nullptr);
    // The dialog removes itself once the reply has been handled, so the raw pointer must not be
    // used after that. The weak reference turns null and shows the closing.
    engine::WeakRef<BaseElement> held(dialog);
    // The reply is scripted before the press because the press sends the request without a
    // question first. Its cdTime is kNow + 3600.
    answer(20201, "mineLevel: 1 mineStar: 0 status: 1 cdTime: 1767229200");
    press(dialog, 0);
    ASSERT_TRUE(until([&] { return callbacks > 0; }));
    EXPECT_EQ(lastRequest(20201), "index: 1 mineId: \"gold\"");
    EXPECT_EQ(slots[1]->mineId, "gold");
    EXPECT_EQ(slots[1]->status, 1);
    EXPECT_EQ(slots[1]->cdtime, 1767229200);
    // The extra frames let the removal finish and would also bring out a second callback, which
    // the count of 1 below rules out.
    settle();
    EXPECT_EQ(held.get(), nullptr);
    EXPECT_EQ(callbacks, 1);
}

TEST_F(MineDialogsTest, ChecksBeforeSendingSendNothing)
{
    struct Case {
        const char* name;
        bool rebuild;
        int kind; // index of the pressed kind
        bool ownsStaminaFactory;
        int gold, diamond;
        const char* notice;
        const char* offer; // the start of the balance check's own offer
    } cases[] = {
        {"a second stamina factory", false, 2, true, 1000000, 1000000, "你已经拥有一座能量厂了，无法建造更多的能量厂。",
         ""},
        {"a second stamina factory by rebuilding", true, 2, true, 1000000, 1000000,
         "你已经拥有一座能量厂了，无法建造更多的能量厂。", ""},
        {"too little gold", false, 0, false, 0, 1000000, "<none>", "金币不足"},
        {"too few diamonds", true, 0, false, 1000000, 0, "<none>", "钻石不足"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setMoney(c.gold, c.diamond);
        mine_model.hasTiliFactory = c.ownsStaminaFactory;
        // A rebuild case starts as a level 2 exp factory, so the pressed kind, gold or tili,
        // differs from the present one and its button is a real choice.
        slot(0, c.rebuild ? "exp" : "", c.rebuild ? 2 : 0, 0, c.rebuild ? 2 : 0);
        MineBuildDialog* dialog = MineBuildDialog::showDialog(
            slots[0], [this] { ++callbacks; }, c.rebuild);
        ASSERT_NE(dialog, nullptr);
        press(dialog, c.kind);
        EXPECT_EQ(notice(), c.notice);
        // rfind with position 0 matches only at the start of the text, so this is a "starts with"
        // test that leaves the rest of the offer open. An empty offer means that no question may
        // be open.
        if (*c.offer) {
            EXPECT_EQ(question().rfind(c.offer, 0), 0u) << question();
        } else
            EXPECT_EQ(question(), "<none>");
        settle();
        // Build and rebuild requests are added together, so sending the wrong one of the two is
        // caught as well.
        EXPECT_EQ(sent(20201) + sent(20204), 0);
        EXPECT_EQ(callbacks, 0);
        // A failed check leaves the dialog open. It and its popups are removed before the next
        // case, because notice() and question() read the last one open and would otherwise report
        // this case's text. The name is read once, before the first removal.
        for (BaseElement* e : inWorld(dialog->getCName())) e->RemoveSelf();
        for (const char* open : {"uic/confirmDialogOne", "uic/confirmDialogTwo"})
            for (BaseElement* e : inWorld(open)) e->RemoveSelf();
        settle();
    }
}

TEST_F(MineDialogsTest, RebuildingAsksWithThePriceThenTellsAndCallsBack)
{
    // The mirror of the build test: gold is 0, so the rebuild must be paid in diamonds.
    setMoney(0, 1000000);
    slot(2, "exp", 4, 3, 2);
    MineBuildDialog* dialog = MineBuildDialog::showDialog(
        slots[2], [this] { ++callbacks; }, true);
    ASSERT_NE(dialog, nullptr);
    press(dialog, 2);
    EXPECT_EQ(question(), "是否花费<color=#FF00FFFF>" + mine_model.getRebuildPriceStr("tili", 4) + "<>钻石改建工厂?");
    // The press has only opened the question; the request leaves after Yes, so the reply can still
    // be scripted here. It is empty, so the new kind written into the slot has to come from the
    // request.
    answer(20204, "");
    answerYes();
    ASSERT_TRUE(until([&] { return callbacks > 0; }));
    EXPECT_EQ(lastRequest(20204), "index: 2 toMineId: \"tili\"");
    EXPECT_EQ(slots[2]->mineId, "tili");
    EXPECT_EQ(slots[2]->mineLevel, 4);
    // The fixture resets this flag to false before each test, so true here means the rebuild
    // itself set it.
    EXPECT_TRUE(mine_model.bHasTiliFactory());
    EXPECT_EQ(tips(), std::vector<std::string>{"改建成功"});
}

TEST_F(MineDialogsTest, AReplyAfterTheSlotsWereFreedOrARefusedOneCallsNothing)
{
    setMoney(1000000, 0);
    for (bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "refused" : "slots freed");
        slot(1, "", 0, 0, 0);
        MineBuildDialog* dialog = MineBuildDialog::showDialog(
            slots[1], [this] { ++callbacks; }, false);
        ASSERT_NE(dialog, nullptr);
        engine::WeakRef<BaseElement> held(dialog);
        if (refused)
            server.script(20201, peers::Answer::error(3, "no"));
        else
            answer(20201, "mineLevel: 1 mineStar: 0 status: 1 cdTime: 5");
        // sent() counts over the whole test, so the second round already starts at 1. Waiting for
        // before + 1 waits for this round's request and not the earlier one.
        const int before = sent(20201);
        press(dialog, 0);
        if (!refused) {
            // No frame is stepped between the press and this swap, so the reply arrives when the
            // item the dialog was opened on is gone and a new one stands at the same position.
            mine_model.clear(slots);
            mine_model.initMineList(slots);
        }
        ASSERT_TRUE(sentAndAnswered(20201, before + 1));
        EXPECT_EQ(callbacks, 0);
        // In the freed round this reads the new item, which shows that the late reply was not
        // written into whatever now occupies position 1.
        EXPECT_EQ(slots[1]->mineId, "");
        EXPECT_NE(held.get(), nullptr) << "the dialog stays open";
        if (held.get()) held->RemoveSelf();
        settle();
    }
}

// ---- the info dialog ----------------------------------------------------

TEST_F(MineDialogsTest, TheStarDisplayFillsHalfStepsAcrossFivePanels)
{
    // Per panel: 0 empty frame, 1 half star, 2 full star.
    struct Case {
        int star;
        // Each panel is worth two stars. Five stars fill two panels and half of the third, giving
        // 2, 2, 1, 0, 0. Twelve is beyond the five panels and looks the same as ten.
        int expected[5];
    } cases[] = {{0, {0, 0, 0, 0, 0}}, {1, {1, 0, 0, 0, 0}},  {2, {2, 0, 0, 0, 0}},
                 {5, {2, 2, 1, 0, 0}}, {10, {2, 2, 2, 2, 2}}, {12, {2, 2, 2, 2, 2}}};
    slot(0, "gold", 1, 0, 2);
    MineInfoDialog* dialog = MineInfoDialog::showDialog(slots[0], nullptr);
    ASSERT_NE(dialog, nullptr);
    for (const Case& c : cases) {
        dialog->showStar(c.star);
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(std::to_string(c.star) + " stars, panel " + std::to_string(i + 1));
            engine::ui::Widget* panel = widget(dialog, "panel_star_" + std::to_string(i + 1));
            ASSERT_NE(panel, nullptr);
            // The same dialog is redrawn for all the cases, so showStar has to replace the
            // previous item; adding to it would leave two children at the second case.
            ASSERT_EQ(panel->getChildrenCount(), 1u) << "one fresh star item";
            auto* item = dynamic_cast<engine::ui::Widget*>(panel->getChildren()[0]);
            const int look = c.expected[i];
            // A half star keeps the empty frame visible behind image_star_1. A full star hides the
            // frame and shows both star images.
            EXPECT_EQ(shown(item->findWidgetByName("image_star_bg")), look < 2);
            EXPECT_EQ(shown(item->findWidgetByName("image_star_1")), look >= 1);
            EXPECT_EQ(shown(item->findWidgetByName("image_star_2")), look >= 2);
        }
    }
}

TEST_F(MineDialogsTest, PricesAndPercentsRoundAsTheQuestionsShowThem)
{
    // 1.15f is stored slightly below 1.15, so cutting off the fraction would give 14. 1.125f is
    // exact, and its 12.5 percent rounds up to 13.
    EXPECT_EQ(MineInfoDialog::starRatePercent(1.15f), 15);
    EXPECT_EQ(MineInfoDialog::starRatePercent(1.125f), 13);
    EXPECT_EQ(MineInfoDialog::starRatePercent(1.0f), 0);
    struct Case {
        // Seconds are first rounded up to whole minutes, then priced at perMinDiamond per perMin
        // minutes. 601 s is 11 minutes, so 11 * 2 / 1 = 22; 61 s is 2 minutes, so 2 * 3 / 10 =
        // 0.6, charged as 1. No time left, a past end time or a perMin of 0 costs 0.
        int left, perMin, perMinDiamond, price;
    } cases[] = {{61, 10, 3, 1}, {0, 10, 3, 0}, {-5, 10, 3, 0}, {600, 1, 2, 20}, {601, 1, 2, 22}, {60, 0, 3, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(MineAccelerateDialog::cdPrice(kNow + c.left, kNow, c.perMin, c.perMinDiamond), c.price)
            << c.left << " s at " << c.perMin << "/" << c.perMinDiamond;
}

TEST_F(MineDialogsTest, TheInfoDialogSwitchesItsButtonsAndPricesByTheUpgradeAndTheCaps)
{
    struct Case {
        const char* name;
        int level, star, status;
        bool accelerate, upgradeLevel, levelPrice, starPrice;
        const char* label;
        std::string remain;
    } cases[] = {
        {"producing", 3, 2, 2, false, true, true, true, "升级时间：", mine_model.getUpgradeTimeStr("gold", 4)},
        {"upgrading", 3, 2, 2 | 16, true, false, false, true, "升级剩余时间：", Util::getRemainTime(kNow + 3600)},
        {"level 10", 10, 2, 2, false, true, false, true, "升级时间：", "--------"},
        {"star 10", 3, 10, 2, false, true, true, false, "升级时间：", mine_model.getUpgradeTimeStr("gold", 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets the same end time, so the cases without bit 16 also show that cdtime is
        // ignored there. settle() does not move the pinned clock, so the remaining time computed
        // in the table stays right.
        slot(0, "gold", c.level, c.star, c.status, kNow + 3600);
        MineInfoDialog* dialog = MineInfoDialog::showDialog(slots[0], nullptr);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(text(dialog, "text_mine_name"), "铸币厂");
        EXPECT_EQ(text(dialog, "text_level"), "LV" + std::to_string(c.level));
        EXPECT_EQ(text(dialog, "text_production_after"), mine_model.getProductionStr("gold", c.level + 1, c.star));
        // The text is written even at level 10, where it is the string for level 11; only the
        // visibility checked below changes. The star price does the same at star 10.
        EXPECT_EQ(text(dialog, "text_price1"), mine_model.getBuildPriceStr("gold", c.level + 1));
        EXPECT_EQ(text(dialog, "text_price2"), mine_model.getStarPriceStr("gold", c.star + 1));
        EXPECT_EQ(on(widget(dialog, "btn_accelerate")), c.accelerate);
        EXPECT_EQ(on(widget(dialog, "btn_upgrade_level")), c.upgradeLevel);
        EXPECT_EQ(shown(widget(dialog, "text_price1")), c.levelPrice);
        EXPECT_EQ(shown(widget(dialog, "panel_icon_price1")), c.levelPrice);
        EXPECT_EQ(shown(widget(dialog, "text_price2")), c.starPrice);
        EXPECT_EQ(text(dialog, "label_upgrade_time"), c.label);
        EXPECT_EQ(text(dialog, "text_remain_time"), c.remain);
        dialog->RemoveSelf();
        settle();
    }
}

TEST_F(MineDialogsTest, UpgradesAskWithTheirPricesAndWriteTheReplyBack)
{
    setMoney(1000000, 1000000);
    slot(0, "gold", 3, 2, 2);
    int closed = 0;
    MineInfoDialog* dialog = MineInfoDialog::showDialog(slots[0], [&closed] { ++closed; });
    ASSERT_NE(dialog, nullptr);

    click(dialog, "btn_upgrade_level");
    EXPECT_EQ(question(),
              "是否花费<color=#FFFF00FF>" + mine_model.getBuildPriceStr("gold", 4) + "<>金币升级工厂等级？");
    // Status 18 is 2 | 16, producing with an upgrade running, which is why the accelerate button
    // is enabled once the dialog has redrawn.
    answer(20202, "status: 18 cdTime: 1767229200");
    answerYes();
    ASSERT_TRUE(until([&] { return slots[0]->status == 18; }));
    EXPECT_EQ(lastRequest(20202), "index: 0");
    EXPECT_EQ(slots[0]->cdtime, 1767229200);
    settle();
    EXPECT_TRUE(on(widget(dialog, "btn_accelerate")));

    // The next star is gold_3 of the pack: star_money 150, star_rate 1.15.
    click(dialog, "btn_upgrade_star");
    // The expected text holds a backslash followed by the letter n, not a line break.
    EXPECT_EQ(question(),
              "工厂升星后可提高总产量<color=#FFFF00FF>15%<>\\n是否花费<color=#FFFF00FF>150<>钻石升级工厂星级？");
    answer(20203, "mineStar: 3");
    answerYes();
    ASSERT_TRUE(until([&] { return slots[0]->mineStar == 3; }));
    // Two upgrades have gone through by now, so neither of them ran the completion callback.
    EXPECT_EQ(closed, 0);
    dialog->RemoveSelf();
    settle();
    EXPECT_EQ(closed, 1) << "the completion callback runs once, on leaving";
}

TEST_F(MineDialogsTest, UpgradesStopAtTen)
{
    setMoney(1000000, 1000000);
    // Level and star are both at the cap and money is ample, so only the cap can stop the clicks.
    // The level button stays enabled at 10 and answers with a tip; both caps share the same text.
    slot(0, "gold", 10, 10, 2);
    MineInfoDialog* dialog = MineInfoDialog::showDialog(slots[0], nullptr);
    ASSERT_NE(dialog, nullptr);
    click(dialog, "btn_upgrade_level");
    click(dialog, "btn_upgrade_star");
    EXPECT_EQ(tips(), (std::vector<std::string>{"已到最高等级", "已到最高等级"}));
    EXPECT_EQ(question(), "<none>");
}

// ---- the acceleration dialog ---------------------------------------------

TEST_F(MineDialogsTest, SpeedUpsShowTheirCountsAndOnlyOwnedOnesTakeTouches)
{
    // Only the one-hour item is owned; the fixture's TearDown puts all three counts back to 0.
    // That is why just the middle button takes touches below.
    ItemsVarData::getInstance()->getItem("speed_02") = 3;
    slot(1, "exp", 2, 0, 2 | 16, kNow + 3600);
    MineAccelerateDialog* dialog = MineAccelerateDialog::showDialog(slots[1], nullptr);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(text(dialog, "text_mine_name"), "炼油厂:");
    EXPECT_EQ(text(dialog, "text_level_from"), "LV2");
    EXPECT_EQ(text(dialog, "text_level_to"), "LV3");
    EXPECT_EQ(text(dialog, "text_upgrade_time"), "01:00:00");
    // cd_per_min 1 and cd_per_min_diamond 2 of the pack: 60 minutes cost 120.
    EXPECT_EQ(text(dialog, "text_price"), "120");
    const char* descs[] = {"加速10分钟", "加速1小时", "加速4小时"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        engine::ui::Widget* panel = widget(dialog, "panel_accelerate_" + std::to_string(i + 1));
        ASSERT_NE(panel, nullptr);
        auto* item = dynamic_cast<engine::ui::Widget*>(panel->getChildren().at(0));
        EXPECT_EQ(textOf(item->findWidgetByName("text_prop_desc")), descs[i]);
        EXPECT_EQ(item->findWidgetByName("btn_use")->isTouchEnabled(), i == 1);
    }
    // Moves the game clock two seconds on while stepping frames, so the dialog's own timer redraws
    // the countdown from 3600 to 3598 seconds.
    advance(2.0f);
    EXPECT_EQ(text(dialog, "text_upgrade_time"), "00:59:58");
}

TEST_F(MineDialogsTest, ASpeedUpThatEndsTheUpgradeClosesTheDialogAndOneThatDoesNotRedraws)
{
    ItemsVarData::getInstance()->getItem("speed_01") = 1;
    slot(1, "exp", 2, 0, 2 | 16, kNow + 3600);
    int closed = 0;
    MineAccelerateDialog* dialog = MineAccelerateDialog::showDialog(slots[1], [&closed] { ++closed; });
    ASSERT_NE(dialog, nullptr);
    engine::WeakRef<BaseElement> held(dialog);
    // Finds the button anew on each call, so a redraw between two uses cannot leave it with an old
    // pointer.
    auto use = [&](int i) {
        auto* item = dynamic_cast<engine::ui::Widget*>(
            widget(dialog, "panel_accelerate_" + std::to_string(i + 1))->getChildren().at(0));
        engine::ui::Widget* button = item->findWidgetByName("btn_use");
        dialog->onBtnUseClicked(button, engine::ui::TouchEventType::Began);
        dialog->onBtnUseClicked(button, engine::ui::TouchEventType::Ended);
    };
    // The new end time is kNow + 3000, ten minutes sooner, and bit 16 is still set in status 18.
    // The dialog therefore stays open and shows 50 minutes.
    answer(20206, "index: 1 mineId: \"exp\" mineLevel: 2 mineStar: 0 status: 18 cdtime: 1767228600 collectTime: 0");
    use(0);
    ASSERT_TRUE(until([&] { return slots[1]->cdtime == 1767228600; }));
    settle();
    EXPECT_EQ(lastRequest(20206), "index: 1 speedId: \"speed_01\"");
    EXPECT_EQ(tips(), std::vector<std::string>{"已加速10分钟"});
    EXPECT_EQ(text(dialog, "text_upgrade_time"), "00:50:00");
    ASSERT_NE(held.get(), nullptr);

    // Status 2 no longer has bit 16, so the upgrade is over and the dialog closes. From here on
    // the test reads the slot and the weak reference, not the dialog pointer.
    answer(20206, "index: 1 mineId: \"exp\" mineLevel: 3 mineStar: 0 status: 2 cdtime: 0 collectTime: 0");
    use(0);
    ASSERT_TRUE(until([&] { return held.get() == nullptr; }));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(slots[1]->mineLevel, 3);
}

TEST_F(MineDialogsTest, ClearingAsksForItsPriceAndNothingIsLeftToClearAtZero)
{
    ItemsVarData::getInstance()->getItem("diamond") = 1000;
    ItemsVarData::getInstance()->getItem("speed_01") = 1;
    // 61 seconds count as 2 minutes, which at 2 diamonds per minute makes the 4 in the question.
    slot(1, "exp", 2, 0, 2 | 16, kNow + 61);
    MineAccelerateDialog* dialog = MineAccelerateDialog::showDialog(slots[1], nullptr);
    ASSERT_NE(dialog, nullptr);
    engine::WeakRef<BaseElement> held(dialog);
    click(dialog, "btn_clear_time");
    EXPECT_EQ(question(), "是否花费<color=#FF00FFFF>4<>钻石清除升级时间?");
    for (BaseElement* e : inWorld("uic/confirmDialogTwo")) e->RemoveSelf();
    settle();

    // Changed behind the dialog's back: the click has to read the slot's end time again and not
    // rely on the price it has drawn. One speed_01 is owned, so a lack of items is not what stops
    // the use below.
    slots[1]->cdtime = kNow; // nothing left
    click(dialog, "btn_clear_time");
    dialog->onBtnUseClicked(widget(dialog, "btn_use"), engine::ui::TouchEventType::Ended);
    EXPECT_EQ(question(), "<none>");
    settle();
    EXPECT_EQ(sent(20206) + sent(20207), 0);

    // With time left again the same dialog asks once more, so the refused clicks did not close or
    // lock it.
    slots[1]->cdtime = kNow + 61;
    click(dialog, "btn_clear_time");
    answer(20207, "index: 1 mineId: \"exp\" mineLevel: 3 mineStar: 0 status: 2 cdtime: 0 collectTime: 0");
    answerYes();
    ASSERT_TRUE(until([&] { return held.get() == nullptr; }));
    EXPECT_EQ(lastRequest(20207), "index: 1");
}

} // namespace
