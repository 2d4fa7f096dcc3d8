// The lottery cube against the local game server: the cells and controls of
// a reply, the highlight walk over the undrawn cells and where it stops, the
// cost checks by currency, the restock notice, the early restock by VIP
// grade, and the restock count-down.
#include <gtest/gtest.h>

#include <cmath>

#include "LotteryFixture.h"
#include "System/Screens/LotteryDrawCube.h"

namespace {

// Builds cube replies as message text and follows the cube screen through opening, drawing,
// restocking and its count-down. The screen learns its cells, currency, price and restock time
// from a reply, so tests queue one before opening and wait until the cells are there. A draw's
// reply is the whole cube again; the cell whose status changed becomes the target of the highlight
// walk, which runs over stepped frames. Time has two sources: the fixture's clock s_now, moved by
// hand, and frame steps, which let timers fire.
const char* const kCubeReply = "userdata.TreasureSudokuResponse";

// A cube reply: statuses of the nine cells (prize mat0i x i), restock time,
// currency, price and the restocks left.
std::string cube(const std::string& statuses, int restock, const char* currency = "gold", int price = 100,
                 const char* left = "2")
{
    std::string text;
    // Indexes count from 0 but prizes and their counts from 1: "0101" gives four items, and the
    // second has index 1, status 1 and two of mat02. A shorter string makes a cube with fewer
    // cells.
    for (size_t i = 0; i < statuses.size(); ++i)
        text += Util::createString("items { index: %d status: %c propid: \"mat%02d\" count: %d } ", static_cast<int>(i),
                                   statuses[i], static_cast<int>(i + 1), static_cast<int>(i + 1));
    return text + Util::createString("cdtime: %d moneyName: \"%s\" moneyNum: %d refreshTimes: \"%s\"", restock,
                                     currency, price, left);
}

// The items are created with new and belong to the caller, who releases them with
// ShopModel::clear.
ServiceList<LotteryCubeItem> cells(const std::string& statuses)
{
    ServiceList<LotteryCubeItem> list;
    for (char c : statuses) {
        auto* item = new LotteryCubeItem;
        item->status = c - '0';
        list.push_back(item);
    }
    return list;
}

class LotteryCubeTest : public LotteryTest {
protected:
    // One hour past the fixture's start time, which the count-down shows as 01:00:00.
    const int restock = static_cast<int>(kNow) + 3600;

    LotteryDrawCube* open(const std::string& statuses, const char* currency = "gold", const char* left = "2")
    {
        reply(10023, cube(statuses, restock, currency, 100, left));
        // The explicit this-> is needed because the new variable has the same name and already
        // hides the fixture's method in its own initializer.
        auto* screen = this->screen<LotteryDrawCube>("scenes2/lotteryDrawCube");
        if (screen) {
            EXPECT_TRUE(until([&] { return screen->getCells().size() == statuses.size(); }));
        }
        return screen;
    }
    // Draws with the server marking cell `won`, and records the highlight of
    // every step until the walk has stopped.
    std::vector<int> walk(LotteryDrawCube* screen, const std::string& before, int won)
    {
        std::string after = before;
        // The reply differs from the shown cube in this one cell, which is how the screen can tell
        // what was won.
        after[won] = '1';
        replyAs(10022, kCubeReply, cube(after, restock));
        click(screen, "btn_draw");
        EXPECT_TRUE(until([&] { return screen->getTarget() == won; }));
        EXPECT_FALSE(enabled(screen, "btn_draw"));
        std::vector<int> steps;
        // The button comes back on when the walk stops. The frame limit ends a walk that never
        // would, and the comparison of the steps then fails.
        for (int frame = 0; frame < 2000 && !enabled(screen, "btn_draw"); ++frame) {
            director()->stepFrame();
            // The step counter is ahead of the list just when the highlight has moved, so frames
            // without a step add nothing.
            if (screen->getSteps() > static_cast<int>(steps.size())) steps.push_back(screen->getHighlight());
        }
        return steps;
    }
    // Cells count from 0 and their containers from 1, so cell 4 is panel_prop_container_5. A part
    // that is missing reads as not lit.
    static bool lit(LotteryDrawCube* screen, int cell, const char* part)
    {
        engine::ui::Widget* container = screen->findWidgetByName("panel_prop_container_" + std::to_string(cell + 1));
        engine::ui::Widget* w = engine::ui::Widget::seekWidgetByName(container, part);
        return w && w->isVisible();
    }
};

TEST_F(LotteryCubeTest, TheNextCellIsTheFirstUndrawnOneAfterTheHighlightWrappingRound)
{
    // Status 0 is undrawn, and a start of -1 means no highlight yet. In "110111011" cells 2 and 6
    // are undrawn, so 2 leads to 6 and 6 wraps round to 2. With nothing left to draw the start
    // comes back unchanged, and "101" shows that the wrap follows the list's length, not nine.
    const struct {
        const char* statuses;
        int from;
        int next;
    } cases[] = {
        {"000000000", -1, 0}, {"000000000", 8, 0}, {"110111011", 2, 6},
        {"110111011", 6, 2},  {"111111101", 7, 7}, // only the highlighted cell is undrawn
        {"111111001", 7, 6},                       // the cell just before the highlight, by wrapping
        {"111111111", 4, 4},  {"101", -1, 1},
    };
    for (const auto& c : cases) {
        ServiceList<LotteryCubeItem> list = cells(c.statuses);
        EXPECT_EQ(LotteryDrawCube::nextUndrawn(list, c.from), c.next) << c.statuses << " from " << c.from;
        ShopModel::clear(list);
    }
}

TEST_F(LotteryCubeTest, AReplyShowsTheCellsAndEnablesTheControls)
{
    reply(10023, cube("0101", restock, "diamond", 50, "3"));
    auto* screen = this->screen<LotteryDrawCube>("scenes2/lotteryDrawCube");
    ASSERT_NE(screen, nullptr);
    // The controls stay off and the price hidden until the reply has been applied.
    EXPECT_FALSE(enabled(screen, "btn_draw"));
    EXPECT_FALSE(visible(screen, "text_price"));
    ASSERT_TRUE(until([&] { return screen->getCells().size() == 4; }));
    EXPECT_TRUE(enabled(screen, "btn_draw"));
    EXPECT_TRUE(enabled(screen, "btn_refresh"));
    EXPECT_EQ(text(screen, "text_price"), "50");
    EXPECT_EQ(text(screen, "text_fresh_count"), "3");
    EXPECT_EQ(text(screen, "text_refresh_time"), "01:00:00");
    EXPECT_EQ(screen->getCurrency(), "diamond");
    // The layout has nine containers, and those without a cell in the reply are hidden.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(visible(screen, ("panel_prop_container_" + std::to_string(i + 1)).c_str()), i < 4) << i;
    EXPECT_FALSE(lit(screen, 0, "image_drawed"));
    EXPECT_TRUE(lit(screen, 1, "image_drawed"));
    EXPECT_TRUE(lit(screen, 0, "image_bg"));
    EXPECT_FALSE(lit(screen, 0, "image_selected"));
}

TEST_F(LotteryCubeTest, TheWalkStopsOnTheWonCell)
{
    // Enough gold for the price of 100, so the cost check does not stop the draw.
    hold({{"gold", 1000}});
    const struct {
        const char* statuses;
        int won;
        std::vector<int> steps;
    } cases[] = {
        // Only the won cell undrawn: reached on step 1, kept on 2 and 3.
        {"111101111", 4, {4, 4, 4}},
        // Two undrawn cells: they alternate, and the walk stops on the won one
        // at step 20, or at the first later step that lands on it.
        {"110111011", 6, {2, 6, 2, 6, 2, 6, 2, 6, 2, 6, 2, 6, 2, 6, 2, 6, 2, 6, 2, 6}},
        {"110111011", 2, {2, 6, 2, 6, 2, 6, 2, 6, 2, 6, 2, 6, 2, 6, 2, 6, 2, 6, 2, 6, 2}},
    };
    for (const auto& c : cases) {
        LotteryDrawCube* screen = open(c.statuses);
        ASSERT_NE(screen, nullptr);
        // In the last case step 20 lands on cell 6, not on the won cell 2, so the walk goes on for
        // one more step.
        EXPECT_EQ(walk(screen, c.statuses, c.won), c.steps) << c.statuses;
        EXPECT_TRUE(enabled(screen, "btn_draw"));
        EXPECT_EQ(screen->getCells()[c.won]->status, 1);
        EXPECT_TRUE(lit(screen, c.won, "image_drawed"));
        EXPECT_TRUE(lit(screen, c.won, "image_selected"));
        // The delay grows by a tenth a step from the eleventh on.
        float delay = LotteryDrawCube::kFirstDelay;
        // Three steps leave the first delay as it is, 20 steps multiply it ten times and 21 steps
        // eleven times. Each product is formed in double and cut back to float, because the
        // comparison below is exact.
        for (int s = 11; s <= static_cast<int>(c.steps.size()); ++s)
            delay = static_cast<float>(static_cast<double>(delay) * 1.1);
        EXPECT_EQ(screen->getStepDelay(), delay);
        screen->RemoveSelf();
        settle();
    }
}

TEST_F(LotteryCubeTest, ADrawInWhichNoCellChangedStartsNoWalk)
{
    hold({{"gold", 1000}});
    LotteryDrawCube* screen = open("000111000");
    ASSERT_NE(screen, nullptr);
    // The reply repeats the statuses on screen, so no cell can be picked out as won.
    replyAs(10022, kCubeReply, cube("000111000", restock));
    click(screen, "btn_draw");
    ASSERT_TRUE(answered(10022));
    // These extra frames would let a wrongly started walk show in the target and the step count.
    settle(10);
    EXPECT_EQ(sent(10022), 1);
    EXPECT_EQ(screen->getTarget(), -1);
    EXPECT_EQ(screen->getSteps(), 0);
    EXPECT_TRUE(enabled(screen, "btn_draw"));
    EXPECT_EQ(lastRequest(10022), "type: \"sudoku\"");
}

TEST_F(LotteryCubeTest, TheCostIsCheckedOnlyForGoldAndDiamonds)
{
    // No currency is held, so the shortfall named in the question is the full price of 100. The
    // third currency is not checked on the client, and its draw is sent although nothing is held.
    const struct {
        const char* currency;
        bool sent;
        const char* question;
    } cases[] = {
        {"gold", false, "金币不足，还需要100金币，是否购买金币?"},
        {"diamond", false, "钻石不足，还需要100钻石，是否购买钻石？"},
        {"rongyao", true, "<none>"},
    };
    int sends = 0;
    for (const auto& c : cases) {
        LotteryDrawCube* screen = open("000000000", c.currency);
        ASSERT_NE(screen, nullptr);
        replyAs(10022, kCubeReply, cube("100000000", restock, c.currency));
        click(screen, "btn_draw");
        // The fixture's request count runs on over the cases, so the expected total does too.
        if (c.sent) ++sends;
        settle(10);
        EXPECT_TRUE(until([&] { return sent(10022) == sends; })) << c.currency;
        EXPECT_EQ(question(), c.question) << c.currency;
        // The open question is removed so that the next case reads its own.
        for (BaseElement* q : inWorld("uic/confirmDialogTwo")) q->RemoveSelf();
        screen->RemoveSelf();
        settle();
    }
}

TEST_F(LotteryCubeTest, AnEmptiedCubeOffersTheRestockInsteadOfDrawing)
{
    LotteryDrawCube* screen = open("111111111");
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->bIsAllDrawn());
    // An emptied cube has no price to show, yet the draw button still answers and leads to the
    // notice.
    EXPECT_FALSE(enabled(screen, "panel_icon_price"));
    EXPECT_FALSE(enabled(screen, "text_price"));
    click(screen, "btn_draw");
    BaseElement* notice = opened<BaseElement>("uic/confirmDialogOne");
    ASSERT_NE(notice, nullptr);
    settle();
    EXPECT_EQ(sent(10022), 0);
}

TEST_F(LotteryCubeTest, TheEarlyRestockNeedsRestocksLeftOrOffersAHigherVipGrade)
{
    // The restocks left arrive as text. At grade 15 a higher grade is offered, while at 16 the
    // player just gets a tip. With restocks left the grade does not matter, as the last row shows
    // with grade 0.
    const struct {
        const char* left;
        int vip;
        const char* question;
        const char* tip;
        bool sent;
    } cases[] = {
        {"0", 15, "刷新次数不足，请先提升VIP等级", "", false},
        {"0", 16, "<none>", "刷新次数不足", false},
        {"x", 16, "<none>", "刷新次数不足", false}, // not a number reads as 0
        {"2", 0, "<none>", "", true},
    };
    for (const auto& c : cases) {
        // The grade is set before the screen opens.
        setVip(c.vip, 0);
        LotteryDrawCube* screen = open("110000000", "gold", c.left);
        ASSERT_NE(screen, nullptr);
        reply(10024, cube("000000000", restock, "gold", 80, "1"));
        click(screen, "btn_refresh");
        EXPECT_EQ(question(), c.question) << c.left << " " << c.vip;
        if (*c.tip) {
            EXPECT_TRUE(until([&] { return tips() == std::vector<std::string>{c.tip}; })) << c.vip;
        }
        if (c.sent) {
            // The new price of 80 differs from the old 100, so it shows that the restocked cube
            // has been applied before the cells are read.
            ASSERT_TRUE(until([&] { return screen->getPrice() == 80; }));
            EXPECT_FALSE(screen->getCells()[0]->status);
            EXPECT_EQ(text(screen, "text_fresh_count"), "1");
        }
        settle();
        // The fixture counts over all cases, and this works without a running total because the
        // one case that sends comes last.
        EXPECT_EQ(sent(10024), c.sent ? 1 : 0);
        for (BaseElement* q : inWorld("uic/confirmDialogTwo")) q->RemoveSelf();
        screen->RemoveSelf();
        settle();
    }
}

TEST_F(LotteryCubeTest, ACoveredCubeKeepsItsCellsAndItsCountDown)
{
    LotteryDrawCube* screen = open("110000000");
    ASSERT_NE(screen, nullptr);
    // The top-up screen that the restock offer pushes covers the cube.
    BaseElement::pushScene("scenes2/chargeScene");
    settle();
    // The cube must really have stopped here, or the checks after the pop would prove nothing.
    EXPECT_FALSE(screen->isRunning());
    BaseElement::popScene();
    settle();
    ASSERT_TRUE(screen->isRunning());
    EXPECT_EQ(screen->getCells().size(), 9u);
    // The clock moves on by one second, and the frames then let the count-down's timer fire: 3600
    // - 1 seconds is 00:59:59.
    s_now += 1;
    step(1.05f);
    EXPECT_EQ(text(screen, "text_refresh_time"), "00:59:59");
}

TEST_F(LotteryCubeTest, TheRestockTimeAsksForTheCubeOnceItHasCome)
{
    reply(10023, cube("000000000", static_cast<int>(kNow) + 2));
    auto* screen = this->screen<LotteryDrawCube>("scenes2/lotteryDrawCube");
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(until([&] { return !screen->getCells().empty(); }));
    EXPECT_EQ(text(screen, "text_refresh_time"), "00:00:02");
    // The next reply's restock time has passed already: asked once, not again every second.
    reply(10023, cube("000000000", static_cast<int>(kNow)));
    s_now += 2;
    step(1.05f);
    // The first of the two requests was sent when the screen opened, the second when the restock
    // time came.
    ASSERT_TRUE(until([&] { return sent(10023) == 2; }));
    settle();
    // Three more seconds give the timer several chances to ask again, so a repeated request would
    // raise the count above 2.
    step(3.0f);
    EXPECT_EQ(sent(10023), 2);
}

} // namespace
