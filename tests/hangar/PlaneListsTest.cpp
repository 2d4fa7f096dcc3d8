// The plane lists: the hangar list's divider between owned and other planes,
// its rows opening the hangar, the refine picker's rows, the feeding rows'
// tap and held press, and the passive-skill rows of the hangar.
#include <gtest/gtest.h>

#include "support/HangarFixture.h"
#include "System/Model/PlaneSkillModels.h"
#include "System/UI/PlaneLists.h"
#include "System/UI/PlaneRefineElement.h"
#include "System/UI/PlaneSkillPanels.h"
#include "engine/ui/ScrollView.h"

namespace {

// Drives the plane screens through the widgets a player touches and checks what comes out against
// the shared planes_model. The tests set ownership through the fixture first, then open a layout
// with screen, look up the row bound to a plane's model and click or press it. Results are read
// back as tips, sent requests, the top scene or widget state. Since the list order depends on
// ownership, rows are found by model and not by position, and a list that is already open needs
// updateUi after a change.
class PlaneListsTest : public HangarTest {
protected:
    static engine::ui::ListView* planesList(BaseElement* e)
    {
        // The cast gives null when the widget is missing or no ListView. Callers use the result
        // unchecked, so pass an element whose layout has ListView_planes.
        return dynamic_cast<engine::ui::ListView*>(e->findWidgetByName("ListView_planes"));
    }
    // The divider's position in the list, -1 when there is none.
    static int dividerAt(BaseElement* e)
    {
        // The divider is an ordinary item among the rows, so its index is also the number of rows
        // above it: with plane1 and plane4 owned they take 0 and 1, and the divider is at 2.
        const std::vector<engine::ui::Widget*>& items = planesList(e)->getItems();
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i]->getName() == "plane_list_divider") return static_cast<int>(i);
        return -1;
    }
    // The row element of a plane in a list element.
    template <class Row>
    static Row* row(BaseElement* list, const std::string& plane)
    {
        // Owned elements of another type fail the cast and are skipped. The match is by model
        // pointer, so a row bound to a copy of the plane would not be found.
        for (BaseElement* e : *list->getOwnedElements()) {
            auto* r = dynamic_cast<Row*>(e);
            if (r && r->getModel() == planes_model.getPlane(plane)) return r;
        }
        return nullptr;
    }
    // Calls the touch handler directly, so the row sees a press that begins and never ends. The
    // focus is set first because it tells a finger still on the button from one that slid off. A
    // failed assertion leaves only this helper, and the calling test runs on.
    static void press(BaseElement* row, bool focused)
    {
        engine::ui::Widget* button = row->findWidgetByName("Button_bg");
        ASSERT_NE(button, nullptr);
        button->setFocused(focused);
        row->onWidgetTouchBegan("Button_bg", button);
    }
};

TEST_F(PlaneListsTest, TheDividerStandsBetweenOwnedAndOtherPlanes)
{
    // With nothing owned the divider heads the list at 0. With all six planes owned there is
    // nothing left to divide, so none is expected.
    const struct {
        std::vector<std::string> owned;
        int divider;
    } cases[] = {
        {{}, 0},
        {{"plane1", "plane4"}, 2},
        {{"plane1", "plane2", "plane3", "plane4", "plane5", "plane6"}, -1},
    };
    for (const auto& c : cases) {
        for (const std::string& plane : c.owned) own(plane);
        auto* list = screen<PlaneSelectListElement>("scenes/planeList");
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(c.divider, dividerAt(list)) << c.owned.size() << " owned";
        const int rows = planes_model.getPlaneCount() + (c.divider >= 0 ? 1 : 0);
        EXPECT_EQ(rows, static_cast<int>(planesList(list)->getItems().size()));
        // Redrawn, it still shows one divider.
        list->updateUi();
        EXPECT_EQ(rows, static_cast<int>(planesList(list)->getItems().size()));
        list->RemoveSelf();
        // The cases share one planes_model. Ownership is taken back and the order rebuilt, or the
        // planes of this case would still count in the next one.
        for (const std::string& plane : c.owned) setCount(plane, 0);
        planes_model.updatePlanesOwnedFirst();
    }
}

TEST_F(PlaneListsTest, ARedrawAfterAPlaneArrivedMovesTheDivider)
{
    own("plane3");
    auto* list = screen<PlaneSelectListElement>("scenes/planeList");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(1, dividerAt(list));
    own("plane5");
    list->updateUi();
    EXPECT_EQ(2, dividerAt(list));
    // One item more than there are planes: the redraw must have dropped the divider at 1 before
    // putting one at 2.
    EXPECT_EQ(planes_model.getPlaneCount() + 1, static_cast<int>(planesList(list)->getItems().size()));
}

TEST_F(PlaneListsTest, AHangarRowOpensTheHangarOnItsPlane)
{
    own("plane4");
    auto* list = screen<PlaneSelectListElement>("scenes/planeList");
    ASSERT_NE(list, nullptr);
    auto* item = row<PlaneSelectListItemElement>(list, "plane4");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ("plane4", item->getIName());
    // The index is static and outlives any screen, so it gets a known value here instead of
    // whatever was stored before the click.
    PlaneSelectElement::m_planeIndex = 3;
    click(item, "Button_bg");
    frames(2);
    EXPECT_EQ("scenes/planeSelect", BaseElement::getTopScene().name);
    EXPECT_EQ(planes_model.getPlaneIdx("plane4"), PlaneSelectElement::m_planeIndex);
}

TEST_F(PlaneListsTest, PickingARefinePlaneClosesThePickerAndRebindsTheScreen)
{
    own("plane2", "level: 5");
    auto* refine = screen<PlaneRefineElement>("scenes/planeRefine");
    ASSERT_NE(refine, nullptr);
    EXPECT_FALSE(visible(refine, "Panel_has_plane"));
    EXPECT_TRUE(visible(refine, "btn_sel_plane"));
    EXPECT_TRUE(visible(refine, "plane_jianying"));
    EXPECT_FALSE(refine->findWidgetByName("btn_refine")->isTouchEnabled());
    // The button is off for touch, yet a click that reaches it must still answer with the tip, so
    // the handler has to check for a missing plane itself.
    click(refine, "btn_refine");
    EXPECT_EQ(std::vector<std::string>{"请选择战机"}, tips());

    auto* picker = screen<PlaneListElement>("uic/refinePlaneList");
    ASSERT_NE(picker, nullptr);
    auto* item = row<PlaneListItemForRefine>(picker, "plane2");
    ASSERT_NE(item, nullptr);
    click(item, "btn_sel");
    frames(1);
    EXPECT_TRUE(inWorld("uic/refinePlaneList").empty());
    EXPECT_EQ(planes_model.getPlane("plane2"), planes_model.getRefinePlane());
    // The test never redraws the refine screen or hands it a model. The pick goes into
    // planes_model, and the open screen has to follow from there.
    EXPECT_EQ(planes_model.getPlane("plane2"), refine->getPlaneModel());
    EXPECT_TRUE(visible(refine, "Panel_has_plane"));
    EXPECT_FALSE(visible(refine, "btn_sel_plane"));
    EXPECT_TRUE(refine->findWidgetByName("btn_refine")->isTouchEnabled());
    EXPECT_EQ("雷霆", text(refine, "plane_name"));
}

TEST_F(PlaneListsTest, FeedingRowsTapHoldAndStop)
{
    own("plane1", "level: 1");
    auto* list = screen<PlaneUpListElement>("uic/upPlaneList");
    ASSERT_NE(list, nullptr);
    auto* item = row<PlaneListItemForUp>(list, "plane1");
    ASSERT_NE(item, nullptr);

    // A held press whose test fails shows the tip once and stops repeating.
    press(item, true);
    // Forty frames give a held press time to repeat. Tips add up in the list, so a single entry
    // shows that the repeat ended after the first refusal.
    frames(40);
    EXPECT_EQ(std::vector<std::string>{"请选择经验道具"}, tips());
    EXPECT_EQ(0, sent(20001));

    // A tap feeds once.
    planes_model.setExpItem("refine");
    setCount("refine", 5);
    reply(20001, "level: 1 exp: 10");
    click(item, "Button_bg");
    // The request is counted when it goes out. Waiting for the manager to be idle as well keeps
    // the next press from starting in the middle of this exchange.
    ASSERT_TRUE(until([&] { return sent(20001) == 1 && !NetworkManager::getInstance()->isBusy(); }));
    EXPECT_EQ(lastRequest(20001), "planeid: \"plane1\" propid: \"refine\"");

    // The finger slid off: the next tick stops without sending.
    press(item, false);
    frames(40);
    // The count runs over the whole test, so 1 is the tap's own request and the slid-off press
    // added none.
    EXPECT_EQ(1, sent(20001));
}

TEST_F(PlaneListsTest, PassiveRowsShowTheirLockAndUpgradeTheirOwnSkillNumber)
{
    own("plane1", "level: 60 break: 3");
    PlaneModel* plane = planes_model.getPlane("plane1");
    setCount("gold", 1000000);
    for (int i = 0; i < 2; ++i) {
        // Both passes start with the same five points, in the stored value and in the reply, so
        // the second skill is not refused for points the first one used.
        PlayerVarData::getInstance()->skillPoints = 5;
        reply(20009, "skillPoints: 5");
        auto* panel = screen<PlanePassiveSkillElement>("uic/passiveSkillItem");
        ASSERT_NE(panel, nullptr);
        PlanePassiveSkillModel* skill = plane->getPassiveSkill(i);
        ASSERT_NE(skill, nullptr);
        panel->setModel(skill);
        panel->updateUi();
        EXPECT_EQ(skill->getName(), panel->getIName());
        // An empty string means the upgrade is allowed. Checked before the click, it tells a wrong
        // setup from a panel that does not send.
        ASSERT_EQ("", skill->testUp()) << i;
        click(panel, "Button_pskill_up");
        ASSERT_TRUE(until([&] { return sent(20009) == i + 1; })) << i;
        // The model counts skills from 0 and the request from 1, so getPassiveSkill(0) is sent as
        // index 1.
        EXPECT_EQ(lastRequest(20009), "planeid: \"plane1\" index: " + std::to_string(i + 1));
    }

    // Below the break level its skill needs, the passive skill is locked.
    own("plane2", "level: 1 break: 1");
    PlanePassiveSkillModel* locked = planes_model.getPlane("plane2")->getPassiveSkill(0);
    ASSERT_NE(locked, nullptr);
    ASSERT_TRUE(locked->getIsLocked());
    auto* panel = screen<PlanePassiveSkillElement>("uic/passiveSkillItem");
    ASSERT_NE(panel, nullptr);
    panel->setModel(locked);
    panel->updateUi();
    EXPECT_TRUE(visible(panel, "Label_lock_msg"));
    EXPECT_EQ(locked->getLockDescription(), text(panel, "Label_lock_msg"));
    EXPECT_FALSE(visible(panel, "Image_gold"));
    // Showing the reason is not enough: a locked row must also refuse the touch.
    EXPECT_FALSE(panel->findWidgetByName("Button_pskill_up")->isTouchEnabled());
}

} // namespace
