// The endless pre-battle props: the prop rows, the five family slots, the
// purchase with its VIP and cost gates, and the way on to the sortie.
#include <gtest/gtest.h>

#include "EndlessFixture.h"
#include "System/Model/StagesModel.h"
#include "System/Screens/EndlessSelectProps.h"
#include "System/UI/MaterialIcon.h"

// Opens the pre-battle props screen over item counts set with hold() and reads back its prop rows
// and its five family slots. A purchase goes through the row's button as request 10011, and the
// counts in the scripted reply must come back into both lists. Holdings are set before the screen
// opens or are followed by updateUi(), and buy() does not wait for a reply, so its callers do.
class EndlessPropsTest : public EndlessTest {
protected:
    void TearDown() override
    {
        // Stage mode and VIP level live in models that outlast the screen, so a mode of 1 or a
        // raised VIP level would carry over into the next test.
        stages_model.setCurrStageMode(0);
        setVip(0, 0);
        EndlessTest::TearDown();
    }
    EndlessSelectProps* open() { return screen<EndlessSelectProps>("endlessUI/endlessSelectProps"); }
    // The row of the prop in "list_props", or -1.
    static int rowOf(EndlessSelectProps* props, const std::string& name)
    {
        // The index serves as the list row too, so getProps() and list_props must keep the same
        // order.
        for (size_t i = 0; i < props->getProps().size(); ++i)
            if (props->getProps()[i]->name == name) return static_cast<int>(i);
        return -1;
    }
    static engine::ui::Widget* rowWidget(EndlessSelectProps* props, const std::string& prop, const char* name)
    {
        engine::ui::Widget* row = listOf(props, "list_props")->getItem(rowOf(props, prop));
        return row ? engine::ui::Widget::seekWidgetByName(row, name) : nullptr;
    }
    // The item shown by each of the five slots ("" for an empty slot).
    static std::vector<std::string> slots(EndlessSelectProps* props)
    {
        std::vector<std::string> out;
        engine::ui::ListView* list = listOf(props, "list_selected_props");
        for (int i = 0; i < list->getItemCount(); ++i) {
            MaterialIcon* icon =
                elementIn<MaterialIcon>(engine::ui::Widget::seekWidgetByName(list->getItem(i), "panel_root"));
            // An empty slot still holds an icon element, only without an item; "<no icon>" marks a
            // slot where the element itself is absent.
            out.push_back(!icon ? "<no icon>" : icon->getItem() ? icon->getItem()->name : "");
        }
        return out;
    }
    void buy(EndlessSelectProps* props, const std::string& prop)
    {
        touchButton(rowWidget(props, prop, "btn_buy"), true);
        frames(2);
    }
};

// The family is found anywhere in the name, so x_prewar_money_9 still counts, and a suffix is not
// required. One missing letter, as in prewar_scor_1, gives no family.
TEST_F(EndlessPropsTest, FamiliesByName)
{
    struct Case {
        const char* item;
        const char* family;
    } cases[] = {{"prewar_sprint_1", "prewar_sprint"},
                 {"prewar_death_2", "prewar_death"},
                 {"x_prewar_money_9", "prewar_money"},
                 {"prewar_blessing", "prewar_blessing"},
                 {"prewar_scor_1", ""},
                 {"gold", ""}};
    for (const Case& c : cases) EXPECT_EQ(EndlessSelectProps::getPropIdPrix(c.item), c.family) << c.item;
}

// Holding variants 1 and 3 of prewar_death fills one slot with variant 3. The slots follow the
// family order, not the order of the hold() calls: money comes before sprint although sprint was
// added first. Unfilled slots stay at the end with their details off.
TEST_F(EndlessPropsTest, EachSlotShowsTheHighestVariantHeldInFamilyOrder)
{
    EndlessSelectProps* props = open();
    ASSERT_NE(props, nullptr);
    const std::vector<std::string> empty(5, "");
    EXPECT_EQ(slots(props), empty);
    engine::ui::ListView* list = listOf(props, "list_selected_props");
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(elementIn<MaterialIcon>(engine::ui::Widget::seekWidgetByName(list->getItem(i), "panel_root"))
                         ->isDetailsEnabled());

    hold("prewar_death_1", 1);
    hold("prewar_death_3", 2);
    hold("prewar_sprint_1", 1);
    hold("prewar_money_1", 4);
    // hold() changes only the stored counts, so the open screen has to be told to read them again.
    props->updateUi();
    EXPECT_EQ(slots(props), (std::vector<std::string>{"prewar_death_3", "prewar_money_1", "prewar_sprint_1", "", ""}));
    EXPECT_TRUE(elementIn<MaterialIcon>(engine::ui::Widget::seekWidgetByName(list->getItem(0), "panel_root"))
                    ->isDetailsEnabled());
}

// The count and its background appear only for a prop that is held, so prewar_death_1 hides both
// instead of showing 0. The currency belongs to the single variant: prewar_sprint_2 costs
// diamonds, while prewar_sprint_1 is paid in gold.
TEST_F(EndlessPropsTest, RowsShowThePropPriceAndHoldings)
{
    hold("prewar_sprint_1", 3);
    EndlessSelectProps* props = open();
    ASSERT_NE(props, nullptr);
    EXPECT_EQ(rowCount(props, "list_props"), static_cast<int>(items_model.getItemDatasByType(4).size()));
    EXPECT_EQ(textOf(rowWidget(props, "prewar_sprint_1", "text_prop_name")), "冲刺");
    EXPECT_EQ(textOf(rowWidget(props, "prewar_sprint_1", "text_prop_price")), "2000");
    EXPECT_TRUE(rowWidget(props, "prewar_sprint_1", "panel_text_bg")->isVisible());
    EXPECT_TRUE(rowWidget(props, "prewar_sprint_1", "text_prop_num")->isVisible());
    EXPECT_EQ(textOf(rowWidget(props, "prewar_sprint_1", "text_prop_num")), "3");
    EXPECT_FALSE(rowWidget(props, "prewar_death_1", "panel_text_bg")->isVisible());
    EXPECT_FALSE(rowWidget(props, "prewar_death_1", "text_prop_num")->isVisible());
    MaterialIcon* money = elementIn<MaterialIcon>(rowWidget(props, "prewar_sprint_2", "panel_money_icon"));
    ASSERT_NE(money, nullptr);
    EXPECT_EQ(money->getItem()->name, "diamond");
}

TEST_F(EndlessPropsTest, BuyingANewPropShowsItsCountAndItsSlot)
{
    hold("gold", 2000); // exactly the price
    EndlessSelectProps* props = open();
    ASSERT_NE(props, nullptr);
    peers::SideLists sides;
    // The gold count is what remains after paying: 2000 - 2000 = 0.
    sides.items = {{"prewar_sprint_1", 1}, {"gold", 0}};
    server.script(10011, peers::Answer::successNoData(sides));
    buy(props, "prewar_sprint_1");
    // The reply's counts arrive first, then the screen is refreshed.
    ASSERT_TRUE(until([&] { return rowWidget(props, "prewar_sprint_1", "panel_text_bg")->isVisible(); }));
    // This count came from the reply and not from hold(), so it is listed by hand for TearDown to
    // set back to 0.
    held.push_back("prewar_sprint_1");
    EXPECT_EQ(lastRequest(10011), "propid: \"prewar_sprint_1\" propNum: 1 source: 1");
    EXPECT_TRUE(rowWidget(props, "prewar_sprint_1", "panel_text_bg")->isVisible());
    EXPECT_EQ(textOf(rowWidget(props, "prewar_sprint_1", "text_prop_num")), "1");
    EXPECT_EQ(slots(props)[0], "prewar_sprint_1");
}

// The VIP level is needed on top of the money: 100 diamonds buy prewar_sprint_2 at VIP 3 but not
// at VIP 0. A cost gate lets the exact price through and stops one below it, as 8000 and 7999 gold
// or 10 and 9 diamonds show.
TEST_F(EndlessPropsTest, TheGatesDecideWhatIsSent)
{
    struct Case {
        const char* prop;
        int vip;
        int gold;
        int diamonds;
        bool sent;
    } cases[] = {
        {"prewar_sprint_2", 0, 0, 100, false},                                        // VIP 3 needed
        {"prewar_sprint_2", 3, 0, 100, true},   {"prewar_death_2", 4, 0, 100, false}, // VIP 5 needed
        {"prewar_sprint_1", 0, 2000, 0, true},  {"prewar_sprint_3", 0, 8000, 0, true},
        {"prewar_sprint_3", 0, 7999, 0, false}, {"prewar_score_1", 0, 0, 10, true},
        {"prewar_score_1", 0, 0, 9, false},     {"prewar_money_1", 0, 0, 0, true}, // honour points: no check
    };
    EndlessSelectProps* props = open();
    ASSERT_NE(props, nullptr);
    // One screen serves the whole table and the request count runs on, so this is a running total;
    // five of the nine cases send, which ends it at 5.
    int expected = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.prop) + " vip " + std::to_string(c.vip));
        setVip(c.vip, 0);
        hold("gold", c.gold);
        hold("diamond", c.diamonds);
        server.script(10011, peers::Answer::successNoData());
        buy(props, c.prop);
        if (c.sent) {
            ++expected;
            EXPECT_TRUE(until([&] { return sent(10011) == expected; })) << ::testing::PrintToString(commands());
        }
        // Gives a request that should have been stopped time to reach the count.
        frames(10);
        EXPECT_EQ(sent(10011), expected);
        // A failed gate has offered something instead.
        EXPECT_EQ(question() != "<none>", !c.sent);
        // A dialog left open would still be found by question() in the next case and look like a
        // failed gate there.
        for (BaseElement* open : inWorld("uic/confirmDialogTwo")) open->removeFromParent();
        frames(1);
    }
}

// The button sets the mode and pushes one scene without start parameters, so the mode in
// stages_model is what marks the sortie as endless.
TEST_F(EndlessPropsTest, NextGoesToTheSortieInEndlessMode)
{
    EndlessSelectProps* props = open();
    ASSERT_NE(props, nullptr);
    click(props, "btn_next");
    EXPECT_EQ(stages_model.getCurrStageMode(), 1);
    EXPECT_EQ(pushed, (std::vector<std::string>{"scenes/planeSelectForAttack"}));
    EXPECT_TRUE(BaseElement::getSceneStack().back().initParams.empty());
    errors.clear(); // the sortie's data is not part of this pack yet
}
