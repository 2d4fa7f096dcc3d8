// The exploration screen against the local game server: the three planets'
// markers and views drawn from the opening refresh, the radar's plane
// requirement, planet switching, the radar search and what it tells, the
// resources' places, the pirates' battle through the sortie, the bought
// bonus, the magic box, and the refreshes its clock sends.
#include <gtest/gtest.h>

#include <algorithm>

#include "MineFixture.h"
#include "System/Screens/ExploreScene.h"
#include "System/Screens/PlaneChooseDialog.h"
#include "System/Screens/ResourceIcon.h"
#include "System/Screens/ResourceState.h"

namespace {

// Planet 0 unexplored; planet 1 medium with three resources (slots 0 to 2)
// and ten hours left; planet 2 held by pirates of the pack's first stage.
std::string allStars(int pirateEscapeIn = 7200, bool buff = false)
{
    // Planet 0 is left out of the reply, which is what makes it unexplored. Times are absolute
    // seconds around kNow, 1767225600: planet 1 ends 36000 seconds later, its iron is ready after
    // 3600, and its gold was ready 600 seconds ago. The buff field is written just when it is
    // wanted, so the default reply has none.
    return "allStar { starIndex: 1 destroyTime: 1767261600 hasMagicBox: false "
           "allResource { resIndex: 0 resID: \"res_iron\" status: 1 mineTime: 1767225000 collectTime: 1767229200 } "
           "allResource { resIndex: 1 resID: \"res_crystal\" status: 0 mineTime: 0 collectTime: 0 } "
           "allResource { resIndex: 2 resID: \"res_gold\" status: 2 mineTime: 1767220000 collectTime: 1767225000 } } "
           "allStar { starIndex: 2 destroyTime: 0 hasMagicBox: false guarderInfo { stageid: \"" +
           std::string("stage1_1") + "\" challengeTimes: 2 escapeTime: " + std::to_string(1767225600 + pirateEscapeIn) +
           (buff ? " buff: true" : "") + " } }";
}

// Opens the exploration screen on a chosen planet with a scripted server reply, then clicks, moves
// the clock and counts requests. The planet index, the star table, the owned planes and the item
// counts are shared by all screens, so they are set before a screen is built. Replies are scripted
// before the click or tick that sends their request. The scene stack is what tells whether an
// attack led anywhere.
class ExploreSceneTest : public MineTest {
protected:
    void TearDown() override
    {
        ownPlanes(0);
        // The sortie belongs to another screen: pushing it by name is all
        // this screen does.
        errors.erase(std::remove_if(errors.begin(), errors.end(),
                                    [](const std::string& line) {
                                        // The pack's stages have no preview elements.
                                        return line.find("_preview") != std::string::npos ||
                                               line.find(ExploreScene::kSortie) != std::string::npos;
                                    }),
                     errors.end());
        // The base teardown comes last, so the tolerated lines are already out of the error list
        // when it runs.
        MineTest::TearDown();
    }
    static void ownPlanes(int n)
    {
        const char* planes[] = {"plane1", "plane2", "plane3"};
        // Planes past the first n are set to 0, so a call can also take planes away. The owned
        // list is then rebuilt, since the counts alone do not update it.
        for (int i = 0; i < 3; ++i) ItemsVarData::getInstance()->getItem(planes[i]) = i < n ? 1 : 0;
        planes_model.updatePlanesOwnedFirst();
    }
    ExploreScene* open(int planet = 0, const std::string& stars = allStars())
    {
        // The screen takes its planet from this static index, so the index is set before the
        // screen is created.
        ExploreModel::m_curStarIndex = planet;
        answer(20300, stars);
        auto* scene = screen<ExploreScene>("scenes2/ExploreScene");
        if (!scene) return nullptr;
        scene->setPosition(engine::Vec2::ZERO);
        // The test goes on after the reply has been handled, so the markers and panels it reads
        // are drawn from the given stars.
        EXPECT_TRUE(sentAndAnswered(20300));
        return scene;
    }
    static std::string marker(ExploreScene* s, const char* name)
    {
        auto* image = dynamic_cast<engine::ui::ImageView*>(widget(s, name));
        return image ? image->getTextureName() : "<none>";
    }
    static bool isUnder(engine::Node* node, engine::Node* place)
    {
        // The walk starts at the node itself, so any depth below the place counts, and so would
        // the place itself.
        for (engine::Node* n = node; n; n = n->getParent())
            if (n == place) return true;
        return false;
    }
    std::string sceneOnTop() const
    {
        const auto& stack = BaseElement::getSceneStack();
        return stack.empty() ? "<none>" : stack.back().name;
    }
};

TEST_F(ExploreSceneTest, MarkersAndCaptionsFollowEachPlanetsState)
{
    ExploreScene* scene = open(1);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(marker(scene, "image_firstpoint"), "TanSuoZheHao_LeiDa_Xiao.png");
    EXPECT_EQ(text(scene, "label_firstname"), "一号雷达");
    EXPECT_EQ(marker(scene, "image_secpoint"), "TanSuoZheHao_XingQiuLan_Da.png");
    EXPECT_EQ(text(scene, "label_secname"), "中型星球");
    EXPECT_FLOAT_EQ(widget(scene, "image_secpoint")->getScale(), 0.8f);
    EXPECT_EQ(marker(scene, "image_thirdpoint"), "TanSuoZheHao_HaiDaoBiaoZhi.png");
    EXPECT_EQ(text(scene, "label_thirdname"), "星际海盗");
    // The circle marks the shown planet alone and takes the same 0.8 scale as the medium planet's
    // marker.
    EXPECT_TRUE(shown(widget(scene, "image_seccircle")));
    EXPECT_FLOAT_EQ(widget(scene, "image_seccircle")->getScale(), 0.8f);
    EXPECT_FALSE(shown(widget(scene, "image_firstcircle")));
    // Planet 1 has a neighbour on both sides, so both arrows show; at planet 0 the left one is
    // hidden and at planet 2 the right one.
    EXPECT_TRUE(shown(widget(scene, "panel_left")));
    EXPECT_TRUE(shown(widget(scene, "panel_right")));
}

TEST_F(ExploreSceneTest, TheStatusBarShowsTheCountsAndTheExplorationsHelpAndLeavesWithTheScreen)
{
    ExploreScene* scene = open();
    ASSERT_NE(scene, nullptr);
    expectStatusBar(scene, "派遣战机探索星球，可以获得稀有资源。");
}

TEST_F(ExploreSceneTest, TheRadarNeedsTwoPlanesMorePerPlanet)
{
    // The need is 2 * planet + 1: one plane for planet 0, three for planet 1. Two planes at planet
    // 1 are therefore locked and read "3", "2" and "/3", while exactly three are enough.
    struct Case {
        int owned, planet;
        bool locked;
        const char *need, *have, *of;
    } cases[] = {{0, 0, true, "1", "0", "/1"},
                 {1, 0, false, "", "", ""},
                 {2, 1, true, "3", "2", "/3"},
                 {3, 1, false, "", "", ""}};
    const std::string unexplored = "";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.owned) + " planes, planet " + std::to_string(c.planet));
        ownPlanes(c.owned);
        // The owned list is checked first, so a wrong plane count stops the test here and does not
        // look like a fault of the radar.
        ASSERT_EQ(static_cast<int>(planes_model.getPlanesOwned()->size()), c.owned);
        ExploreScene* scene = open(c.planet, unexplored);
        ASSERT_NE(scene, nullptr);
        EXPECT_TRUE(on(widget(scene, "panel_upradar")));
        EXPECT_FALSE(on(widget(scene, "panel_upstar")));
        EXPECT_EQ(widget(scene, "button_begin_explore")->isTouchEnabled(), !c.locked);
        EXPECT_EQ(shown(widget(scene, "image_deblocking")), c.locked);
        EXPECT_EQ(shown(widget(scene, "panel_planeNum")), c.locked);
        EXPECT_EQ(marker(scene, "image_radar"), c.locked ? "TanSuoZheHao_SuoDingLeiDa.png" : "TanSuoZheHao_LeiDa.png");
        if (c.locked) {
            EXPECT_EQ(text(scene, "label_text1"), c.need);
            EXPECT_EQ(text(scene, "label_text3"), c.have);
            EXPECT_EQ(text(scene, "label_text4"), c.of);
        }
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(shown(widget(scene, "image_seeking_" + std::to_string(k))), k == c.planet);
        // The screen is removed before the next case changes the owned planes and opens another.
        scene->RemoveSelf();
        settle();
    }
}

TEST_F(ExploreSceneTest, SwitchingPlanetsRedrawsAndRemembersThePlanet)
{
    ExploreScene* scene = open(0);
    ASSERT_NE(scene, nullptr);
    EXPECT_FALSE(shown(widget(scene, "panel_left")));
    click(scene, "image_firstpoint"); // already shown: nothing
    EXPECT_EQ(scene->getCurStarIndex(), 0);
    // The left arrow is hidden at planet 0, and a click sent to it anyway must not take the index
    // below 0. The right arrow at planet 2 is tried the same way below.
    click(scene, "panel_left");
    EXPECT_EQ(scene->getCurStarIndex(), 0);
    click(scene, "panel_right");
    EXPECT_EQ(scene->getCurStarIndex(), 1);
    // The switch is also written to the static index, so a screen built later opens on this
    // planet.
    EXPECT_EQ(ExploreModel::m_curStarIndex, 1);
    EXPECT_TRUE(on(widget(scene, "panel_upstar")));
    click(scene, "image_thirdpoint");
    EXPECT_EQ(scene->getCurStarIndex(), 2);
    EXPECT_FALSE(shown(widget(scene, "panel_right")));
    EXPECT_TRUE(on(widget(scene, "panel_uppirate")));
    click(scene, "panel_right");
    EXPECT_EQ(scene->getCurStarIndex(), 2);
    // The one request is the opening refresh; the other planets are drawn from the reply already
    // held.
    EXPECT_EQ(sent(20300), 1) << "switching asks nothing";
}

TEST_F(ExploreSceneTest, AMediumPlanetPutsItsResourcesInTheirPlacesBySlot)
{
    ExploreScene* scene = open(1);
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(on(widget(scene, "panel_star2")));
    EXPECT_FALSE(on(widget(scene, "panel_star1")));
    EXPECT_EQ(text(scene, "label_disTime"), "10:00:00");
    // A resource's slot picks its place: slot 0 goes to the panel ending in 1, slot 2 to the one
    // ending in 3. The state labels follow the same order in panels of their own.
    const char* places[] = {"panel_reszhong1", "panel_reszhong2", "panel_reszhong3"};
    std::vector<ResourceIcon*> icons = scene->getResourceIcons();
    ASSERT_EQ(icons.size(), 3u);
    for (size_t i = 0; i < icons.size(); ++i) EXPECT_TRUE(isUnder(icons[i], widget(scene, places[i]))) << i;
    const char* statePlaces[] = {"panel_resupIcon1", "panel_resupIcon2", "panel_resupIcon3"};
    std::vector<ResourceState*> states = scene->getResourceStates();
    ASSERT_EQ(states.size(), 3u);
    for (size_t i = 0; i < states.size(); ++i) EXPECT_TRUE(isUnder(states[i], widget(scene, statePlaces[i]))) << i;
    // Half a second reaches the first tick, which takes off one second; a full second later the
    // next one follows.
    advance(0.5f);
    EXPECT_EQ(text(scene, "label_disTime"), "09:59:59");
    advance(1.0f);
    EXPECT_EQ(text(scene, "label_disTime"), "09:59:58");
}

TEST_F(ExploreSceneTest, ASearchTellsWhatItFoundOnlyToAPlayerStillLookingAtIt)
{
    // Both passes run the whole search from a new screen. They differ in one click, made after the
    // search has begun and before its result is told.
    for (bool stay : {true, false}) {
        SCOPED_TRACE(stay ? "still looking" : "switched away");
        ownPlanes(1);
        ExploreScene* scene = open(0, "");
        ASSERT_NE(scene, nullptr);
        answer(20308, "planes { planeid: \"plane1\" cdTime: 0 }");
        click(scene, "button_begin_explore");
        // The plane list comes from the server, so the choice dialog is looked for after this
        // reply.
        ASSERT_TRUE(sentAndAnswered(20308));
        EXPECT_EQ(ExploreModel::getInstance()->planes.size(), 1u);
        std::vector<BaseElement*> choice = inWorld(ExploreScene::kPlaneChoice);
        ASSERT_EQ(choice.size(), 1u);
        auto* dialog = dynamic_cast<PlaneChooseDialog*>(choice[0]);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->getStarIndex(), 0);
        // The chosen plane's begin reply finds pirates on the planet.
        answer(20301, "guarderInfo { stageid: \"stage1_1\" challengeTimes: 2 escapeTime: 1767229200 } "
                      "starInfo { starIndex: 0 destroyTime: 0 hasMagicBox: false }");
        // The dialog's buttons are named after the plane ids, so the id in the reply is also the
        // widget's name.
        engine::ui::Widget* button = dialog->findWidgetByName("plane1");
        ASSERT_NE(button, nullptr);
        // The handler is called directly with the end of a touch, the moment at which a plane is
        // chosen.
        dialog->onPlaneChooseSelected(button, engine::ui::TouchEventType::Ended);
        ASSERT_TRUE(until([&] { return shown(widget(scene, "label_exploring")); }));
        EXPECT_EQ(lastRequest(20301), "starIndex: 0 planeid: \"plane1\"");
        EXPECT_FALSE(on(widget(scene, "button_begin_explore")));
        EXPECT_TRUE(shown(widget(scene, "label_exploring")));
        // The switch has to come before the clock moves, as the result is told within the next 2.1
        // seconds.
        if (!stay) click(scene, "panel_right");
        // The begin reply is already in, but its result is held back while the exploring label
        // shows; this wait passes that delay.
        advance(2.1f);
        const std::vector<std::string> told = tips();
        // One tip for a player who stayed, none for one who left. The warning below is placed in
        // both cases, so leaving loses the message and not the mark.
        EXPECT_EQ(told.size(), stay ? 1u : 0u);
        if (stay && !told.empty()) {
            EXPECT_EQ(told[0], "发现星际海盗，击败他们!");
        }
        EXPECT_EQ(widget(scene, "panel_warning_0")->getChildrenCount(), 1u)
            << "the warning goes to the searched planet";
        // The same wait again shows that the result was used up: a second telling would add
        // another child to the warning panel.
        advance(2.1f);
        EXPECT_EQ(widget(scene, "panel_warning_0")->getChildrenCount(), 1u) << "one tick only";
        scene->RemoveSelf();
        for (BaseElement* tip : inWorld("uic2/tip")) tip->RemoveSelf();
        // The pirates found in the first pass would make planet 0 explored in the second, so every
        // planet is put back to its initial state.
        ExploreModel::getInstance()->stars.assign(ExploreModel::kStarCount, ExploreModel::StarInfo());
        settle();
    }
}

TEST_F(ExploreSceneTest, AttacksGoThroughTheSortieWithThePlanetAndTheBonus)
{
    ExploreScene* scene = open(2);
    ASSERT_NE(scene, nullptr);
    StageModel* stage = stages_model.getStage("stage1_1");
    ASSERT_NE(stage, nullptr);
    // The 2 is the challengeTimes of the reply, and the total comes from the stage.
    EXPECT_EQ(text(scene, "label_piratejindu"), "2/" + std::to_string(stage->getTotoalTimes()));
    EXPECT_EQ(text(scene, "label_pirateName"), stage->getDisplayName());
    EXPECT_EQ(text(scene, "label_escapeTime"), "02:00:00");
    EXPECT_TRUE(shown(widget(scene, "button_attack")));
    EXPECT_FALSE(shown(widget(scene, "button_attackfierce2")));
    // The attack does not start a battle here. It sets the current stage, notes the planet and
    // bonus on the stage, and pushes the sortie, which can read them from there.
    click(scene, "button_attack");
    EXPECT_EQ(sceneOnTop(), ExploreScene::kSortie);
    EXPECT_EQ(stages_model.getCurrStageModel(), stage);
    EXPECT_EQ(stage->extra, "2");
    // The bonus is written for a plain attack too, as 0, so the checks here and in the next test
    // cover both values of the same field.
    EXPECT_EQ(stage->buffPercent, 0);
    EXPECT_EQ(stages_model.getCurrStageMode(), 0);
}

TEST_F(ExploreSceneTest, TheBoughtBonusAttacksWithFiftyPercent)
{
    // With the bonus held, the plain attack button gives way to button_attackfierce2, which
    // attacks at once without asking for diamonds.
    ExploreScene* scene = open(2, allStars(7200, true));
    ASSERT_NE(scene, nullptr);
    EXPECT_FALSE(shown(widget(scene, "button_attack")));
    EXPECT_TRUE(shown(widget(scene, "button_attackfierce2")));
    click(scene, "button_attackfierce2");
    EXPECT_EQ(sceneOnTop(), ExploreScene::kSortie);
    EXPECT_EQ(stages_model.getStage("stage1_1")->buffPercent, 50);
}

TEST_F(ExploreSceneTest, BuyingTheBonusAsksSendsAndClosesTheQuestion)
{
    ItemsVarData::getInstance()->getItem("diamond") = 1000;
    ExploreScene* scene = open(2);
    ASSERT_NE(scene, nullptr);
    click(scene, "button_attackfierce");
    EXPECT_EQ(question(), "是否花费50钻石提升你的50%基础属性并挑战?");
    // No stage to start once bought: the reply then pushes nothing (the push
    // itself is the bonus attack's, above).
    ExploreModel::getInstance()->stars[2].guardStageId = "no_such_stage";
    // The reference is taken while the question is open and does not keep it alive, so it turns
    // null when the dialog goes.
    engine::WeakRef<BaseElement> asked(questionDialog());
    answer(20304, "");
    answerYes();
    // The bonus is set by the reply and not by the yes, so the test has to wait for it.
    ASSERT_TRUE(until([&] { return ExploreModel::getInstance()->stars[2].buff; }));
    EXPECT_EQ(lastRequest(20304), "starIndex: 2");
    ASSERT_TRUE(until([&] { return asked.get() == nullptr; })) << "the question closes on the reply";
    EXPECT_EQ(sceneOnTop(), "<none>");
}

TEST_F(ExploreSceneTest, NoChallengeLeftOrNoStageMakesTheAttackButtonsDoNothing)
{
    ItemsVarData::getInstance()->getItem("diamond") = 1000;
    ExploreScene* scene = open(2);
    ASSERT_NE(scene, nullptr);
    ExploreModel::getInstance()->stars[2].challengeTimes = 0;
    // With no challenge left even the buying button does nothing, although there are diamonds
    // enough for it.
    for (const char* button : {"button_attack", "button_attackfierce", "button_attackfierce2"}) click(scene, button);
    // One challenge is given back so that the missing stage is the sole reason for the next click
    // to fail.
    ExploreModel::getInstance()->stars[2].challengeTimes = 1;
    ExploreModel::getInstance()->stars[2].guardStageId = "no_such_stage";
    click(scene, "button_attack");
    // Checked once after all four clicks: none of them may have opened a question or pushed a
    // screen.
    EXPECT_EQ(question(), "<none>");
    EXPECT_EQ(sceneOnTop(), "<none>");
}

TEST_F(ExploreSceneTest, TheClockRefreshesOnceWhenPiratesLeaveOrAPlanetRunsOut)
{
    ExploreScene* scene = open(2, allStars(2));
    ASSERT_NE(scene, nullptr);
    // The opening reply has been used, so this applies to the next refresh: it gets no answer and
    // stays pending for the rest of the test.
    server.script(20300, peers::Answer::stall());
    // The pirates leave 2 seconds after kNow, so 2.5 seconds take the clock past that moment.
    advance(2.5f);
    ASSERT_TRUE(until([&] { return sent(20300) == 2; })) << "the pirates left: one refresh";
    EXPECT_TRUE(scene->isRefreshPending());
    advance(2.0f);
    EXPECT_EQ(sent(20300), 2) << "no second while the first is pending";
}

TEST_F(ExploreSceneTest, AnExhaustedPlanetWithABoxRefreshesOnlyWhenShownAndItsBoxRewards)
{
    // The planet ended 100 seconds before kNow, so it is exhausted from the start, and its
    // unopened box is what keeps it on the screen.
    const std::string over = "allStar { starIndex: 1 destroyTime: 1767225500 hasMagicBox: true }";
    ExploreScene* scene = open(0, over);
    ASSERT_NE(scene, nullptr);
    // Planet 0 is shown while planet 1 is exhausted, so several ticks pass without a request.
    advance(2.0f);
    EXPECT_EQ(sent(20300), 1) << "not shown: no refresh";
    answer(20300, over);
    click(scene, "panel_right");
    EXPECT_TRUE(on(widget(scene, "panel_upresource")));
    EXPECT_FALSE(on(widget(scene, "panel_upstar")));
    // Just over half a second is enough for one tick, which now finds the exhausted planet shown
    // and sends the second request.
    advance(0.6f);
    ASSERT_TRUE(sentAndAnswered(20300, 2));
    EXPECT_TRUE(scene->isBoxRefreshed(1));
    // The mark set by that refresh stops later ticks from asking again. Without it the same
    // exhausted reply would cause a new request on every tick.
    advance(2.0f);
    EXPECT_EQ(sent(20300), 2);
    answer(20306, "");
    click(scene, "button_box");
    // The reward clears the mark until the clock's next tick, which marks the
    // planet again as it refreshes it: the reply is awaited without stepping
    // frames, so no tick comes between.
    ASSERT_TRUE(nettest::pumpUntil([&] { return !scene->isBoxRefreshed(1); }));
    EXPECT_EQ(lastRequest(20306), "starIndex: 1");
    // The next refresh is scripted before the clock moves again, because the cleared mark lets the
    // very next tick send it.
    answer(20300, over);
    advance(0.6f);
    ASSERT_TRUE(sentAndAnswered(20300, 3)) << "the opened box's planet is refreshed again";
    EXPECT_TRUE(scene->isBoxRefreshed(1));
}

} // namespace
