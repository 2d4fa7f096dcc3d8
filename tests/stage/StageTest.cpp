// The stage wave driver: when a wave ends (its actions done and its planes
// gone from the world), the wave-element list and the creation marker, the
// paused watcher, the debug skip, the end of the waves, "delayWaves" and the
// stage's commands.
#include "Base/Element/Actions/CallActions.h"
#include "Base/Element/Actions/ElementWaitActions.h"
#include "Base/Element/Watcher.h"
#include "System/Battle/Stage.h"
#include "support/StageFixture.h"

namespace {

// A plane that stays in the world 0.5 s after its death; wave 0 makes two of
// them, wave 1 only waits, wave 2 has no entry, wave 3 makes one more, wave 4
// ends the waves.
const char* const kGroup = R"J([
  {"c_name": "stg/plane", "contact_group": 2, "contact_mask": 16, "hp": 10,
   "watchers": [{"name": "dead", "val_name": "m_dead",
                 "actions": [{"val": 1, "scripts": ["delay(0.5)", "removeSelf()"]}]}]},
  {"c_name": "stg/loot", "contact_group": 4, "contact_mask": 4},
  {"c_name": "stg/squad", "class_type": "EnemyGroup"},
  {"c_name": "stg/stage", "class_type": "Stage", "init_scripts": ["nextWave()"],
   "watchers": [{"name": "waves", "val_name": "m_waves", "actions": [
     {"val": 0, "scripts": ["createInWorld(0, stg/plane, x=100, y=400)", "createInWorld(0, stg/plane, x=200, y=400)"]},
     {"val": 1, "scripts": ["delay(0.5)"]},
     {"val": 3, "scripts": ["createInWorld(0, stg/plane, x=300, y=400)"]},
     {"val": 4, "scripts": ["stagePass()"]}]}]},
  {"c_name": "stg/sleeper", "class_type": "Stage",
   "watchers": [{"name": "waves", "val_name": "m_waves", "pause": true, "actions": [
     {"val": 1, "scripts": ["createInWorld(0, stg/plane, x=100, y=400)"]}]}]},
  {"c_name": "stg/lingerer", "init_scripts": ["delay(100)"]},
  {"c_name": "stg/lonely", "class_type": "Stage", "init_scripts": ["nextWave()"],
   "watchers": [{"name": "waves", "val_name": "m_waves", "actions": [
     {"val": 0, "scripts": ["createInWorld(0, stg/lingerer)"]}]}]},
  {"c_name": "stg/idle", "class_type": "Stage",
   "watchers": [{"name": "waves", "val_name": "m_waves", "actions": [
     {"val": 0, "scripts": ["createInWorld(0, stg/plane, x=100, y=400)"]}]}]}
])J";

class StageTest : public StageFixture {
protected:
    void SetUp() override
    {
        StageFixture::SetUp();
        group("stg", kGroup);
    }

    std::vector<BaseElement*> planes() const
    {
        std::vector<BaseElement*> out;
        for (engine::Node* child : world->getChildren())
            if (auto* e = dynamic_cast<BaseElement*>(child))
                if (e->getCName() == "stg/plane") out.push_back(e);
        return out;
    }
    // Steps until the stage reaches the wave (at most `limit` frames); the
    // frames stepped.
    int stepToWave(Stage* stage, int wave, int limit = 200)
    {
        int n = 0;
        while (stage->getWaves() != wave && n < limit) {
            frames(1);
            ++n;
        }
        EXPECT_EQ(stage->getWaves(), wave);
        return n;
    }
    // Steps `n` frames and says whether the wave stayed as it was.
    bool holds(Stage* stage, int n)
    {
        const int wave = stage->getWaves();
        for (int i = 0; i < n; ++i) {
            frames(1);
            if (stage->getWaves() != wave) return false;
        }
        return true;
    }
};

TEST_F(StageTest, AWaveEndsOnceItsActionsAreDoneAndItsPlanesHaveLeftTheWorld)
{
    Stage* stage = spawn<Stage>("stg/stage");
    ASSERT_NE(stage, nullptr);
    std::vector<std::string> events;
    stage->setEventListener(
        "stagePass", [&](BaseElement*, const std::string& e) { events.push_back(e); }, 1);
    EXPECT_EQ(stage->getWaves(), -1);
    EXPECT_TRUE(stage->isWatchingWaves());

    stepToWave(stage, 0);
    frames(1); // the wave's spawn runs in the next action pass
    std::vector<BaseElement*> two = planes();
    ASSERT_EQ(two.size(), 2u);
    for (BaseElement* plane : two) {
        EXPECT_TRUE(stage->isElementCreatedInWave(plane));
        EXPECT_TRUE(world->isElementCreatedInWave(plane));
    }
    EXPECT_EQ(stage->getWaveElements().size(), 2u);
    EXPECT_TRUE(holds(stage, 60)); // the planes fly on

    // Dead but still in the world, they hold the wave; it ends on the frame
    // the last one leaves.
    two[0]->die();
    EXPECT_TRUE(holds(stage, 10));
    two[1]->die();
    int left = 0;
    while (!planes().empty() && left < 60) {
        EXPECT_EQ(stage->getWaves(), 0);
        frames(1);
        ++left;
    }
    EXPECT_GT(left, 25); // the half second after the death
    EXPECT_EQ(stage->getWaves(), 1);
    EXPECT_TRUE(stage->getWaveElements().empty());

    // Wave 1 only waits half a second; wave 2 has no entry and passes on the
    // next frame; wave 3 makes one plane.
    const int waited = stepToWave(stage, 2);
    EXPECT_GE(waited, 29);
    EXPECT_LE(waited, 32);
    EXPECT_EQ(stepToWave(stage, 3), 1);
    frames(1);
    ASSERT_EQ(planes().size(), 1u);
    planes()[0]->RemoveSelf();
    EXPECT_EQ(stepToWave(stage, 4), 1);
    frames(2);
    EXPECT_EQ(events, std::vector<std::string>{"stagePass"});

    // "stagePass" ends the driver for good: no later wave, whatever happens.
    EXPECT_TRUE(holds(stage, 120));
    EXPECT_EQ(events.size(), 1u);
}

// Which elements the stage follows: a table over group, class and marker.
TEST_F(StageTest, TheWaveListTakesMarkedPlanesAndEveryEnemyGroupAndOnlyMarkedOnesHoldTheWave)
{
    Stage* stage = spawn<Stage>("stg/idle");
    ASSERT_NE(stage, nullptr);
    WatcherInterface* marker = stage->getWatcher("waves", false);
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(stage->getWaves(), -1);

    struct Case {
        const char* what;
        const char* json;
        bool marked;
        bool listed;
        bool holds;
    } cases[] = {
        {"marked plane", R"({"contact_group": 2, "contact_mask": 16})", true, true, true},
        {"unmarked plane", R"({"contact_group": 2, "contact_mask": 16})", false, false, false},
        {"marked enemy bullet", R"({"contact_group": 1, "contact_mask": 4})", true, false, false},
        {"marked group-0 element", R"({"contact_group": 0})", true, false, false},
        {"unmarked enemy group", R"({"class_type": "EnemyGroup"})", false, true, false},
        {"marked enemy group", R"({"class_type": "EnemyGroup"})", true, true, true},
        {"enemy group in group 0", R"({"class_type": "EnemyGroup", "contact_group": 0})", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BaseElement* e = new BaseElement();
        e->setWorld(world);
        e->init(data(c.json));
        if (c.marked) e->setUserObject(marker);
        world->addChild(e);
        e->release();
        const std::vector<BaseElement*>& list = stage->getWaveElements();
        EXPECT_EQ(std::find(list.begin(), list.end(), e) != list.end(), c.listed);
        EXPECT_EQ(stage->isCurrWaveEmpty(), !c.holds);
        EXPECT_EQ(stage->isElementCreatedInWave(e), c.marked);
        e->RemoveSelf();
        EXPECT_TRUE(stage->getWaveElements().empty());
    }

    // An element made by a marked one belongs to the waves through its owner
    // (an enemy plane's bullet); the owner's owner does not count.
    BaseElement* plane = make<BaseElement>("plane", {100, 100}, R"({"contact_group": 2, "contact_mask": 16})");
    plane->setUserObject(marker);
    BaseElement* shot = plane->createElement(data(R"({"contact_group": 1, "contact_mask": 4})"), "world", "", nullptr);
    ASSERT_NE(shot, nullptr);
    BaseElement* spark = shot->createElement(data("{}"), "world", "", nullptr);
    ASSERT_NE(spark, nullptr);
    EXPECT_TRUE(stage->isElementCreatedInWave(shot));
    EXPECT_FALSE(stage->isElementCreatedInWave(spark));
    EXPECT_FALSE(stage->isElementCreatedInWave(nullptr));
    // A watcher of another value of the stage is no marker.
    plane->setUserObject(stage->addWatchByName("frames", "m_frames", 0, 1, false));
    EXPECT_FALSE(stage->isElementCreatedInWave(plane));
}

TEST_F(StageTest, APausedWavesWatcherIsFollowedOnlyOnceStartedByName)
{
    Stage* stage = spawn<Stage>("stg/sleeper");
    ASSERT_NE(stage, nullptr);
    EXPECT_FALSE(stage->isWatchingWaves());
    EXPECT_EQ(stage->getWatcher("waves", false), nullptr); // made on its first start
    stage->nextWave(1);
    EXPECT_TRUE(holds(stage, 30)); // nothing moves it on
    EXPECT_EQ(stage->getWaves(), 0);
    EXPECT_TRUE(planes().empty());

    stage->startWatch("waves");
    EXPECT_TRUE(stage->isWatchingWaves());
    EXPECT_NE(dynamic_cast<Watcher<int>*>(stage->getWatcher("waves", false)), nullptr);
    // Wave 0 has nothing: the next frame brings wave 1 and its plane.
    EXPECT_EQ(stepToWave(stage, 1), 1);
    frames(1);
    ASSERT_EQ(planes().size(), 1u);
    EXPECT_EQ(stage->getWaveElements().size(), 1u);
    EXPECT_TRUE(holds(stage, 10));
}

TEST_F(StageTest, TheDebugSkipKillsEnemyPlanesAndLootOnlyWhenAsked)
{
    for (bool killAll : {false, true}) {
        SCOPED_TRACE(killAll ? "kill all" : "keep");
        Stage* stage = spawn<Stage>("stg/idle");
        BaseElement* plane = spawn("stg/plane", {100, 100});
        BaseElement* loot = spawn("stg/loot", {120, 100});
        stage->nextWaveDebug(killAll, 3);
        EXPECT_EQ(stage->getWaves(), 2); // -1 + 3
        EXPECT_EQ(plane->isDead(), killAll);
        EXPECT_EQ(loot->isDead(), killAll);
        frames(40);
        stage->RemoveSelf();
        if (!killAll) {
            plane->RemoveSelf();
            loot->RemoveSelf();
        }
        frames(1);
    }
}

TEST_F(StageTest, DelayWavesCountsTheChangesOfTheLastStagesCounter)
{
    GameSetup::installStageWaves();
    BaseElement* waiter = make<BaseElement>("waiter", {0, 0});
    auto* alone = CCDelayWaves::create(2);
    alone->retain();
    waiter->runAction(alone);
    frames(1);
    EXPECT_TRUE(alone->isDone()); // no stage: done at once
    alone->release();

    Stage* stage = spawn<Stage>("stg/idle");
    auto* counting = CCDelayWaves::create(2);
    counting->retain();
    waiter->runAction(counting);
    frames(1);
    stage->nextWaveDebug(false, 1);
    frames(1);
    EXPECT_FALSE(counting->isDone());
    EXPECT_EQ(counting->getSeen(), 1);
    stage->nextWaveDebug(false, 5);
    frames(1);
    EXPECT_TRUE(counting->isDone());
    counting->release();
    CCDelayWaves::setStageWavesSource(nullptr);
}

TEST_F(StageTest, TheStagesCommandsComeBeforeTheElementsAndRunOnTheStage)
{
    Stage* stage = spawn<Stage>("stg/idle");
    const auto& rows = Stage::commandTable().rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_STREQ(rows[0].name, "nextWave");
    EXPECT_STREQ(rows[1].name, "stagePass");

    std::vector<std::string> events;
    stage->setEventListener(
        "stagePass", [&](BaseElement*, const std::string& e) { events.push_back(e); }, 1);
    engine::Action* next = stage->createAction("nextWave", {}, {});
    ASSERT_NE(dynamic_cast<CCCallElementFunc*>(next), nullptr);
    stage->runAction(next);
    frames(1);
    EXPECT_EQ(stage->getWaves(), 0);
    EXPECT_NE(dynamic_cast<CCDelayWaves*>(stage->createAction("delayWaves", {}, {})), nullptr);

    stage->runAction(stage->createAction("stagePass", {}, {}));
    frames(1);
    EXPECT_EQ(events.size(), 1u);
    EXPECT_TRUE(stage->getWatcher("waves", false)->isPaused());
}

TEST_F(StageTest, TheStageSetsItselfUpAndLetsGoOfTheWorldAndItsWaves)
{
    GameData* gd = GameData::getInstance();
    Stage* stage = static_cast<Stage*>(ElementFactory::create(gd->getElementDataByCName("stg/idle"), world));
    ASSERT_NE(stage, nullptr);
    EXPECT_FALSE(stage->isInheritDirection());
    EXPECT_EQ(stage->getAnchorPoint(), engine::Vec2(0.0f, 0.0f));
    // A marker handed by its creator goes once it has entered.
    stage->setUserObject(stage);
    world->addChild(stage);
    EXPECT_EQ(stage->getUserObject(), nullptr);
    EXPECT_EQ(world->getLastStage(), stage);

    stage->nextWave(1);
    frames(2);
    ASSERT_EQ(stage->getWaveElements().size(), 1u);
    stage->retain();
    stage->RemoveSelf();
    EXPECT_TRUE(stage->getWaveElements().empty()); // released on the exit transition
    EXPECT_EQ(world->getLastStage(), nullptr);
    stage->release();
    frames(1); // the stage is gone; the world's listeners are not called into it
    spawn("stg/plane", {50, 50});
    frames(1);
}

// Outside a world the waves' elements are placed nowhere; they still go
// with the stage, running actions and all.
TEST_F(StageTest, WhatAStageWithoutAWorldMakesGoesWithIt)
{
    BaseElement* stage = ElementFactory::createByCName("stg/lonely", nullptr);
    ASSERT_NE(stage, nullptr);
    scene->addChild(stage);
    frames(3);
    const std::vector<BaseElement*>* owned = stage->getOwnedElements();
    ASSERT_NE(owned, nullptr);
    ASSERT_EQ(owned->size(), 1u);
    engine::WeakRef<BaseElement> made(owned->front());
    EXPECT_EQ(made->getParent(), nullptr);
    EXPECT_GE(made->getNumberOfRunningActions(), 1u);
    stage->RemoveSelf();
    frames(1);
    EXPECT_EQ(made.get(), nullptr);
}

} // namespace
