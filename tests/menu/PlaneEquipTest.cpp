// The equipment screen: slot choice, the two tabs, a screen rebuilt from the
// kept state, the panel without a next grade and the level-up checks.
#include <gtest/gtest.h>

#include <memory>

#include "System/Model/PlaneEquipModel.h"
#include "System/Model/PlaneModel.h"
#include "System/UI/ConfirmDialog.h"
#include "System/UI/EquipIconElement.h"
#include "System/UI/ItemCompoundElement.h"
#include "System/UI/PlaneEquipElement.h"
#include "menu/MenuFixture.h"

namespace {

// Opens the equipment screen on plane1, clicks its widgets and checks both the visible panels and
// the state kept in the class's static members. That state (plane, slot and tab) outlives a
// screen, which is what lets a rebuilt screen return to its place, and also what would carry over
// from one test to the next. It is therefore reset before and after each test, and plane1's level
// in the shared data is put back to 0.
class PlaneEquipTest : public MenuTest {
protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        PlaneEquipElement::resetPlaneEquip();
        PlanesVarData::getInstance()->getPlane("plane1").level = 12;
    }
    void TearDown() override
    {
        PlaneEquipElement::resetPlaneEquip();
        PlanesVarData::getInstance()->getPlane("plane1").level = 0;
        MenuTest::TearDown();
    }
    PlaneEquipElement* open(int slot)
    {
        auto* e = screen<PlaneEquipElement>("scenes/planeEqupment");
        // The plane and slot are given after the screen is built; a rebuilt screen skips this call
        // and takes them from the kept state.
        if (e) e->setPlaneEquip("plane1", slot);
        return e;
    }
    static bool selected(PlaneEquipElement* e, int slot)
    {
        // A missing icon counts as not selected, so a false result alone does not prove that the
        // slot exists.
        EquipIconElement* icon = e->getSlotIcon(slot);
        return icon && shown(icon, "Image_sel");
    }
};

TEST_F(PlaneEquipTest, ASlotButtonSelectsItsPieceAndBindsIt)
{
    PlaneEquipElement* e = open(0);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(selected(e, 0));
    EXPECT_TRUE(shown(e, "Panel_up"));
    EXPECT_FALSE(shown(e, "Panel_break"));
    // Button names count from 1 and slots from 0, so item_4 selects slot 3.
    click(e, "item_4");
    EXPECT_EQ(PlaneEquipElement::m_sel_equip_idx, 3);
    EXPECT_FALSE(selected(e, 0));
    EXPECT_TRUE(selected(e, 3));
    EXPECT_EQ(text(e, "item_name"), GameData::getInstance()->getEquipDataByName("equip_gun1")->display_name);
    EXPECT_EQ(PlaneEquipElement::m_plane, "plane1");
    // A plane the list lacks changes nothing.
    e->setPlaneEquip("no_such_plane", 1);
    EXPECT_EQ(PlaneEquipElement::m_sel_equip_idx, 3);
}

TEST_F(PlaneEquipTest, TheTabsSwitchThePanelsAndAreKept)
{
    PlaneEquipElement* e = open(1);
    ASSERT_NE(e, nullptr);
    click(e, "Button_advance");
    EXPECT_TRUE(shown(e, "Panel_break"));
    EXPECT_FALSE(shown(e, "Panel_up"));
    // The piece has no next grade: the advance panel shows the source view,
    // and the details give way to it on this tab only.
    EXPECT_TRUE(e->isSourceShown());
    EXPECT_FALSE(shown(e, "Panel_info"));
    EXPECT_FALSE(PlaneEquipElement::m_is_lv_up_show);
    click(e, "Button_levelup");
    EXPECT_TRUE(shown(e, "Panel_up"));
    EXPECT_TRUE(shown(e, "Panel_info"));
    EXPECT_TRUE(PlaneEquipElement::m_is_lv_up_show);
}

TEST_F(PlaneEquipTest, AScreenBuiltAgainReturnsToTheAdvanceTabAfterATick)
{
    PlaneEquipElement* first = open(2);
    ASSERT_NE(first, nullptr);
    click(first, "Button_advance");
    // The first screen is removed and a frame run before the second is built, so the second can
    // take its plane and slot from the static members alone.
    first->RemoveSelf();
    frames(1);
    auto* again = screen<PlaneEquipElement>("scenes/planeEqupment");
    ASSERT_NE(again, nullptr);
    int advanced = 0;
    // The listener is in place before the frames below, so it sees the click event that the
    // rebuilt screen raises by itself.
    again->setEventListener(
        "Button_advance_clicked", [&advanced](BaseElement*, const std::string&) { ++advanced; }, 1);
    EXPECT_TRUE(selected(again, 2)) << "the same plane and slot";
    EXPECT_TRUE(shown(again, "Panel_up")) << "the level-up tab until the tick";
    frames(3);
    // Three frames pass but the event comes once: the return to the advance tab is not repeated on
    // later ticks.
    EXPECT_EQ(advanced, 1);
    EXPECT_TRUE(shown(again, "Panel_break"));
    EXPECT_FALSE(shown(again, "Panel_up"));
}

TEST_F(PlaneEquipTest, WithoutANextGradeTheAdvancePanelGivesWayToTheMaxLabel)
{
    // The pack's pieces are all of the last grade.
    PlaneEquipElement* e = open(0);
    ASSERT_NE(e, nullptr);
    EXPECT_FALSE(planes_model.getPlane("plane1")->getEquip(0)->getHasNextBreak());
    ItemCompoundElement* panel = e->getAdvancePanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(shown(e, "Label_break_max"));
}

TEST_F(PlaneEquipTest, LevellingUpOneWithoutGoldOffersTheShortfall)
{
    PlaneEquipElement* e = open(0);
    ASSERT_NE(e, nullptr);
    PlaneEquipModel* piece = planes_model.getPlane("plane1")->getEquip(0);
    // A cost of 0 could never leave a shortfall, so the price is checked before the click.
    ASSERT_GT(piece->getUpCost(), 0);
    ASSERT_EQ(piece->testUp(), "Gold_Not_Enough");
    click(e, "Button_level_up_one");
    // From here this vector hides the fixture's open() in the rest of the test.
    std::vector<BaseElement*> open = inWorld("uic/confirmDialogTwo");
    ASSERT_EQ(open.size(), 1u);
    // The message names the full cost as the shortfall, which holds because the player has no gold
    // here; any gold held would lower the number.
    EXPECT_EQ(dynamic_cast<ConfirmDialog*>(open[0])->getMessage(),
              "金币不足，还需要" + std::to_string(piece->getUpCost()) + "金币，是否购买金币?");
}

} // namespace
