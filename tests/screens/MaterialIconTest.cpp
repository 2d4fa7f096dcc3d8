// The material icon: its size by placeholder, count texts, pictures and
// frames of items, planes, wingmen and fragments, the owned-against-needed
// pair, the details tip, and the reward dialog's rows of icons.
#include <gtest/gtest.h>

#include <algorithm>

#include "System/UI/MaterialIcon.h"
#include "System/UI/RewardDialog.h"
#include "engine/ui/ScrollView.h"
#include "screens/ScreensFixture.h"

namespace {

// Builds material icons on placeholder widgets and checks what they make of an item name and a
// count. The placeholder's size chooses the layout, the name decides between item, plane and
// wingman pictures, and the count is shown alone or as an owned and needed pair. Amounts held and
// plane breaks come from shared data, which a test sets before it names the item. The last tests
// reach the icon from outside, through a press that opens its tip, through a layout's own
// parameters and through the reward dialog.
class MaterialIconTest : public ScreensTest {
protected:
    // Gives null if the holder could not be made, which is why each test asserts on the icon
    // first.
    MaterialIcon* icon(const std::string& slot = "slot_big")
    {
        UIElement* host = holder();
        return host ? MaterialIcon::create(host, host->findWidgetByName(slot)) : nullptr;
    }
    static engine::Color3B countColour(MaterialIcon* icon)
    {
        return icon->findWidgetByName("text_item_count")->getColor();
    }
};

TEST_F(MaterialIconTest, ThePlaceholderSizePicksTheLayout)
{
    struct Case {
        float w, h;
        const char* layout;
    } cases[] = {{105, 107, "uic/materialIcon128"},
                 {100, 111, "uic/materialIcon100"},
                 {80, 80, "uic/materialIcon80"},
                 {71, 70, "uic/materialIcon64"},
                 {45, 46, "uic/materialIcon40"}};
    // The match is not by equal size: 105 by 107 takes the 128 layout while 100 by 111 takes the
    // 100 one, and 71 by 70 takes the 64 one.
    for (const Case& c : cases) {
        engine::ui::Widget* w = engine::ui::Widget::create();
        w->setSize(engine::Size(c.w, c.h));
        EXPECT_STREQ(MaterialIcon::sizeFor(w), c.layout) << c.w << "x" << c.h;
    }
    MaterialIcon* big = icon("slot_big");
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->getCName(), "uic/materialIcon128");
    UIElement* host = holder();
    // Without a placeholder there is no size to go by, and no icon is made.
    EXPECT_EQ(MaterialIcon::create(host, nullptr), nullptr);
    EXPECT_EQ(MaterialIcon::create(host, host->findWidgetByName("slot_small"))->getCName(), "uic/materialIcon40");
}

TEST_F(MaterialIconTest, CountsAreWrittenInTenThousandsOnlyWhenWhole)
{
    struct Case {
        int count;
        const char* text;
    } cases[] = {{10000, "1万"}, {30000, "3万"}, {10001, "10001"}, {15000, "15000"}, {9999, "9999"}, {0, "0"}};
    // The short form needs a count that divides by 10000 without rest: 30000 gives 3万, but 15000
    // leaves 5000 and is written out. 0 divides evenly too, yet has to stay "0".
    for (const Case& c : cases) EXPECT_EQ(MaterialIcon::countText(c.count), c.text) << c.count;
}

TEST_F(MaterialIconTest, ItemsShowPictureFrameMarksAndTheHeldAmountForZero)
{
    MaterialIcon* i = icon();
    ASSERT_NE(i, nullptr);
    ItemsVarData::getInstance()->getItem("refine") = 7;
    // A count of 0 asks for the amount held, here the 7 set above.
    i->setItemName("refine", 0);
    EXPECT_EQ(text(i, "text_item_count"), "7");
    EXPECT_EQ(frameOf(i, "image_item_icon"), "item/refine.png");
    EXPECT_EQ(frameOf(i, "image_grade_frame"), "PinJieKuang_Lan.png");
    EXPECT_FALSE(shown(i, "image_fragment"));
    i->setItemName("crystal_shard", 20000);
    EXPECT_EQ(text(i, "text_item_count"), "2万");
    EXPECT_TRUE(shown(i, "image_fragment"));
    EXPECT_EQ(frameOf(i, "image_grade_frame"), "TongYongKuang.png");
    // The icon is reused from item to item, so this also checks that the fragment mark of the item
    // before is taken off.
    i->setItemName("gun_drawing", 3);
    EXPECT_TRUE(shown(i, "image_drawing"));
    EXPECT_FALSE(shown(i, "image_fragment")) << "a drawing shows the drawing mark only";
    // No item: the empty look, and the item before stays for the pair.
    i->setItemName("no_such_item", 5);
    EXPECT_EQ(text(i, "text_item_count"), "");
    EXPECT_FALSE(shown(i, "image_item_icon"));
    EXPECT_EQ(frameOf(i, "image_grade_frame"), "TongYongKuang.png");
    ASSERT_NE(i->getItem(), nullptr);
    EXPECT_EQ(i->getItem()->name, "gun_drawing");
    // The total is /3, the count given with gun_drawing. The 5 that came with the unknown name has
    // not replaced it.
    i->setItemCountEnabled(true);
    EXPECT_EQ(text(i, "text_item_total"), "/3");
}

TEST_F(MaterialIconTest, PlanesShowTheirBreakPictureAndFallBackToTheItemOrANamedText)
{
    MaterialIcon* i = icon();
    ASSERT_NE(i, nullptr);
    // The stored break picks the picture, so it is set before the plane is named.
    PlanesVarData::getInstance()->getPlane("plane1").break_ = 1;
    i->setItemName("plane1", 1);
    EXPECT_EQ(frameOf(i, "image_item_icon"), "break/plane1_1.png") << "the first row of that name";
    EXPECT_EQ(frameOf(i, "image_grade_frame"), "PinJieKuang_Bai.png");
    // There is no picture for break 7, so the plane's plain picture is used; a name that is no
    // plane gives an empty path.
    EXPECT_EQ(MaterialIcon::getPlaneIcon("plane1", 7), "plane/plane1.png");
    EXPECT_EQ(MaterialIcon::getPlaneIcon("nothing", 0), "");
    // Changes the picture of the plane already shown, without naming it again.
    i->setPlaneBreak(0);
    EXPECT_EQ(frameOf(i, "image_item_icon"), "break/plane1_0.png");
    i->setItemName("plane_lost", 2);
    EXPECT_FALSE(shown(i, "image_item_icon"));
    // With no picture to show, the count label carries the name and the count on two lines, in
    // red, so that missing data is noticed on screen.
    EXPECT_EQ(text(i, "text_item_count"), "plane_lost\n2");
    EXPECT_EQ(countColour(i), engine::Color3B(255, 0, 0));
}

TEST_F(MaterialIconTest, WingmenTakeTheirGradeFromTheScriptAndUnknownOnesTheCommonFrame)
{
    MaterialIcon* i = icon();
    ASSERT_NE(i, nullptr);
    i->setItemName("wing_hawk", 1);
    EXPECT_EQ(frameOf(i, "image_grade_frame"), "PinJieKuang_Lu1.png");
    i->setItemName("wing_ghost", 1);
    EXPECT_EQ(frameOf(i, "image_grade_frame"), "TongYongKuang.png");
    // Drops the script engine used for the grade, so its state does not reach later tests.
    engine::LuaEngine::destroyInstance();
}

TEST_F(MaterialIconTest, TheOwnedAgainstNeededPairColoursAShortageAndTurnsTheTipOn)
{
    MaterialIcon* i = icon();
    ASSERT_NE(i, nullptr);
    // Switched off first, so that setCount is seen to switch the details back on.
    i->setDetailsEnabled(false);
    EXPECT_FALSE(i->findWidgetByName("panel_root")->isTouchEnabled());
    // The needed amount comes first and the owned one second: 5 needed and 3 owned reads 3/5, with
    // the owned part in red because it falls short.
    i->setCount(5, 3);
    EXPECT_EQ(text(i, "text_item_count"), "3");
    EXPECT_EQ(text(i, "text_item_total"), "/5");
    EXPECT_EQ(countColour(i), engine::Color3B(255, 0, 0));
    EXPECT_TRUE(i->isDetailsEnabled());
    EXPECT_TRUE(i->findWidgetByName("panel_root")->isTouchEnabled());
    i->setCount(3, 5);
    EXPECT_EQ(countColour(i), engine::Color3B(255, 255, 255));
    engine::ui::Widget* numbers = i->findWidgetByName("panel_number_container");
    const float width = i->findWidgetByName("text_item_count")->getSize().width +
                        i->findWidgetByName("text_item_total")->getSize().width;
    EXPECT_FLOAT_EQ(numbers->getSize().width, width);
    // The pair reads as one text in its fitted holder: the needed amount
    // starts where the owned one ends, whatever their widths.
    for (int owned : {3, 12345, 7}) {
        // One digit, five digits, then one again: the holder has to shrink back as well as grow.
        i->setCount(5, owned);
        engine::ui::Widget* count = i->findWidgetByName("text_item_count");
        engine::ui::Widget* total = i->findWidgetByName("text_item_total");
        // The left edge is the position less the anchor's share of the width: at x 30 with anchor
        // 0.5 and width 20 it is 20. This keeps the check independent of the anchors in the
        // layout.
        auto left = [](engine::ui::Widget* w) {
            return w->getPositionX() - w->getAnchorPoint().x * w->getSize().width;
        };
        EXPECT_FLOAT_EQ(left(count), 0.0f) << owned;
        EXPECT_FLOAT_EQ(left(total), left(count) + count->getSize().width) << owned;
        EXPECT_FLOAT_EQ(left(total) + total->getSize().width, numbers->getSize().width) << owned;
    }
}

TEST_F(MaterialIconTest, PressingTheIconShowsTheItemTipUntilTheTouchEnds)
{
    MaterialIcon* i = icon();
    ASSERT_NE(i, nullptr);
    i->setItemName("box_boss", 2);
    engine::ui::Widget* root = i->findWidgetByName("panel_root");
    i->onWidgetTouchEvent(root, engine::ui::TouchEventType::Began);
    std::vector<BaseElement*> tips = inWorld("uic/info_tip_item");
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(text(tips[0], "Label_name"), "首领宝箱");
    EXPECT_TRUE(shown(tips[0], "Image_level")) << "the item has a level picture";
    auto* owners = dynamic_cast<engine::ui::ListView*>(tips[0]->findWidgetByName("ListView_owners"));
    ASSERT_NE(owners, nullptr);
    EXPECT_EQ(owners->getItemCount(), 2);
    // The tip holds a material icon of its own, which must show the same item as the one pressed.
    auto* shownItem = dynamic_cast<MaterialIcon*>(tips[0]->findElementByIName("icon"));
    ASSERT_NE(shownItem, nullptr);
    EXPECT_EQ(shownItem->getItem()->name, "box_boss");
    i->onWidgetTouchEvent(root, engine::ui::TouchEventType::Ended);
    // The tip is looked for again only after a frame has passed since the touch ended.
    frames(1);
    EXPECT_TRUE(inWorld("uic/info_tip_item").empty());
}

TEST_F(MaterialIconTest, InitParamsNameTheItemAndItsCount)
{
    ItemsVarData::getInstance()->getItem("refine") = 4;
    auto* i = screen<MaterialIcon>("screentest/propIcon");
    ASSERT_NE(i, nullptr);
    ASSERT_NE(i->getItem(), nullptr);
    EXPECT_EQ(i->getItem()->name, "refine");
    // The count comes from the layout's parameters and is not replaced by the 4 held, which is
    // used only for a count of 0.
    EXPECT_EQ(text(i, "text_item_count"), "2万");
}

TEST_F(MaterialIconTest, RewardRowsShowTheGainedAmountsAndNarrowTheList)
{
    ItemsVarData* items = ItemsVarData::getInstance();
    items->getItem("gold") = 500;
    items->getItem("refine") = 3;
    items->getItem("diamond") = 9;
    // Assigned as a whole after the amounts, so that it holds exactly these three entries, one for
    // each row expected below.
    items->itemChanges = {{"gold", 500}, {"refine", 3}, {"diamond", 9}};
    RewardDialog* dialog = RewardDialog::showDialog(nullptr, "", "");
    ASSERT_NE(dialog, nullptr);
    auto* list = dynamic_cast<engine::ui::ListView*>(dialog->findWidgetByName("list_props"));
    ASSERT_EQ(list->getItemCount(), 3);
    std::vector<std::string> counts;
    for (engine::ui::Widget* row : list->getItems()) {
        engine::ui::Widget* panel = row->findWidgetByName("panel_icon");
        // Checked before the first node is taken, and it also rules out a second icon in the same
        // row.
        ASSERT_EQ(panel->getNodes().size(), 1u);
        auto* icon = dynamic_cast<MaterialIcon*>(panel->getNodes()[0]);
        ASSERT_NE(icon, nullptr);
        counts.push_back(icon->getItem()->name + ":" + text(icon, "text_item_count"));
    }
    // Sorted because the order of the rows is not part of what is checked.
    std::sort(counts.begin(), counts.end());
    EXPECT_EQ(counts, (std::vector<std::string>{"diamond:9", "gold:500", "refine:3"}));
    // Three icons of 100 with a gap of 10 between them and none after the last: 3 * 110 - 10 =
    // 320.
    EXPECT_FLOAT_EQ(list->getSize().width, 3 * (100 + 10) - 10);
    // Nothing else is drawn over the dialog's own layout: its close button
    // and list are the layout's.
    for (engine::Node* child : dialog->getChildren())
        EXPECT_EQ(dynamic_cast<BaseElement*>(child), nullptr)
            << "an element over the layout: " << dynamic_cast<BaseElement*>(child)->getCName();
    frames(2);
    click(dialog, "btn_close");
    // The dialog is given time to close before the world is searched for it.
    frames(20);
    EXPECT_TRUE(inWorld("uic/rewardDialog").empty());
}

} // namespace
