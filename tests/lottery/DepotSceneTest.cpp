// The depot: the tab bar, the progressive grid (20 icons one by one, then
// rows four at a time), the details and buttons by item, selection, and the
// grid patched in place from the replies of selling, boxes and cards.
#include <gtest/gtest.h>

#include <set>

#include "LotteryFixture.h"
#include "System/Model/DepotModel.h"
#include "System/Screens/DepotScene.h"
#include "System/Screens/DepotSellDialog.h"
#include "System/UI/MaterialIcon.h"
#include "System/UI/TabListElement.h"

namespace {

// Opens the depot on a chosen set of held items and compares two views of it: the item list of the
// current tab, which changes at once, and the icons, which a timer fills in over later frames.
// Tests therefore step frames, often through filled, before they read icons, but can read names
// right after a tab change. Touches and tab presses go straight to the handlers, while the sell
// and use buttons are clicked and answered by replies queued beforehand. The patch tests then
// check that a reply changes the list, the selection and the icons together.
class DepotSceneTest : public LotteryTest {
protected:
    // The amounts are set before the scene is built, so its first list already shows them.
    DepotScene* open(const Counts& held)
    {
        hold(held);
        return screen<DepotScene>("scenes/depotScene");
    }
    // Steps until the grid has stopped growing (long after its timers).
    void filled() { step(6.0f); }

    // An icon counts by its own visible flag, whatever its row's flag says. That is why 45 icons
    // can count as visible while the rows out of view are hidden. Null entries are skipped.
    static int visibleIcons(DepotScene* depot)
    {
        int n = 0;
        for (MaterialIcon* icon : depot->getIcons())
            if (icon && icon->isVisible()) ++n;
        return n;
    }
    // This reads the tab's item list, not the grid, so it is right even while the icons are still
    // filling in.
    static std::vector<std::string> names(DepotScene* depot)
    {
        std::vector<std::string> out;
        for (const ItemData* row : depot->getItems()) out.push_back(row->name);
        return out;
    }
    // What each icon shows: the item's name, "-" when hidden; up to the count.
    static std::vector<std::string> shown(DepotScene* depot, size_t count)
    {
        std::vector<std::string> out;
        // The loop also ends at the last icon, so the result can be shorter than count, and a
        // comparison then fails instead of reading past the end.
        for (size_t i = 0; i < count && i < depot->getIcons().size(); ++i) {
            MaterialIcon* icon = depot->getIcons()[i];
            out.push_back(icon && icon->isVisible() && icon->getItem() ? icon->getItem()->name : "-");
        }
        return out;
    }
    // Cells are counted from 0 along the rows, while the panels in a row are named from 1: index 7
    // is row 1, panel_grid_3. The index must lie in a row that already exists, since the row is
    // not checked.
    static void touchCell(DepotScene* depot, int index)
    {
        engine::ui::Widget* row = depot->getRows()[index / DepotScene::kCellsPerRow];
        engine::ui::Widget* cell =
            engine::ui::Widget::seekWidgetByName(row, "panel_grid_" + std::to_string(index % 5 + 1));
        depot->onTouchlEvent(cell, engine::ui::TouchEventType::Ended);
    }
    // The press goes through the tab bar's own handler, so the link from the bar to the scene is
    // tested as well.
    static void pickTab(DepotScene* depot, int tab)
    {
        TabListElement* bar = depot->getTabBar();
        bar->onButtonClicked(bar->getButton(tab), engine::ui::TouchEventType::Ended);
    }
    // A button counts as active when it both takes touches and is drawn bright; losing either one
    // makes it inactive.
    static bool active(DepotScene* depot, const char* button)
    {
        engine::ui::Widget* w = depot->findWidgetByName(button);
        return w->isTouchEnabled() && w->isBright();
    }
    // The items run from mat01 to mat followed by n, and item i is held i times, so an icon's
    // count also tells which item it came from.
    static Counts materials(int n)
    {
        Counts counts;
        for (int i = 1; i <= n; ++i) counts.push_back({Util::createString("mat%02d", i), i});
        return counts;
    }
};

TEST_F(DepotSceneTest, TheTabsAreAllThenTheLabelRowsAndTheDepotOpensOnTheFourth)
{
    // The unlabelled item is held but must turn up in none of the tabs, not even in the one for
    // all items.
    DepotScene* depot = open({{"scrap_a", 1}, {"part1", 2}, {"oil_big", 1}, {"mat01", 1}, {"unlabelled", 4}});
    ASSERT_NE(depot, nullptr);
    TabListElement* bar = depot->getTabBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getCount(), 5);
    EXPECT_EQ(bar->getSelectedItem(), 4);
    // Tabs count from 0 but their name widgets from 1, so text_tab_name_1 belongs to tab 0 and
    // text_tab_name_5 to tab 4.
    EXPECT_EQ(text(bar, "text_tab_name_1"), "全 部");
    EXPECT_EQ(text(bar, "text_tab_name_5"), "碎片");
    // Tab 0 holds every labelled item held, in table order; tab i label row i - 1.
    const std::vector<std::pair<int, std::vector<std::string>>> cases = {{0, {"oil_big", "scrap_a", "mat01", "part1"}},
                                                                         {1, {"scrap_a"}},
                                                                         {2, {"part1"}},
                                                                         {3, {"oil_big"}},
                                                                         {4, {"mat01"}}};
    // This runs before any tab is pressed, so it checks the list the depot opens with, which is
    // the last case's.
    EXPECT_EQ(names(depot), cases.back().second);
    for (const auto& c : cases) {
        pickTab(depot, c.first);
        EXPECT_EQ(depot->getTab(), c.first);
        EXPECT_EQ(names(depot), c.second) << c.first;
        // A tab change puts the selection back on the first cell.
        EXPECT_EQ(depot->getSelected(), 0);
    }
    EXPECT_EQ(DepotScene::getItemLabelId(0), 0);
    EXPECT_EQ(DepotScene::getItemLabelId(4), 4);
    // Past the last label row the lookup gives -1 instead of an id.
    EXPECT_EQ(DepotScene::getItemLabelId(5), -1);
}

TEST_F(DepotSceneTest, SevenItemsFillOneIconAtATimeAndAddNoRows)
{
    DepotScene* depot =
        open({{"part1", 1}, {"part2", 1}, {"part3", 1}, {"part4", 1}, {"part5", 1}, {"part6", 1}, {"part7", 1}});
    ASSERT_NE(depot, nullptr);
    // The depot opens on tab 4, while the parts are listed under tab 2.
    pickTab(depot, 2);
    ASSERT_EQ(depot->getItems().size(), 7u);
    // The first four rows and their 20 icons exist from the start, all hidden. Seven items fit
    // into them, so filling only has to show icons and adds no row.
    EXPECT_EQ(depot->getRows().size(), 4u);
    EXPECT_EQ(depot->getIcons().size(), 20u);
    EXPECT_EQ(visibleIcons(depot), 0);
    // Never two icons in one frame.
    int last = 0;
    for (int frame = 0; frame < 120; ++frame) {
        director()->stepFrame();
        const int now = visibleIcons(depot);
        EXPECT_LE(now - last, 1) << frame;
        last = now;
    }
    EXPECT_EQ(last, 7);
    EXPECT_EQ(shown(depot, 8),
              (std::vector<std::string>{"part1", "part2", "part3", "part4", "part5", "part6", "part7", "-"}));
    EXPECT_EQ(depot->getRows().size(), 4u);
    // The first cell is selected after the tab change, so its icon alone of these two carries the
    // highlight.
    EXPECT_TRUE(depot->getIcons()[0]->findWidgetByName("image_highlight")->isVisible());
    EXPECT_FALSE(depot->getIcons()[1]->findWidgetByName("image_highlight")->isVisible());
}

TEST_F(DepotSceneTest, FortyFiveItemsAddFourRowsThenOneAfterTheFirstTwentyIcons)
{
    DepotScene* depot = open(materials(45));
    ASSERT_NE(depot, nullptr);
    // The list starts with the row count at opening and grows when that count changes, so it
    // records the order in which rows arrive.
    std::vector<size_t> rowCounts{depot->getRows().size()};
    for (int frame = 0; frame < 240; ++frame) {
        director()->stepFrame();
        if (depot->getRows().size() != rowCounts.back()) {
            // Added rows come with their icons already shown: at 8 rows there are 20 + 5 x 4 = 40
            // visible icons, at 9 rows 45. A row added before the first 20 icons were done would
            // break the sum.
            EXPECT_EQ(visibleIcons(depot), 20 + 5 * static_cast<int>(depot->getRows().size() - 4)) << frame;
            rowCounts.push_back(depot->getRows().size());
        }
    }
    // 45 items at five a row need 9 rows: the 4 at the start, a batch of 4, and the one left over.
    EXPECT_EQ(rowCounts, (std::vector<size_t>{4, 8, 9}));
    EXPECT_EQ(visibleIcons(depot), 45);
    // Rows past the window (first visible row + 5) are hidden as they come.
    for (size_t r = 0; r < depot->getRows().size(); ++r) EXPECT_EQ(depot->getRows()[r]->isVisible(), r <= 5) << r;
}

TEST_F(DepotSceneTest, ScrollingShowsTheFiveRowsInView)
{
    DepotScene* depot = open(materials(45));
    ASSERT_NE(depot, nullptr);
    filled();
    auto* grid = dynamic_cast<engine::ui::ListView*>(depot->findWidgetByName("list_depot"));
    ASSERT_NE(grid, nullptr);
    // Rows of 88 with a margin of 4 in a list 400 high: the first visible row
    // is (inner height - 400 + inner y) / 92.
    const float inner = grid->getInnerContainerSize().height;
    // The cases scroll down, then to the last five of the nine rows, then back to the top, so rows
    // that were hidden on the way must be shown again.
    const struct {
        int first;
        std::set<size_t> visible;
    } cases[] = {{3, {3, 4, 5, 6, 7}}, {4, {4, 5, 6, 7, 8}}, {0, {0, 1, 2, 3, 4}}};
    for (const auto& c : cases) {
        // This is the first-row formula solved for y. For row 3 it gives an offset of 3 x 92 + 1 =
        // 277, and 277 / 92 is just above 3. The extra 1 keeps the offset clear of the row
        // boundary, where rounding could give row 2.
        const float y = 400.0f - inner + 92.0f * c.first + 1.0f;
        grid->getInnerContainer()->setPosition(engine::Vec2(0, y));
        // Moving the container by hand is followed by an explicit scroll event, so the handler
        // runs without a real drag. Row visibility is read two frames later.
        depot->onScrollEvent(grid, engine::ui::ScrollViewEventType::Scrolling);
        director()->stepFrame();
        director()->stepFrame();
        EXPECT_EQ(depot->getFirstVisibleRow(), c.first);
        for (size_t r = 0; r < depot->getRows().size(); ++r)
            EXPECT_EQ(depot->getRows()[r]->isVisible(), c.visible.count(r) > 0) << c.first << " row " << r;
    }
}

TEST_F(DepotSceneTest, TheDetailsAndButtonsFollowTheSelectedItem)
{
    struct Case {
        const char* item;
        int tab;
        const char* price;
        bool sell;
        bool use;
        const char* useText;
    };
    // The items cover the four button states: sell alone, neither, use alone, and both. A price of
    // 0 goes with a sell button that is off, and the box changes the caption of the use button.
    const Case cases[] = {
        {"scrap_a", 1, "30", true, false, "使 用"}, {"medal", 1, "0", false, false, "使 用"},
        {"oil_big", 3, "0", false, true, "使 用"},  {"box_gift", 3, "0", false, true, "开宝箱"},
        {"card_tili", 3, "2", true, true, "使 用"},
    };
    DepotScene* depot = open({{"scrap_a", 2}, {"medal", 1}, {"oil_big", 1}, {"box_gift", 1}, {"card_tili", 3}});
    ASSERT_NE(depot, nullptr);
    for (const Case& c : cases) {
        pickTab(depot, c.tab);
        filled();
        const auto& items = depot->getItems();
        // The cell is looked up by name because a tab lists its items in table order, not in the
        // order they are held above.
        int index = -1;
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i]->name == c.item) index = static_cast<int>(i);
        ASSERT_GE(index, 0) << c.item;
        // The tab change has already selected the first cell, so a touch is needed just for items
        // further on.
        if (index != depot->getSelected()) touchCell(depot, index);
        EXPECT_EQ(depot->getSelected(), index) << c.item;
        EXPECT_TRUE(enabled(depot, "panel_props_detail")) << c.item;
        EXPECT_EQ(text(depot, "text_props_name"), items[index]->item_name) << c.item;
        EXPECT_EQ(text(depot, "text_props_price"), c.price) << c.item;
        EXPECT_EQ(active(depot, "btn_sell_props"), c.sell) << c.item;
        EXPECT_EQ(active(depot, "btn_use_props"), c.use) << c.item;
        EXPECT_EQ(text(depot, "text_use_props"), c.useText) << c.item;
        EXPECT_TRUE(depot->getIcons()[index]->findWidgetByName("image_highlight")->isVisible()) << c.item;
    }
    // A hidden cell (past the items) selects nothing.
    touchCell(depot, 10);
    EXPECT_NE(depot->getSelected(), 10);
    // An empty tab has no details.
    pickTab(depot, 2);
    EXPECT_FALSE(enabled(depot, "panel_props_detail"));
}

TEST_F(DepotSceneTest, SellingTheLastPieceOfTheLastItemMovesTheSelectionBack)
{
    DepotScene* depot = open({{"scrap_a", 1}, {"scrap_b", 2}});
    ASSERT_NE(depot, nullptr);
    pickTab(depot, 1);
    filled();
    touchCell(depot, 1);
    click(depot, "btn_sell_props");
    auto* dialog = opened<DepotSellDialog>("scenes/depotSellDialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getItem()->name, "scrap_b");
    // The maximum takes both pieces held, so the reply leaves none and pays 2 x 12 = 24 gold.
    click(dialog, "btn_max");
    reply(10008, "", {{"scrap_b", 0}, {"gold", 24}});
    click(dialog, "btn_sell");
    ASSERT_TRUE(until([&] { return depot->getItems().size() == 1; }));
    // Cell 1 went away with its item, so the selection falls back to cell 0 and the details switch
    // to the item there.
    EXPECT_EQ(depot->getSelected(), 0);
    EXPECT_EQ(text(depot, "text_props_name"), "废铁");
    EXPECT_TRUE(until([&] { return tips() == std::vector<std::string>{"出售成功"}; }));
    // The icons after the change are refilled by the timer, so they are read after the grid has
    // come to rest.
    filled();
    EXPECT_EQ(shown(depot, 3), (std::vector<std::string>{"scrap_a", "-", "-"}));
    EXPECT_TRUE(depot->getIcons()[0]->findWidgetByName("image_highlight")->isVisible());
}

TEST_F(DepotSceneTest, RemovingAnItemRefillsTheIconsAfterIt)
{
    DepotScene* depot = open(materials(25));
    ASSERT_NE(depot, nullptr);
    filled();
    // A box-like patch: the reply took all of mat03 and some of mat10.
    reply(10008, "", {{"mat03", 0}, {"mat10", 4}});
    // The request goes through the model, without the sell dialog, and its callback patches the
    // grid. The callback keeps a plain pointer, so the depot must stay open until the reply has
    // come.
    DepotModel::getInstance()->sellProps("mat03", 3, [depot] { depot->updatePropsList(); });
    ASSERT_TRUE(until([&] { return depot->getItems().size() == 24; }));
    // The removed item stood in cell 2, so filling starts again there. The two cells before it
    // keep their icons, and those from cell 2 on stay hidden until their turn.
    EXPECT_EQ(depot->getFillIndex(), 2);
    EXPECT_EQ(shown(depot, 4), (std::vector<std::string>{"mat01", "mat02", "-", "-"}));
    std::vector<std::string> expected;
    for (int i = 1; i <= 25; ++i)
        if (i != 3) expected.push_back(Util::createString("mat%02d", i));
    // With 24 items left, cell 24 must end up hidden; it held the last item before.
    expected.push_back("-");
    // Twenty icons per 0.3 s: cells 2 to 21 first, the last two a run later.
    step(0.35f);
    // The first run stops after cell 21, so of the 24 items the ones in cells 22 and 23 are still
    // missing.
    std::vector<std::string> firstRun = expected;
    firstRun[22] = firstRun[23] = "-";
    EXPECT_EQ(shown(depot, 25), firstRun);
    step(0.3f);
    EXPECT_EQ(shown(depot, 25), expected);
    EXPECT_EQ(depot->getIcons()[8]->getCount(), 4); // mat10 moved to cell 8 with its new count
}

TEST_F(DepotSceneTest, AnOpenedBoxAppendsWhatItGaveToTheTabAndShowsTheReward)
{
    DepotScene* depot = open({{"box_gift", 1}, {"card_tili", 1}});
    ASSERT_NE(depot, nullptr);
    pickTab(depot, 3);
    filled();
    ASSERT_EQ(names(depot), (std::vector<std::string>{"box_gift", "card_tili"}));
    // A failed request leaves the grid as it was.
    fail(10009);
    click(depot, "btn_use_props");
    // The server tip marks the point at which the failure has arrived, so the checks below do not
    // pass merely because they came too early.
    ASSERT_TRUE(until([&] { return !serverTips.empty(); }));
    settle();
    EXPECT_EQ(names(depot), (std::vector<std::string>{"box_gift", "card_tili"}));
    EXPECT_TRUE(inWorld("uic/rewardDialog").empty());

    // The reply uses up the box and gives goods of two tabs. The small oil belongs to tab 3 and
    // joins the list behind the card, while the scrap belongs to tab 1 and must not appear here.
    reply(10009, "", {{"box_gift", 0}, {"oil_small", 2}, {"scrap_a", 1}, {"gold", 100}});
    click(depot, "btn_use_props");
    ASSERT_TRUE(until([&] { return !inWorld("uic/rewardDialog").empty(); }));
    EXPECT_EQ(lastRequest(10009), "propid: \"box_gift\"");
    EXPECT_EQ(names(depot), (std::vector<std::string>{"card_tili", "oil_small"}));
    filled();
    EXPECT_EQ(shown(depot, 3), (std::vector<std::string>{"card_tili", "oil_small", "-"}));
}

TEST_F(DepotSceneTest, AStaminaCardTipsTheStaminaItGaveAndOilOpensTheUseDialog)
{
    DepotScene* depot = open({{"oil_big", 2}, {"card_tili", 2}, {"tili", 10}});
    ASSERT_NE(depot, nullptr);
    pickTab(depot, 3);
    filled();
    touchCell(depot, 1);
    // The reply states the new stamina total, not the gain: 30 against the 10 held before makes
    // the tip +20.
    reply(10010, "", {{"card_tili", 1}, {"tili", 30}});
    click(depot, "btn_use_props");
    ASSERT_TRUE(until([&] { return tips() == std::vector<std::string>{"体力+20"}; }));
    EXPECT_EQ(lastRequest(10010), "propid: \"card_tili\"");
    // The card's icon takes the new count in place, without a new fill.
    EXPECT_EQ(depot->getIcons()[1]->getCount(), 1);

    touchCell(depot, 0);
    // The same button opens the dialog for oil instead of sending a request straight away.
    click(depot, "btn_use_props");
    auto* dialog = opened<DepotSellDialog>("scenes/depotSellDialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getMode(), DepotSellDialog::kUseOil);
    EXPECT_EQ(dialog->getItem()->name, "oil_big");
}

} // namespace
