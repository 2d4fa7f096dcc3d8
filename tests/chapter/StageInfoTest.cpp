// The stage node and the stage info screen: the node's look by lock, stars
// and boss, its tap; the info screen's values, its refresh request, the
// challenge and sweep-ticket purchases it holds open, the attack into the
// sortie by stage kind, and the sweep with its result dialog.
#include <gtest/gtest.h>

#include "ChapterFixture.h"
#include "System/UI/EnemyIconElement.h"
#include "System/UI/StageInfoElement.h"
#include "System/UI/SweepResultElement.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/ScrollView.h"

namespace {

// Tests the stage node, made by node(), and the stage info screen, made by info(), both of which
// show records kept in StagesVarData. The info screen takes its stage from stages_model, so that
// is set before it is made. For an ordinary stage it shows the stored record first, then asks for
// a fresh one with 20106, whose reply replaces the counts; tests either look before that reply or
// give it matching numbers and settle(). Attack, sweep and purchase clicks then act on the counts,
// the items held and the purchase still pending.
class StageInfoTest : public ChapterTest {
protected:
    // The stage info screen of that stage, as a tap on its node leaves it.
    StageInfoElement* info(const char* name)
    {
        stages_model.setCurrStageModel(stage(name));
        return screen<StageInfoElement>("uic/stageInfo");
    }
    StageSlot* node(const char* name)
    {
        auto* slot = screen<StageSlot>("uic/stageSlot");
        if (!slot) return nullptr;
        // The node is made before it has a stage, so the model is set afterwards and updateUi()
        // draws it.
        slot->setModel(stage(name));
        slot->updateUi();
        return slot;
    }
    // A stage that may be swept: passed with three stars and played before.
    static void passed(const char* name, int challenges)
    {
        // The record is taken by reference, so these writes change the stored stage and must come
        // before the screen that shows it.
        StageVarData& record = StagesVarData::getInstance()->getStage(name);
        record.stars = 3;
        record.isChallenged = true;
        record.challengeTimes = challenges;
    }
    static SweepResultElement* sweepDialog(BaseElement* root)
    {
        // The dialog is a direct child of the info screen and not a scene of its own, so it
        // doesn't appear in sceneStack().
        for (engine::Node* child : root->getChildren())
            if (auto* dialog = dynamic_cast<SweepResultElement*>(child)) return dialog;
        return nullptr;
    }
};

TEST_F(StageInfoTest, TheNodeFollowsLockStarsAndBoss)
{
    struct Case {
        const char* stage;
        int stars;
        bool locked;
        bool boss;
        int highlighted;
    } cases[] = {
        {"c1_1", 3, false, false, 3},
        {"c1_2", 0, true, true, 0}, // its precondition has no star while c1_1 has none
        {"c1_2", 1, false, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stage) + " " + std::to_string(c.stars));
        // The order of these three calls matters. The first opens or locks c1_2, passed() then
        // writes three stars, and the last call puts the row's own count over them.
        stars("c1_1", c.locked ? 0 : 3);
        passed(c.stage, 5);
        stars(c.stage, c.stars);
        StageSlot* slot = node(c.stage);
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(enabled(slot, "Panel_boss"), c.boss);
        EXPECT_EQ(enabled(slot, "Panel_normal"), !c.boss);
        // A locked stage loses touch on both the button element and the panel, so neither way of
        // tapping it stays open.
        EXPECT_EQ(slot->findElementByIName("btn")->isTouchEnable(), !c.locked);
        EXPECT_EQ(slot->findWidgetByName("Panel_normal")->isTouchEnabled(), !c.locked);
        int bright = 0;
        for (const char* star : {"star_1", "star_2", "star_3"}) {
            // Each comparison adds 0 or 1. With one star all three widgets are visible but a
            // single one is bright, so visibility and brightness are checked apart.
            bright += slot->findWidgetByName(star)->getBrightStyle() == engine::ui::BrightStyle::Highlight;
            EXPECT_EQ(visible(slot, star), !c.locked) << star << ": stars show once open and played";
        }
        EXPECT_EQ(bright, c.highlighted);
        auto* icon = dynamic_cast<EnemyIconElement*>(slot->findElementByIName("elemyIcon"));
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->isVisible(), c.boss);
        slot->RemoveSelf();
        frames(1);
    }
}

TEST_F(StageInfoTest, TappingTheNodeOpensTheStageInfo)
{
    StageSlot* slot = node("c1_1");
    ASSERT_NE(slot, nullptr);
    // The tap stores its stage as the current one and pushes the info screen, which then reads it
    // from there.
    slot->onClicked("btn");
    EXPECT_EQ(stages_model.getCurrStageModel(), stage("c1_1"));
    EXPECT_EQ(sceneStack(), "uic/stageInfo");
}

TEST_F(StageInfoTest, AGuildNodeWhoseBossIsDeadShowsNoBossAndRefusesTaps)
{
    stages_model.setCurrStageMode(StagesModel::STAGE_MODE_GILD);
    // Zero health means the boss is dead. The tap is refused at the node, so no info screen is
    // pushed.
    StagesVarData::getInstance()->getStage("g1_1").bossHp = 0;
    StageSlot* slot = node("g1_1");
    ASSERT_NE(slot, nullptr);
    EXPECT_FALSE(slot->findElementByIName("elemyIcon")->isVisible());
    slot->onClicked("btn");
    EXPECT_EQ(lastTip(), "BOSS已被击杀");
    EXPECT_EQ(sceneStack(), "");
}

TEST_F(StageInfoTest, ShowsTheCurrentStageAndRefreshesItsRecord)
{
    // The stored record says 4 and the reply says 2, so the two readings of remain_times below
    // tell the first display from the refreshed one.
    passed("c1_1", 4);
    answer(20106, "starNum: 3 challengeTimes: 2 isChallenged: true");
    StageInfoElement* screen = info("c1_1");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(text(screen, "stage_title"), "关卡c1_1");
    EXPECT_EQ(text(screen, "level_describe"), "描述c1_1");
    EXPECT_EQ(text(screen, "tili_number"), "6");
    EXPECT_EQ(text(screen, "stage_power"), "0");
    EXPECT_EQ(text(screen, "remain_times"), "4");
    // The sweep is enabled from the stored record, which has its three stars, without waiting for
    // the reply.
    EXPECT_TRUE(enabled(screen, "wipe_out_once"));
    EXPECT_FALSE(visible(screen, "boss_progress_bg"));
    ASSERT_TRUE(until([&] { return text(screen, "remain_times") == "2"; }));
    EXPECT_EQ(lastRequest(20106), "stageId: \"c1_1\"");
    EXPECT_EQ(dynamic_cast<engine::ui::ListView*>(screen->findWidgetByName("ListView_item"))->getItems().size(), 1u);
}

TEST_F(StageInfoTest, AGuildStageShowsItsBossHealthAndAsksNothing)
{
    StageVarData& record = StagesVarData::getInstance()->getStage("g1_1");
    // The bar shows the health left as a percentage of the total: 25 of 100 gives 25.
    record.bossHp = 25;
    record.bossTotalHp = 100;
    StageInfoElement* screen = info("g1_1");
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(visible(screen, "boss_progress_bg"));
    auto* bar = dynamic_cast<engine::ui::LoadingBar*>(screen->findWidgetByName("boss_progress"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getPercent(), 25);
    // A refresh request would need time to arrive, so the screen is left to settle before none is
    // counted.
    settle();
    EXPECT_EQ(sent(20106), 0);
}

TEST_F(StageInfoTest, OutOfChallengesThePurchaseIsOfferedOrRefused)
{
    struct Case {
        const char* stage;
        int buyLeft;
        const char* tip;      // nullptr: none
        const char* question; // nullptr: none
    } cases[] = {
        {"e1_1", 0, "请提升vip等级来增加购买次数", nullptr},
        {"c1_1", 0, "剩余挑战次数不足", nullptr}, // no purchase left: the model's own test answers
        {"c1_1", 2, nullptr, "是否花费50钻石购买5次挑战？(第2次,剩余2次)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stage) + " " + std::to_string(c.buyLeft));
        StageVarData& record = StagesVarData::getInstance()->getStage(c.stage);
        // The record and the reply carry the same numbers, so the row's case holds both before and
        // after the refresh.
        record.challengeTimes = 0;
        record.buyTimes = c.buyLeft;
        record.boughtTimes = 1;
        record.buyDiamond = 50;
        answer(20106,
               "starNum: 0 challengeTimes: 0 buyTimes: " + std::to_string(c.buyLeft) + " boughtTimes: 1 diamond: 50");
        StageInfoElement* screen = info(c.stage);
        ASSERT_NE(screen, nullptr);
        // The refresh must be in before the tips are counted and the button is clicked.
        settle();
        const size_t tipsBefore = tips().size();
        click(screen, "Button_attack");
        if (c.tip) {
            ASSERT_EQ(tips().size(), tipsBefore + 1);
            EXPECT_EQ(lastTip(), c.tip);
        }
        // The question is built from the record: one purchase made makes this the second, two are
        // left, and the price is 50.
        EXPECT_EQ(question(), c.question ? c.question : "<none>");
        // The purchase is pending from the moment the question opens, before it is answered. A
        // refusal creates none.
        EXPECT_EQ(screen->getPendingPurchase() != nullptr, c.question != nullptr);
        EXPECT_EQ(sceneStack(), "");
        if (questionDialog()) questionDialog()->cancel();
        screen->RemoveSelf();
        // The dialog and the screen get some frames to go, so the next row doesn't find an old
        // question.
        frames(30);
    }
}

TEST_F(StageInfoTest, ABoughtChallengeClosesTheQuestionAndTheNextTapAttacks)
{
    StageVarData& record = StagesVarData::getInstance()->getStage("c1_1");
    record.buyTimes = 1;
    record.buyDiamond = 50;
    answer(20106, "starNum: 0 challengeTimes: 0 buyTimes: 1 diamond: 50");
    StageInfoElement* screen = info("c1_1");
    ASSERT_NE(screen, nullptr);
    settle();
    click(screen, "Button_attack");
    ASSERT_NE(questionDialog(), nullptr);
    // The reply to the purchase is set up before OK is pressed. It brings five challenges, which
    // is what lets the second attack click through.
    answer(20111, "starNum: 0 challengeTimes: 5 buyTimes: 0 boughtTimes: 1 diamond: 50");
    questionDialog()->trigger();
    // The pending purchase is released once the reply is applied, so its end is the sign to wait
    // for.
    ASSERT_TRUE(until([&] { return screen->getPendingPurchase() == nullptr; }));
    EXPECT_EQ(lastRequest(20111), "stageId: \"c1_1\"");
    frames(30);
    EXPECT_EQ(questionDialog(), nullptr) << "the question closes with the purchase reply";
    click(screen, "Button_attack");
    EXPECT_EQ(sceneStack(), "scenes/planeSelectForAttack");
    EXPECT_EQ(stages_model.getCurrStageMode(), StagesModel::STAGE_MODE_NORMAL);
}

TEST_F(StageInfoTest, UnlimitedChallengesNeverAskForAPurchase)
{
    // The star on c1_1 is what unlocks c1_2.
    stars("c1_1", 3);
    StageVarData& record = StagesVarData::getInstance()->getStage("c1_2");
    record.buyTimes = 3; // purchases are left, but "stage_time" -1 needs none
    answer(20106, "starNum: 0 challengeTimes: 0 buyTimes: 3");
    StageInfoElement* screen = info("c1_2");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(text(screen, "remain_times"), "无限");
    // The reply's zero challenges would stop a limited stage, as in the tests above. Here the
    // attack goes straight to the sortie.
    click(screen, "Button_attack");
    EXPECT_EQ(question(), "<none>");
    EXPECT_EQ(sceneStack(), "scenes/planeSelectForAttack");
}

TEST_F(StageInfoTest, AttackingTakesTheModeOfTheStageKind)
{
    // Enough stamina is given so that the attack is not stopped by the stamina offer.
    ItemsVarData::getInstance()->getItem("tili") = 100;
    // A plane is chosen beforehand so that the empty choice at the end shows it was dropped.
    planes_model.selectPlaneForStages("plane1");
    // A guild stage first refreshes the planes already used against guild bosses.
    stages_model.setCurrStageMode(StagesModel::STAGE_MODE_ENDLESS);
    passed("g1_1", 3);
    answer(30023, "planes: 'plane2'");
    StageInfoElement* guild = info("g1_1");
    ASSERT_NE(guild, nullptr);
    click(guild, "Button_attack");
    // The mode changes within the click, away from endless, while the sortie waits for the reply
    // with the used planes. Opening it earlier would show an old list.
    EXPECT_EQ(stages_model.getCurrStageMode(), StagesModel::STAGE_MODE_GILD);
    EXPECT_EQ(sceneStack(), "");
    ASSERT_TRUE(until([] { return sceneStack() == "scenes/planeSelectForAttack"; }));
    EXPECT_EQ(StagesVarData::getInstance()->gildUsedPlanes, (std::vector<std::string>{"plane2"}));
    EXPECT_EQ(planes_model.getSelectedPlaneForStages(), "") << "the guild choice starts empty";
}

TEST_F(StageInfoTest, TooLittleStaminaOpensTheStaminaOffer)
{
    // The stage costs 6, so with 2 held the question asks for 4 more.
    ItemsVarData::getInstance()->getItem("tili") = 2;
    passed("c1_1", 3);
    StageInfoElement* screen = info("c1_1");
    ASSERT_NE(screen, nullptr);
    click(screen, "Button_attack");
    EXPECT_EQ(question(), "能量不足，还需要4能量，是否购买能量？");
    // The sweep of ten is cut to the 3 challenges left: 3 times 6 is 18, less the 2 held leaves
    // 16.
    click(screen, "wipe_out_ten");
    // The first question was not closed, so both dialogs are there, and question() gives the text
    // of the newer one.
    EXPECT_EQ(inWorld("uic/confirmDialogTwo").size(), 2u);
    EXPECT_EQ(question(), "能量不足，还需要16能量，是否购买能量？") << "six stamina for each of the 3 sweeps left";
    EXPECT_EQ(sceneStack(), "");
}

TEST_F(StageInfoTest, TooFewTicketsOfferTenAtTheirFirstPrice)
{
    passed("c1_1", 5);
    ItemsVarData::getInstance()->getItem("sweep_ticket") = 0;
    StageInfoElement* screen = info("c1_1");
    ASSERT_NE(screen, nullptr);
    click(screen, "wipe_out_once");
    EXPECT_EQ(question(), "是否花费20钻石购买10张扫荡券？");
    // An empty reply is enough to complete the purchase.
    answer(10011);
    questionDialog()->trigger();
    ASSERT_TRUE(until([&] { return screen->getPendingPurchase() == nullptr; }));
    EXPECT_EQ(lastRequest(10011), "propid: \"sweep_ticket\" propNum: 10 source: 2");
    // A sweep started by the purchase would send 20104 a little later, so the test waits before it
    // counts.
    settle();
    EXPECT_EQ(sent(20104), 0) << "buying tickets does not sweep";
}

TEST_F(StageInfoTest, SweepingOpensTheResultsBeforeTheReply)
{
    passed("c1_1", 5);
    ItemsVarData::getInstance()->getItem("sweep_ticket") = 20;
    // The last sweep's drops are not shown again.
    StagesVarData::getInstance()->sweepDrops = {{{"gold", 5}}};
    StageInfoElement* screen = info("c1_1");
    ASSERT_NE(screen, nullptr);
    answer(20104, "challengeTimes: 0 roleExp: 0 roleLevel: 20 cdEndTime: 0 "
                  "sweepDropOut { itemDropOut { propid: 'iron' count: 2 } } "
                  "sweepDropOut { } sweepDropOut { } sweepDropOut { } sweepDropOut { } "
                  "extraDropOut { propid: 'refine' count: 1 }");
    click(screen, "wipe_out_ten");
    SweepResultElement* dialog = sweepDialog(screen);
    ASSERT_NE(dialog, nullptr);
    // The dialog opens within the click, empty. The old drop list holds one sweep, so a count of 1
    // here would mean it had been shown again.
    EXPECT_EQ(dialog->getResultCount(), 0);
    ASSERT_TRUE(until([&] { return dialog->getResultCount() == 5; }));
    // Ten sweeps were asked for, but five challenges are left, so five are requested and five
    // results come back, most of them without drops.
    EXPECT_EQ(lastRequest(20104), "stageId: \"c1_1\" times: 5");
    // All five results are held, but they are revealed gradually, and just the first is on show at
    // this point.
    EXPECT_EQ(dialog->getShownCount(), 1);
}

} // namespace
