// The hangar screen in a running world against the local game server: paging
// and its indicators, the bindings that follow ownership, and the upgrade
// actions with their checks, questions, requests and follow-up views.
#include <gtest/gtest.h>

#include "support/HangarFixture.h"
#include "System/Model/PlayerModel.h"
#include "System/Battle/World.h"
#include "System/UI/PlaneEquipElement.h"
#include "engine/ui/Button.h"

namespace {

class HangarScreenTest : public HangarTest {
protected:
    static bool touchable(BaseElement* screen, const char* name)
    {
        engine::ui::Widget* w = screen->findWidgetByName(name);
        return w && w->isTouchEnabled();
    }
    // The plane name at an index of the owned-first list.
    static std::string nameAt(int index) { return planes_model.getPlane(index)->getName(); }
};

TEST_F(HangarScreenTest, PagingWrapsAroundAndLightsOnlyTheShownIndicator)
{
    // Opened with no plane chosen (the main menu's hangar button), it shows
    // the first plane of the list at once.
    PlaneSelectElement::m_planeIndex = -1;
    auto* hangar = dynamic_cast<PlaneSelectElement*>(BaseElement::pushScene("scenes/planeSelect"));
    ASSERT_NE(hangar, nullptr);
    frames(2);
    EXPECT_EQ(0, PlaneSelectElement::m_planeIndex);
    ASSERT_NE(nullptr, hangar->getPlane());
    EXPECT_EQ(nameAt(0), hangar->getPlane()->getName());
    EXPECT_FALSE(hangar->getUIFields().empty());

    const int last = planes_model.getPlaneCount() - 1;
    ASSERT_EQ(5, last);
    const struct {
        int from;
        const char* button;
        int to;
    } cases[] = {
        {0, "Button_left", last},
        {last, "Button_right", 0},
        {2, "Button_right", 3},
        {3, "Button_left", 2},
    };
    for (const auto& c : cases) {
        hangar->setPlane(nameAt(c.from));
        click(hangar, c.button);
        EXPECT_EQ(c.to, PlaneSelectElement::m_planeIndex) << c.button << " from " << c.from;
        ASSERT_NE(hangar->getPlane(), nullptr);
        EXPECT_EQ(nameAt(c.to), hangar->getPlane()->getName());
        for (int i = 0; i < 6; ++i) {
            auto* indicator = dynamic_cast<engine::ui::Button*>(hangar->findWidgetByName("indi_" + std::to_string(i)));
            ASSERT_NE(indicator, nullptr);
            EXPECT_EQ(i == c.to ? engine::ui::BrightStyle::Highlight : engine::ui::BrightStyle::Normal,
                      indicator->getBrightStyle())
                << "indicator " << i << " at " << c.to;
        }
    }

    // A name the list lacks drops the plane and its bindings.
    hangar->setPlane("no_such_plane");
    EXPECT_EQ(-1, PlaneSelectElement::m_planeIndex);
    EXPECT_EQ(nullptr, hangar->getPlane());
    EXPECT_TRUE(hangar->getUIFields().empty());
}

TEST_F(HangarScreenTest, TheIndexFollowsTheShownPlaneWhenTheListIsRebuilt)
{
    // Another plane arrives while the hangar shows one: the owned-first list
    // is rebuilt and the shown plane moves. Paging, the wingmen and a
    // reopened hangar still start from the plane on the screen.
    own("plane1");
    own("plane5");
    auto* hangar = hangarOn("plane5");
    ASSERT_NE(hangar, nullptr);
    // Shows the plane with plane3 not owned (plane1, plane5, plane2, ...),
    // then plane3 arrives: the list's listener rebuilds it as plane1, plane3,
    // plane5, plane2, ...
    auto showThenRebuild = [&](const char* plane) {
        setCount("plane3", 0);
        planes_model.updatePlanesOwnedFirst();
        hangar->setPlane(plane);
        const int before = PlaneSelectElement::m_planeIndex;
        setCount("plane3", 1);
        return before;
    };
    struct Case {
        const char* button;
        int step; // from the shown plane's new place
    } cases[] = {{"Button_right", 1}, {"Button_left", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        ASSERT_EQ(1, showThenRebuild("plane5"));
        const int moved = planes_model.getPlaneIdx("plane5");
        ASSERT_EQ(2, moved);
        click(hangar, c.button);
        EXPECT_EQ(moved + c.step, PlaneSelectElement::m_planeIndex);
        ASSERT_NE(hangar->getPlane(), nullptr);
        EXPECT_EQ(nameAt(moved + c.step), hangar->getPlane()->getName());
    }

    // The wingmen ask for the shown plane (not owned), not for the one now at
    // its old index (the owned plane5).
    ASSERT_EQ(2, showThenRebuild("plane2"));
    ASSERT_EQ("plane5", nameAt(2));
    click(hangar, "panel_wingmanEquip");
    EXPECT_EQ(std::vector<std::string>{"请先兑换该飞机再装备子机"}, tips());
    EXPECT_EQ("scenes/planeSelect", BaseElement::getTopScene().name);

    // Left after the list moved the plane, the hangar reopens on that plane.
    ASSERT_EQ(1, showThenRebuild("plane5"));
    hangar->RemoveSelf();
    frames(1);
    auto* again = screen<PlaneSelectElement>("scenes/planeSelect");
    ASSERT_NE(again, nullptr);
    ASSERT_NE(again->getPlane(), nullptr);
    EXPECT_EQ("plane5", again->getPlane()->getName());
}

TEST_F(HangarScreenTest, ReopensOnTheLastPlaneShown)
{
    PlaneSelectElement::m_planeIndex = 4;
    auto* hangar = dynamic_cast<PlaneSelectElement*>(BaseElement::pushScene("scenes/planeSelect"));
    ASSERT_NE(hangar, nullptr);
    frames(2);
    ASSERT_NE(hangar->getPlane(), nullptr);
    EXPECT_EQ(nameAt(4), hangar->getPlane()->getName());
}

TEST_F(HangarScreenTest, TheUpgradeAreasFollowOwnership)
{
    auto* hangar = hangarOn("plane2");
    ASSERT_NE(hangar, nullptr);
    EXPECT_TRUE(enabled(hangar, "Button_exchange"));
    for (const char* owned : {"Button_up", "Button_break", "Panel_refine", "Panel_upgrade"})
        EXPECT_FALSE(enabled(hangar, owned)) << owned;
    EXPECT_FALSE(touchable(hangar, "Button_askill_upgrade"));
    EXPECT_EQ("雷霆", text(hangar, "plane_name"));

    // The plane arrives (a reply's item list): the screen redraws by itself.
    own("plane2", "level: 3");
    frames(1);
    EXPECT_FALSE(enabled(hangar, "Button_exchange"));
    for (const char* owned : {"Button_up", "Button_break", "Panel_refine", "Panel_upgrade"})
        EXPECT_TRUE(enabled(hangar, owned)) << owned;
    EXPECT_TRUE(touchable(hangar, "Button_askill_upgrade"));
}

TEST_F(HangarScreenTest, AFreeExchangeAsksNothingAndShowsNoDialog)
{
    setCount("plane2_debris", 10);
    auto* hangar = hangarOn("plane2");
    ASSERT_NE(hangar, nullptr);
    ASSERT_EQ(0, hangar->getPlane()->getCompoundCost());
    reply(20010, "name: 'plane2' owned: true");
    click(hangar, "Button_exchange");
    EXPECT_EQ("<none>", runningQuestion());
    ASSERT_TRUE(until([&] { return sent(20010) == 1 && !NetworkManager::getInstance()->isBusy(); }));
    frames(3);
    EXPECT_EQ(lastRequest(20010), "planeid: \"plane2\"");
    EXPECT_TRUE(inWorldOf(tipWorld(), "scenes/planeGetDialog").empty());
}

TEST_F(HangarScreenTest, APaidExchangeIsConfirmedAndEndsInThePlaneGetDialog)
{
    // At star 2 the exchange costs that star's gold.
    userdata::PlaneInfo info;
    info.set_name("plane2");
    info.set_star("star2");
    PlanesVarData::getInstance()->updatePlaneData(&info);
    setCount("plane2_debris", 20);
    setCount("gold", 100000);
    auto* hangar = hangarOn("plane2");
    ASSERT_NE(hangar, nullptr);
    const int cost = hangar->getPlane()->getCompoundCost();
    ASSERT_GT(cost, 0);
    click(hangar, "Button_exchange");
    EXPECT_EQ(Util::createString("是否花费%d金币兑换战机？", cost), runningQuestion());
    EXPECT_EQ(0, sent(20010));
    reply(20010, "name: 'plane2' owned: true");
    pressOk();
    ASSERT_TRUE(until([&] { return !inWorldOf(tipWorld(), "scenes/planeGetDialog").empty(); }));
}

TEST_F(HangarScreenTest, StarUpIsRefusedByItsTestOrConfirmedAndSent)
{
    own("plane1");
    setCount("gold", 100000);
    auto* hangar = hangarOn("plane1");
    ASSERT_NE(hangar, nullptr);
    // Not enough fragments: the test's text, nothing asked.
    click(hangar, "Button_up");
    EXPECT_EQ("<none>", runningQuestion());
    EXPECT_EQ(std::vector<std::string>{"碎片不足"}, tips());

    setCount("plane1_debris", 100);
    const int cost = hangar->getPlane()->getStarUpCost();
    click(hangar, "Button_up");
    EXPECT_EQ(Util::createString("是否花费%d金币升级战机星级？", cost), runningQuestion());
    reply(20002, "starLevel: 'star2'");
    pressOk();
    ASSERT_TRUE(until([&] { return hangar->getPlane()->getStarLevel() == "star2"; }));
    EXPECT_EQ(lastRequest(20002), "planeid: \"plane1\"");
}

TEST_F(HangarScreenTest, SkillUpgradesTurnIntoTheSkillPointPurchase)
{
    PlayerVarData* player = PlayerVarData::getInstance();
    setVip(16, 0);
    setCount("diamond", 1000);
    player->buySkillDiamond = 20;
    player->skillBoughtTimes = 1;

    // Points left: the upgrade is sent with its skill number.
    player->skillPoints = 3;
    reply(20009, "");
    PlaneSelectElement::upSkill("plane1", 2);
    ASSERT_TRUE(until([&] { return sent(20009) == 1; }));
    EXPECT_EQ(lastRequest(20009), "planeid: \"plane1\" index: 2");

    // No points and no purchases left today: the tip, nothing asked.
    player->skillPoints = 0;
    player->skillBuyTimes = 0;
    PlaneSelectElement::upSkill("plane1", 0);
    EXPECT_EQ("<none>", runningQuestion());
    EXPECT_EQ(std::vector<std::string>{"今日购买次数已用完"}, tips());

    // No points, purchases left: the purchase is asked for and sent.
    player->skillBuyTimes = 3;
    PlaneSelectElement::upSkill("plane1", 0);
    EXPECT_EQ("是否花费20钻石购买10点技能点(第2次,剩余3次)", runningQuestion());
    reply(10007, "");
    pressOk();
    ASSERT_TRUE(until([&] { return sent(10007) == 1; }));
    EXPECT_EQ(1, sent(20009));
}

TEST_F(HangarScreenTest, EquipmentSlotsNeedTheOwnedPlaneAndOpenTheirSlot)
{
    // The equipment slots come with the plane's record.
    own("plane1", "level: 1" + sixEquips());
    reloadPlanes();
    setCount("plane1", 0);
    auto* hangar = hangarOn("plane1");
    ASSERT_NE(hangar, nullptr);
    hangar->showEquipUI(2);
    EXPECT_EQ(std::vector<std::string>{"请先兑换战机"}, tips());
    EXPECT_EQ("scenes/planeSelect", BaseElement::getTopScene().name);

    setCount("plane1", 1);
    ASSERT_NE(hangar->getPlane()->getEquip(2), nullptr);
    ASSERT_FALSE(hangar->getPlane()->getEquip(2)->getCouldBreak());
    PlaneEquipElement::m_sel_equip_idx = 5;
    click(hangar, "Panel_item3");
    frames(2);
    EXPECT_EQ("scenes/planeEqupment", BaseElement::getTopScene().name);
    EXPECT_EQ("plane1", PlaneEquipElement::m_plane);
    EXPECT_EQ(2, PlaneEquipElement::m_sel_equip_idx);

    // Its back button leads back to the hangar.
    PlaneEquipElement* equipment = nullptr;
    if (World* shown = World::getFromRunningScene())
        for (engine::Node* child : shown->getChildren())
            if (!equipment) equipment = dynamic_cast<PlaneEquipElement*>(child);
    ASSERT_NE(equipment, nullptr);
    click(equipment, "btn_back");
    frames(2);
    EXPECT_EQ("scenes/planeSelect", BaseElement::getTopScene().name);
}

TEST_F(HangarScreenTest, WingmenNeedTheOwnedPlane)
{
    auto* hangar = hangarOn("plane1");
    ASSERT_NE(hangar, nullptr);
    ASSERT_FALSE(player_model.isSystemLocked(8));
    click(hangar, "panel_wingmanEquip");
    EXPECT_EQ(std::vector<std::string>{"请先兑换该飞机再装备子机"}, tips());
    EXPECT_EQ("scenes/planeSelect", BaseElement::getTopScene().name);
}

TEST_F(HangarScreenTest, ThePlaneGetDialogCallsBackWhenItGoes)
{
    int closed = 0;
    PlaneSelectElement::showPlaneGetDialog(nullptr, "plane1", "", [&] { ++closed; });
    PlaneSelectElement::showPlaneGetDialog(world, "", "", [&] { ++closed; });
    EXPECT_TRUE(inWorld("scenes/planeGetDialog").empty());

    PlaneSelectElement::showPlaneGetDialog(world, "plane1", "note", [&] { ++closed; });
    std::vector<BaseElement*> open = inWorld("scenes/planeGetDialog");
    ASSERT_EQ(1u, open.size());
    EXPECT_EQ(0, closed);
    open[0]->RemoveSelf();
    EXPECT_EQ(1, closed);
}

} // namespace

namespace {

TEST_F(HangarScreenTest, LevelUpOpensItsViewOnThePlaneOnceTheOilIsDealtWith)
{
    own("plane1", "level: 3");
    auto* hangar = hangarOn("plane1");
    ASSERT_NE(hangar, nullptr);
    // No engine oil held: the view opens at once.
    click(hangar, "Button_up_grade");
    std::vector<BaseElement*> views = inWorldOf(tipWorld(), "scenes/planeLevelUp");
    ASSERT_EQ(1u, views.size());
    auto* view = dynamic_cast<UIElement*>(views[0]);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(hangar->getPlane(), view->getModel());
    EXPECT_EQ("3", text(view, "Label_grade"));
    EXPECT_TRUE(view->hasOnRemoveListener(reinterpret_cast<intptr_t>(hangar)));
}

TEST_F(HangarScreenTest, ABreakUpKeepsItsQuestionOpenUntilTheReply)
{
    own("plane1", "level: 20 break: 1" + sixEquips());
    reloadPlanes();
    setCount("gold", 1000000);
    auto* hangar = hangarOn("plane1");
    ASSERT_NE(hangar, nullptr);
    const std::string test = hangar->getPlane()->testCouldBreakUp();
    if (!test.empty()) {
        // The test's text is the tip, nothing asked.
        click(hangar, "Button_break");
        EXPECT_EQ(std::vector<std::string>{test}, tips());
        EXPECT_EQ("<none>", runningQuestion());
        return;
    }
    const int cost = hangar->getPlane()->getBreakCost();
    click(hangar, "Button_break");
    EXPECT_EQ(Util::createString("是否花费%d金币突破战机？", cost), runningQuestion());
    server.script(20003, peers::Answer::stall());
    pressOk();
    ASSERT_TRUE(until([&] { return sent(20003) == 1; }));
    frames(30);
    EXPECT_NE("<none>", runningQuestion());
}

} // namespace
