// The lottery hub and the draw dialog against the local game server: prices,
// free draws and count-downs, the diamond checks, the reveal in the slots of
// each mode, the plane-get dialog for planes and converted fragments, and
// what closing hands back to the hub.
#include <gtest/gtest.h>

#include "LotteryFixture.h"
#include "System/Screens/LotteryDrawBuy.h"
#include "System/Screens/LotteryDrawScene.h"
#include "System/UI/MaterialIcon.h"

namespace {

// Scripts server replies in protobuf text format and drives the lottery hub and the draw dialog
// against them, then reads labels, slots and request counts back. info() builds the hub's state
// for command 10021 and drawn() the draw result for 10022; a reply is scripted before the step
// that makes the screen ask for it. The device clock moves only when a test changes s_now, while
// step() only runs frames, so the count-down checks do both. A fake plane-get dialog records its
// calls and keeps the callback that lets the reveal go on.
std::string info(int cube, int free, int one = 120, int ten = 1080)
{
    return Util::createString("sudokuCdtime: %d oneCdtime: %d oneDiamond: %d tenDiamond: %d", cube, free, one, ten);
}

// A draw reply: the free-draw time, the bought item, and the prizes.
std::string drawn(int cdtime, const std::vector<std::pair<std::string, int>>& prizes, const char* bought = "scrap_a",
                  int count = 1)
{
    std::string text = Util::createString("cdtime: %d propid: \"%s\" count: %d index: -1 ", cdtime, bought, count);
    // Each prize becomes its own repeated items block, so {"part1", 3} adds items { propid:
    // "part1" count: 3 }. The list order is the reveal order, and a prize named twice stays two
    // entries.
    for (const auto& p : prizes)
        text += "items { propid: \"" + p.first + "\" count: " + std::to_string(p.second) + " } ";
    return text;
}

// Replaces the plane-get dialog with a recorder, so a test decides when the player "closes" it by
// calling pendingPlaneDialog.
class LotteryDrawTest : public LotteryTest {
protected:
    void SetUp() override
    {
        LotteryTest::SetUp();
        LotteryDrawBuy::setPlaneGetDialog(
            [this](BaseElement*, const std::string& plane, const std::string& note, const std::function<void()>& done) {
                // Plane and note are joined with a bar, so "plane_a|" means the dialog opened
                // without a note.
                planeDialogs.push_back(plane + "|" + note);
                pendingPlaneDialog = done;
                // True reports that a dialog opened, which makes the reveal wait for done.
                return true;
            });
    }
    void TearDown() override
    {
        // The hook is static and its lambda captures this test object, so it has to be cleared
        // before the object goes away.
        LotteryDrawBuy::setPlaneGetDialog(nullptr);
        pendingPlaneDialog = nullptr;
        LotteryTest::TearDown();
    }

    // Opens the hub on the given state and waits until its first panel can be used. Returns null
    // when the scene did not open, so callers assert on it; the check inside is an EXPECT because
    // gtest's fatal asserts need a function returning void.
    LotteryDrawScene* hub(const std::string& state)
    {
        // Scripted before the screen opens, because the hub asks for its state by itself.
        reply(10021, state);
        auto* scene = screen<LotteryDrawScene>("scenes2/lotteryDrawScene");
        if (scene) {
            EXPECT_TRUE(until([&] { return enabled(scene, "panel_1"); }));
        }
        return scene;
    }
    LotteryDrawBuy* drawDialog() const { return opened<LotteryDrawBuy>("scenes2/lotteryDrawBuy"); }
    // Steps until the reveal has ended (the buy area is enabled again).
    bool revealed(LotteryDrawBuy* dialog)
    {
        return until([&] { return enabled(dialog, "panel_btn_buy"); });
    }
    // Gives one string per revealed icon in slot order, such as "part1x3". An icon without an item
    // yields "?", so the later entries keep their positions.
    static std::vector<std::string> slotPrizes(LotteryDrawBuy* dialog)
    {
        std::vector<std::string> out;
        for (MaterialIcon* icon : dialog->getPrizeIcons())
            out.push_back(icon->getItem() ? icon->getItem()->name + "x" + std::to_string(icon->getCount()) : "?");
        return out;
    }

    std::vector<std::string> planeDialogs;
    std::function<void()> pendingPlaneDialog;
};

TEST_F(LotteryDrawTest, AFreeSingleDrawReadsFreeAndOpensWithoutADiamondCheck)
{
    // With no diamonds held, any check on the single draw would raise the question instead of
    // opening the dialog.
    hold({{"diamond", 0}});
    LotteryDrawScene* scene = hub(info(0, 0));
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(text(scene, "text_price_one"), "免费");
    EXPECT_EQ(text(scene, "text_price_ten"), "1080");
    EXPECT_FALSE(visible(scene, "text_refresh_2"));
    EXPECT_FALSE(visible(scene, "label_refresh_2"));
    EXPECT_FALSE(visible(scene, "text_refresh_1")); // no cube restock time
    EXPECT_FALSE(visible(scene, "label_refresh_1"));

    // Ten draws are always checked.
    click(scene, "btn_buy_ten");
    EXPECT_EQ(drawDialog(), nullptr);
    // The whole price is missing here: 1080 - 0 = 1080.
    EXPECT_EQ(question(), "钻石不足，还需要1080钻石，是否购买钻石？");

    replyAs(10022, "userdata.SeekTreasureResponse", drawn(kNow + 600, {{"scrap_a", 2}}));
    click(scene, "btn_buy_one");
    LotteryDrawBuy* dialog = drawDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(until([&] { return dialog->getPrizes().size() == 1; }));
    EXPECT_EQ(lastRequest(10022), "type: \"one\"");
    ASSERT_TRUE(revealed(dialog));
}

TEST_F(LotteryDrawTest, TheFreeDrawCountDownRunsOutIntoFreeAndAsksAgain)
{
    hold({{"diamond", 5000}});
    // 7322 seconds are 2 * 3600 + 2 * 60 + 2, which the cube label shows as 02:02:02.
    LotteryDrawScene* scene = hub(info(static_cast<int>(kNow) + 7322, static_cast<int>(kNow) + 2));
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(text(scene, "text_price_one"), "120");
    EXPECT_EQ(text(scene, "text_refresh_2"), "00:00:02");
    EXPECT_TRUE(visible(scene, "label_refresh_2"));
    EXPECT_EQ(text(scene, "text_refresh_1"), "02:02:02");
    EXPECT_TRUE(visible(scene, "label_refresh_1"));
    s_now += 1;
    // 1.05 seconds are 63 frames, just over one second, so a label refreshed once a second has had
    // its turn.
    step(1.05f);
    EXPECT_EQ(text(scene, "text_refresh_2"), "00:00:01");
    EXPECT_EQ(text(scene, "text_refresh_1"), "02:02:01");
    EXPECT_EQ(sent(10021), 1);

    // Scripted before the clock passes the free time, since the hub then sends 10021 again without
    // a click.
    reply(10021, info(0, 0));
    s_now += 3;
    step(1.05f);
    EXPECT_EQ(text(scene, "text_price_one"), "免费");
    EXPECT_FALSE(visible(scene, "text_refresh_2"));
    EXPECT_TRUE(until([&] { return sent(10021) == 2; }));
    settle();
    // Another second of frames with the free time still passed would show a hub that keeps asking.
    step(1.05f);
    EXPECT_EQ(sent(10021), 2); // asked once
}

TEST_F(LotteryDrawTest, ASingleDrawRevealsInTheMiddleSlotAndCountsDownToTheNextFreeOne)
{
    hold({{"diamond", 5000}});
    replyAs(10022, "userdata.SeekTreasureResponse", drawn(static_cast<int>(kNow) + 2, {{"part1", 3}}, "scrap_b", 5));
    // A value no reply contains, so the final check proves that the callback ran.
    int handedBack = -100;
    LotteryDrawBuy* dialog = LotteryDrawBuy::showDialog(120, true, [&handedBack](int t) { handedBack = t; });
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(text(dialog, "text_btn_buy"), "再买一次");
    ASSERT_EQ(dialog->getSlots().size(), 1u);
    // Single mode has one slot only, and it is container 3 of the layout rather than container 1.
    EXPECT_EQ(dialog->getSlots()[0]->getName(), "panel_icon_container_3");
    EXPECT_FALSE(visible(dialog, "label_plane_hint"));
    ASSERT_TRUE(until([&] { return dialog->getPrizes().size() == 1; }));
    EXPECT_FALSE(enabled(dialog, "panel_btn_buy"));
    EXPECT_TRUE(dialog->findElementByIName("drawEffect")->isVisible());
    EXPECT_EQ(text(dialog, "text_refresh"), "00:00:02后免费");
    EXPECT_EQ(text(dialog, "text_bought_props"), ""); // shown once the effect has played
    // Stops half a second short of the effect's end, when the prize is known but no icon may be in
    // the slot yet.
    step(LotteryDrawBuy::kEffectTime - 0.5f);
    EXPECT_TRUE(dialog->getPrizeIcons().empty());
    ASSERT_TRUE(revealed(dialog));
    EXPECT_EQ(text(dialog, "text_bought_props"), "成功购买旧零件5个，赠送以上物品");
    EXPECT_EQ(slotPrizes(dialog), std::vector<std::string>{"part1x3"});
    EXPECT_TRUE(dialog->getSlots()[0]->isVisible());
    s_now += 3;
    step(1.05f);
    EXPECT_EQ(text(dialog, "text_price"), "本次免费");
    EXPECT_FALSE(visible(dialog, "text_refresh"));

    dialog->RemoveSelf();
    // The hub gets the server's time itself, even though the clock already stands one second past
    // it.
    EXPECT_EQ(handedBack, static_cast<int>(kNow) + 2);
}

TEST_F(LotteryDrawTest, DrawingAgainWhileTheDialogReadsFreeNeedsNoDiamonds)
{
    const struct {
        const char* name;
        int freeIn; // seconds from now in the first reply; -1 for 0 (free at once)
        int waited; // seconds passed before drawing again
        bool sent;  // the second draw went without a diamond question
    } cases[] = {{"free at once", -1, 0, true},
                 {"its free time has passed", 2, 3, true},
                 {"still counting down", 600, 3, false}};
    int sends = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        hold({{"diamond", 5000}});
        // Counts from s_now and not kNow, because the clock keeps running across the cases. The
        // last case starts at kNow + 3, becomes free at kNow + 603 and is looked at from kNow + 6,
        // so it still counts down.
        const int cdtime = c.freeIn < 0 ? 0 : static_cast<int>(s_now) + c.freeIn;
        replyAs(10022, "userdata.SeekTreasureResponse", drawn(cdtime, {{"part1", 1}}));
        LotteryDrawBuy* dialog = LotteryDrawBuy::showDialog(120, true, nullptr);
        ASSERT_NE(dialog, nullptr);
        // showDialog sends the first draw by itself, without a click on the buy button.
        ++sends;
        ASSERT_TRUE(revealed(dialog));
        s_now += c.waited;
        step(1.05f);
        ASSERT_EQ(text(dialog, "text_price") == "本次免费", c.sent);

        // Fewer diamonds than the price of 120, so only a free draw can go through; otherwise 120
        // - 10 = 110 are missing.
        hold({{"diamond", 10}});
        if (c.sent) replyAs(10022, "userdata.SeekTreasureResponse", drawn(0, {{"part2", 1}}));
        click(dialog, "btn_buy");
        settle();
        if (c.sent) {
            ++sends;
            // The first reveal already enabled the buy area, so revealed() alone could pass on
            // that old state. Seeing part2 proves that the second reply has arrived.
            ASSERT_TRUE(
                until([&] { return !dialog->getPrizes().empty() && dialog->getPrizes()[0]->propid == "part2"; }));
            ASSERT_TRUE(revealed(dialog));
            EXPECT_EQ(question(), "<none>");
        } else {
            EXPECT_EQ(question(), "钻石不足，还需要110钻石，是否购买钻石？");
        }
        // The server counts requests over the whole test, so sends adds up across the cases too.
        EXPECT_EQ(sent(10022), sends);
        dialog->RemoveSelf();
        // A question left open would still be found by question() in the next case.
        for (BaseElement* q : inWorld("uic/confirmDialogTwo")) q->RemoveSelf();
        settle();
    }
}

TEST_F(LotteryDrawTest, TenDrawsUseTheTenSlotsAndEndAfterTheLastPrize)
{
    hold({{"diamond", 5000}});
    replyAs(10022, "userdata.SeekTreasureResponse", drawn(0, {{"part1", 1}, {"part2", 2}, {"part3", 3}}));
    bool handedBack = false;
    LotteryDrawBuy* dialog = LotteryDrawBuy::showDialog(1080, false, [&handedBack](int) { handedBack = true; });
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(text(dialog, "text_btn_buy"), "再买十次");
    ASSERT_EQ(dialog->getSlots().size(), 10u);
    // Slots count from 0 and their containers from 1, so slot 0 is panel_icon_container_1.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(dialog->getSlots()[i]->getName(), "panel_icon_container_" + std::to_string(i + 1));
    ASSERT_TRUE(revealed(dialog));
    EXPECT_EQ(lastRequest(10022), "type: \"ten\"");
    EXPECT_EQ(slotPrizes(dialog), (std::vector<std::string>{"part1x1", "part2x2", "part3x3"}));
    // The index ends at the number of prizes, 3, which is also the first slot left empty. The
    // reveal stops with the prizes and does not run through all ten slots.
    EXPECT_EQ(dialog->getRevealIndex(), 3);
    EXPECT_TRUE(dialog->getSlots()[3]->getChildren().empty());
    // The reply carried a free-draw time of 0, yet the dialog still holds -1: ten draws ignore
    // that field.
    EXPECT_EQ(dialog->getFreeTime(), -1);

    // Drawing again checks the diamonds first.
    hold({{"diamond", 10}});
    click(dialog, "btn_buy");
    settle();
    EXPECT_EQ(sent(10022), 1);
    // 1080 - 10 = 1070 are missing, and the request count above stays at 1.
    EXPECT_EQ(question(), "钻石不足，还需要1070钻石，是否购买钻石？");

    // Ten draws never set the free time: the hub hears nothing.
    dialog->RemoveSelf();
    EXPECT_FALSE(handedBack);
}

TEST_F(LotteryDrawTest, PlanesAndConvertedFragmentsOpenThePlaneGetDialogBeforeTheRevealGoesOn)
{
    hold({{"diamond", 5000}, {"plane_a", 1}});
    replyAs(10022, "userdata.SeekTreasureResponse",
            drawn(0, {{"plane_a", 1},
                      {"plane_a_debris", 10},
                      {"plane_a_debris", 9},
                      {"wing_a_debris", 12},
                      {"wing_a", 1},
                      {"part1", 1}}));
    LotteryDrawBuy* dialog = LotteryDrawBuy::showDialog(1080, false, nullptr);
    ASSERT_NE(dialog, nullptr);
    // plane_a opens without a note, its 10 fragments with the conversion note, and wing_a without
    // one. The other three prizes open no dialog.
    const std::vector<std::string> expected = {"plane_a|", "plane_a|您抽到的战机将转化成10个碎片", "wing_a|"};
    for (size_t i = 0; i < expected.size(); ++i) {
        ASSERT_TRUE(until([&] { return planeDialogs.size() == i + 1; })) << i;
        EXPECT_EQ(planeDialogs.back(), expected[i]);
        // The reveal waits for the dialog.
        const int index = dialog->getRevealIndex();
        step(1.0f);
        EXPECT_EQ(dialog->getRevealIndex(), index);
        EXPECT_FALSE(enabled(dialog, "panel_btn_buy"));
        // Calling done can bring up the next plane, whose dialog assigns pendingPlaneDialog anew.
        // The copy keeps the running callback alive while that happens.
        auto done = pendingPlaneDialog;
        done();
    }
    ASSERT_TRUE(revealed(dialog));
    EXPECT_EQ(planeDialogs.size(), 3u); // 9 fragments, and fragments of a wingman not owned, open none
    EXPECT_EQ(dialog->getRevealIndex(), 6);
}

TEST_F(LotteryDrawTest, APlaneWhoseDialogCannotOpenIsRevealedAtOnce)
{
    // A plane-get dialog that cannot be made opens none.
    LotteryDrawBuy::setPlaneGetDialog(
        [](BaseElement*, const std::string&, const std::string&, const std::function<void()>&) { return false; });
    hold({{"diamond", 5000}});
    replyAs(10022, "userdata.SeekTreasureResponse", drawn(0, {{"plane_a", 1}, {"part1", 1}}));
    LotteryDrawBuy* dialog = LotteryDrawBuy::showDialog(1080, false, nullptr);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(revealed(dialog));
    EXPECT_EQ(dialog->getRevealIndex(), 2);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.back().find("no plane-get dialog for plane_a"), std::string::npos) << errors.back();
    errors.clear();
}

TEST_F(LotteryDrawTest, TheBuyOneInitParamPicksTheModeAndDrawsAfterTheDiamondCheck)
{
    const struct {
        int value;
        int diamonds;
        bool single;
        const char* request; // "" when nothing was sent
    } cases[] = {{1, 5000, true, "type: \"one\""}, {0, 5000, false, "type: \"ten\""}, {1, 10, true, ""}};
    int sends = 0;
    for (const auto& c : cases) {
        hold({{"diamond", c.diamonds}});
        // Opened without showDialog, so nothing is drawn until the init parameter is applied.
        auto* dialog = screen<LotteryDrawBuy>("scenes2/lotteryDrawBuy");
        ASSERT_NE(dialog, nullptr);
        Param value;
        value.intValue = c.value;
        if (*c.request) {
            ++sends;
            replyAs(10022, "userdata.SeekTreasureResponse", drawn(0, {{"part1", 1}}));
        }
        dialog->onApplyInitParam("buyOne", 0, value);
        EXPECT_EQ(dialog->isSingle(), c.single);
        EXPECT_EQ(text(dialog, "text_btn_buy"), c.single ? "再买一次" : "再买十次");
        if (*c.request) {
            ASSERT_TRUE(revealed(dialog));
            EXPECT_EQ(lastRequest(10022), c.request);
        } else {
            settle();
            // 90 missing with 10 held means the dialog checks a price of 100 here, as no caller
            // handed it the 120 used in the other tests.
            EXPECT_EQ(question(), "钻石不足，还需要90钻石，是否购买钻石？");
        }
        EXPECT_EQ(sent(10022), sends);
        dialog->RemoveSelf();
        for (BaseElement* q : inWorld("uic/confirmDialogTwo")) q->RemoveSelf();
        settle();
    }
}

TEST_F(LotteryDrawTest, AFailedDrawLeavesTheSlotsEmpty)
{
    hold({{"diamond", 5000}});
    fail(10022);
    bool handedBack = false;
    LotteryDrawBuy* dialog = LotteryDrawBuy::showDialog(120, true, [&handedBack](int) { handedBack = true; });
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(until([&] { return !serverTips.empty(); }));
    // Runs 420 more frames, so that a reveal started in spite of the error would show up.
    step(7.0f);
    EXPECT_TRUE(dialog->getPrizes().empty());
    EXPECT_EQ(text(dialog, "text_bought_props"), "");
    // The buy area stays disabled after the error, so revealed() would wait here in vain.
    EXPECT_FALSE(enabled(dialog, "panel_btn_buy"));
    EXPECT_TRUE(dialog->getSlots()[0]->getChildren().empty());
    dialog->RemoveSelf();
    EXPECT_FALSE(handedBack);
}

TEST_F(LotteryDrawTest, TheHubKeepsTheFreeTimeTheDrawHandsBack)
{
    hold({{"diamond", 5000}});
    LotteryDrawScene* scene = hub(info(0, 0));
    ASSERT_NE(scene, nullptr);
    replyAs(10022, "userdata.SeekTreasureResponse", drawn(static_cast<int>(kNow) + 3600, {{"part1", 1}}));
    click(scene, "btn_buy_one");
    LotteryDrawBuy* dialog = drawDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(revealed(dialog));
    dialog->RemoveSelf();
    EXPECT_EQ(scene->getFreeTime(), static_cast<int>(kNow) + 3600);
    // The clock has not moved, so the full 3600 seconds remain and read 01:00:00; the frames only
    // let the labels refresh.
    step(1.05f);
    EXPECT_EQ(text(scene, "text_refresh_2"), "01:00:00");
    EXPECT_EQ(text(scene, "text_price_one"), "120");
}

} // namespace
