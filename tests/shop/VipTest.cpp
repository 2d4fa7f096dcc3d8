// The VIP screen and the VIP bar over the test VIP tables
// (tests/shop/fixtures/data): money per grade, privileges per page, the gift
// box, the bar's progress, hint and buttons.
#include <gtest/gtest.h>

#include "Base/Element/Kinds/RichTextElement.h"
#include "support/ShopFixture.h"
#include "System/Screens/VipInfoElement.h"
#include "System/Screens/VipScene.h"
#include "System/UI/MaterialIcon.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/ScrollView.h"

namespace {

// The expected values come from the test tables, so a change to those tables changes these cases
// too. The helpers reach into the screen by widget name, and the gift helpers need the row to
// exist.
class VipTest : public ShopTest {
protected:
    VipScene* openVipScene(int grade)
    {
        // Set before the screen is opened, because the screen starts on the player's current
        // grade.
        setVip(grade, 0);
        return screen<VipScene>("vip/vipScene");
    }
    static std::string rights(VipScene* scene)
    {
        auto* rich = dynamic_cast<RichTextElement*>(scene->findElementByIName("richtext_vipright"));
        // The marker differs from any page text, so an element that is not found shows up as such
        // in the failure message.
        return rich ? rich->getMarkup() : "<none>";
    }
    static engine::ui::ListView* gifts(VipScene* scene)
    {
        return dynamic_cast<engine::ui::ListView*>(scene->findWidgetByName("listview_vip_giftbox"));
    }
    // The item icon of a gift row.
    static MaterialIcon* gift(VipScene* scene, int row)
    {
        engine::ui::Widget* holder = gifts(scene)->getItem(row)->findWidgetByName("panel_props");
        // The icon is found by its type among the holder's children. Null means that the row was
        // built without one.
        for (engine::Node* child : holder->getChildren())
            if (auto* icon = dynamic_cast<MaterialIcon*>(child)) return icon;
        return nullptr;
    }
};

TEST_F(VipTest, MoneyOfAGradeComesFromItsRowTheTopRowAboveAndOneYuanWithout)
{
    // Amounts are in hundredths of a yuan. Grades above 16 take the top row's amount, while 7,
    // which has no row, and grades below 1 fall back to 100, one yuan.
    struct Case {
        int grade;
        int money;
    } cases[] = {{1, 100}, {5, 20000}, {16, 1000000}, {17, 1000000}, {40, 1000000}, {7, 100}, {0, 100}, {-1, 100}};
    for (const Case& c : cases) EXPECT_EQ(VipInfoElement::getVipMoney(c.grade), c.money) << c.grade;
}

TEST_F(VipTest, TheBarShowsGradeProgressAndWhatIsMissing)
{
    // Progress and hint are cut to whole yuan, but the percentage uses the hundredths: 50 of 100
    // reads 0/1 and still fills half. 12345 of 20000 is 61.7, cut to 61. At the top grade the bar
    // compares with the top amount and stays at 100 although twice that was spent.
    struct Case {
        int grade;
        int spent;
        const char* progress;
        int percent;
        const char* hint; // nullptr: hidden
    } cases[] = {
        {4, 12345, "123/200", 61, "再充值 76元 可升级为 VIP 5"},
        {4, 20000, "200/200", 100, "再充值 0元 可升级为 VIP 5"},
        {0, 50, "0/1", 50, "再充值 0元 可升级为 VIP 1"},
        {16, 2000000, "20000/10000", 100, nullptr},
        // Large totals: the percentage is computed without overflow.
        {15, 999999, "9999/10000", 99, "再充值 0元 可升级为 VIP 16"},
    };
    auto* bar = screen<VipInfoElement>("vip/vipInfoBar");
    ASSERT_NE(bar, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grade);
        setVip(c.grade, c.spent);
        // One bar serves all cases, so it is redrawn from the state just set. This also shows that
        // a hint hidden or shown by one case does not stick in the next.
        bar->updateUi();
        EXPECT_EQ(text(bar, "text_vip_level"), std::to_string(c.grade));
        EXPECT_EQ(text(bar, "text_vip_progress"), c.progress);
        // The widget name is spelled this way in the layout, and the lookup depends on it.
        EXPECT_EQ(dynamic_cast<engine::ui::LoadingBar*>(bar->findWidgetByName("propress_charge"))->getPercent(),
                  c.percent);
        EXPECT_EQ(visible(bar, "text_charge_hint"), c.hint != nullptr);
        if (c.hint) {
            EXPECT_EQ(text(bar, "text_charge_hint"), c.hint);
        }
        // The grade's panel holds the picture and the number side by side.
        const float width = bar->findWidgetByName("image_vip")->getSize().width +
                            bar->findWidgetByName("text_vip_level")->getSize().width;
        EXPECT_EQ(bar->findWidgetByName("panel_vip_level")->getSize().width, width);
    }
    // 2000000000 times 100 exceeds a 32-bit int, so the product needs a wider type. The quotient
    // is 95.2, cut to 95.
    EXPECT_EQ(VipInfoElement::progressPercent(2000000000, 2100000000), 95);
    // A total of zero counts as reached, which also avoids a division by zero.
    EXPECT_EQ(VipInfoElement::progressPercent(5, 0), 100);
}

TEST_F(VipTest, TheVipButtonFlagPicksWhichOfTheTwoButtonsIsUsable)
{
    auto* byDefault = screen<VipInfoElement>("vip/vipInfoBar");
    // This layout turns the flag off, so charging is usable in place of the VIP button. Both bars
    // are open together, which shows that the choice belongs to the bar and is not shared.
    auto* charging = screen<VipInfoElement>("shoptest/vipBarCharge");
    ASSERT_NE(byDefault, nullptr);
    ASSERT_NE(charging, nullptr);
    EXPECT_TRUE(enabled(byDefault, "btn_vip"));
    EXPECT_FALSE(enabled(byDefault, "btn_charge"));
    EXPECT_FALSE(charging->isVipBtn());
    EXPECT_FALSE(enabled(charging, "btn_vip"));
    EXPECT_TRUE(enabled(charging, "btn_charge"));
    // A redraw keeps the choice.
    charging->updateUi();
    EXPECT_TRUE(enabled(charging, "btn_charge"));
}

TEST_F(VipTest, APageListsWhatItsGradeAddsWithNumbersWhereThereAreAny)
{
    // The double backslash puts a backslash and an n into the text, not a line break, and the
    // comparison expects exactly these two characters. The line that includes the grade before
    // starts at grade 2, and amounts are in yuan: 5000 hundredths give 50 at grade 3. Grade 0 has
    // no row, so it shows the fallback of 1 yuan.
    struct Case {
        int grade;
        const char* text;
    } cases[] = {
        {1, "累计充值<color=#FF0000FF>1<>元即可享受该级特权\\n开启扫荡功能\\n每日可购买能量2次\\n"},
        // Nothing new at grade 2: only the header lines.
        {2, "累计充值<color=#FF0000FF>10<>元即可享受该级特权\\n包含<color=#FF0000FF>VIP1<>所有特权\\n"},
        {3, "累计充值<color=#FF0000FF>50<>元即可享受该级特权\\n包含<color=#FF0000FF>VIP2<>所有特权\\n"
            "每日可购买能量4次\\n开启十次购买金币\\n"},
        // Only the first number conversion of a table text is filled.
        {4, "累计充值<color=#FF0000FF>100<>元即可享受该级特权\\n包含<color=#FF0000FF>VIP3<>所有特权\\n"
            "掉落%s提升20%\\n"},
        {0, "累计充值<color=#FF0000FF>1<>元即可享受该级特权\\n"},
    };
    // Called without a screen, so this covers the text alone. The paging test compares the
    // screen's rich text with the same function.
    for (const Case& c : cases) EXPECT_EQ(VipScene::vipRightText(c.grade), c.text) << c.grade;
}

TEST_F(VipTest, TheScreenOpensOnThePlayersGradeAndPagesWithinOneToSixteen)
{
    VipScene* scene = openVipScene(15);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->getVipGrade(), 15);
    EXPECT_EQ(text(scene, "text_vip_right_title"), "VIP15特权");
    EXPECT_EQ(text(scene, "text_vip_giftbox_title"), "VIP15礼包");
    EXPECT_EQ(rights(scene), VipScene::vipRightText(15));

    click(scene, "btn_right");
    // Reaching the top disables the button to the right, so a further click cannot leave the
    // range.
    EXPECT_EQ(scene->getVipGrade(), 16);
    EXPECT_FALSE(enabled(scene, "btn_right"));
    EXPECT_TRUE(enabled(scene, "btn_left"));
    EXPECT_EQ(text(scene, "text_vip_right_title"), "VIP16特权");
    EXPECT_EQ(rights(scene), VipScene::vipRightText(16));

    // Fifteen steps lead from 16 down to 1, where the left button must be disabled in turn.
    for (int i = 0; i < 15; ++i) click(scene, "btn_left");
    EXPECT_EQ(scene->getVipGrade(), 1);
    EXPECT_FALSE(enabled(scene, "btn_left"));
    EXPECT_TRUE(enabled(scene, "btn_right"));
    EXPECT_EQ(text(scene, "text_vip_giftbox_title"), "VIP1礼包");
    click(scene, "btn_right");
    EXPECT_EQ(scene->getVipGrade(), 2);
    // Leaving the lowest page has to enable the button again, not just disable it on arrival.
    EXPECT_TRUE(enabled(scene, "btn_left"));
}

TEST_F(VipTest, AtTheTopGradeTheScreenCannotPageFurther)
{
    VipScene* scene = openVipScene(16);
    // The limits apply from the opening on, not merely after a click.
    EXPECT_FALSE(enabled(scene, "btn_right"));
    EXPECT_TRUE(enabled(scene, "btn_left"));
}

TEST_F(VipTest, APlayerWithoutGradeStartsOnPageZeroAndCannotPageBelowIt)
{
    VipScene* scene = openVipScene(0);
    EXPECT_EQ(text(scene, "text_vip_right_title"), "VIP0特权");
    // Page 0 lies below the range, and the left button is usable there. It is the click that has
    // no effect, so the grade check below matters more than the button's state.
    EXPECT_TRUE(enabled(scene, "btn_left"));
    click(scene, "btn_left");
    EXPECT_EQ(scene->getVipGrade(), 0);
    click(scene, "btn_right");
    EXPECT_EQ(scene->getVipGrade(), 1);
    // Page 0 can be left but not reached again: from page 1 the left button is disabled.
    EXPECT_FALSE(enabled(scene, "btn_left"));
}

TEST_F(VipTest, TheGiftBoxShowsTheGradesItemsInANarrowedCentredList)
{
    VipScene* scene = openVipScene(3);
    engine::ui::ListView* list = gifts(scene);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getItemCount(), 3);
    // Three rows 84 wide with a margin of 10, centred in a panel 400 wide.
    EXPECT_EQ(list->getItemsMargin(), 10);
    // Three rows and the two margins between them: 3 * 84 + 2 * 10 = 272.
    EXPECT_EQ(list->getSize().width, 272);
    // The position is the list's left edge: the panel's middle at 200 less half the width, which
    // is 64.
    EXPECT_EQ(list->getPositionX(), 200 - 136);
    struct Gift {
        const char* name;
        int count;
    } expected[] = {{"diamond", 30}, {"gold", 3000}, {"tili", 20}};
    for (int i = 0; i < 3; ++i) {
        MaterialIcon* icon = gift(scene, i);
        // Fatal, because the icon is used right after, and so is its item below.
        ASSERT_NE(icon, nullptr) << i;
        ASSERT_NE(icon->getItem(), nullptr) << i;
        EXPECT_EQ(icon->getItem()->name, expected[i].name);
        EXPECT_EQ(icon->getCount(), expected[i].count);
        EXPECT_TRUE(icon->findWidgetByName("text_item_count")->isVisible());
    }

    // A grade without a row keeps the rows shown before.
    for (int i = 0; i < 3; ++i) click(scene, "btn_right");
    // Three clicks lead from page 3 to page 6, whose two gifts need 2 * 84 + 10 = 178.
    ASSERT_EQ(gifts(scene)->getItemCount(), 2);
    EXPECT_EQ(gifts(scene)->getSize().width, 178);
    EXPECT_EQ(gift(scene, 0)->getCount(), 60);
    click(scene, "btn_right");
    // The title follows the page to 7 although the gifts do not, so the title cannot tell which
    // grade the rows belong to.
    EXPECT_EQ(text(scene, "text_vip_giftbox_title"), "VIP7礼包");
    ASSERT_EQ(gifts(scene)->getItemCount(), 2);
    EXPECT_EQ(gift(scene, 0)->getCount(), 60);
    // Page 8 has a row again. Its count of 80 shows that the kept rows are replaced as soon as
    // there are new ones.
    click(scene, "btn_right");
    EXPECT_EQ(gift(scene, 0)->getCount(), 80);
}

} // namespace
