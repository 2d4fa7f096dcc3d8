// Target choice: the records searched, the candidate filters, the five
// strategies with their ties, "change_target" walking through every
// candidate, and the wave rules with and without stages.
#include "Base/App/Random.h"
#include "support/WorldBattleFixture.h"

namespace {

// A player bullet (group 5) that may meet enemy planes and loot.
std::string hunter(int strategy, const std::string& more = "")
{
    return grouped(5, bit(2) | bit(4),
                   "\"target_find_strategy\": " + std::to_string(strategy) + (more.empty() ? "" : ", " + more));
}
// An enemy plane that accepts player bullets.
std::string enemy(const std::string& more = "")
{
    return grouped(2, bit(5), more);
}

class WorldTargetTest : public WorldBattleTest {
protected:
    void SetUp() override
    {
        WorldBattleTest::SetUp();
        Random::setSource(nullptr);
        srand48(20);
    }
    void TearDown() override
    {
        Random::setSource(nullptr);
        WorldBattleTest::TearDown();
    }
    BaseElement* choose(BaseElement* e)
    {
        world->setElementTarget(e);
        return e->getTarget();
    }
};

TEST_F(WorldTargetTest, OnlyEnemyAndPlayerPlaneRecordsThatAcceptTheElementAreSearched)
{
    // Loot accepts the bullet and the player but its group is never
    // searched; the second enemy plane's mask does not hold the bullet's bit.
    make<BaseElement>("loot", {10, 0}, grouped(4, bit(5) | bit(3)));
    BaseElement* deaf = make<BaseElement>("deaf", {20, 0}, grouped(2, bit(3)));
    BaseElement* far = make<BaseElement>("far", {300, 0}, enemy());
    BaseElement* bullet = make<BaseElement>("bullet", {0, 0}, hunter(0));
    EXPECT_EQ(choose(bullet), far);

    // A player plane whose mask names enemy planes and loot targets the plane only.
    BaseElement* player = make<BaseElement>("player", {0, 0}, grouped(3, bit(2) | bit(4)));
    EXPECT_EQ(choose(player), deaf);

    // A bullet whose own mask leaves out enemy planes finds nothing.
    BaseElement* blind = make<BaseElement>("blind", {0, 0}, grouped(5, bit(4)));
    EXPECT_EQ(choose(blind), nullptr);
}

TEST_F(WorldTargetTest, StrategiesAndTheirTiesKeepTheFirstMet)
{
    struct Case {
        int strategy;
        const char* expected; // none: nullptr
    };
    // a: near, HP 50, defence 1; b: nearer, HP 80, defence 9; c: as near as b, HP 80, defence 9.
    const Case cases[] = {{0, "b"}, {1, "b"}, {4, "b"}, {2, "b"}, {7, nullptr}, {-1, nullptr}};
    make<BaseElement>("a", {0, 100}, enemy(R"("hp": 50, "denfence": 1)"));
    make<BaseElement>("b", {0, 50}, enemy(R"("hp": 80, "denfence": 9)"));
    make<BaseElement>("c", {0, -50}, enemy(R"("hp": 80, "denfence": 9)"));
    for (const Case& c : cases) {
        BaseElement* bullet = make<BaseElement>("bullet", {0, 0}, hunter(c.strategy));
        BaseElement* target = choose(bullet);
        if (c.expected) {
            EXPECT_EQ(target ? target->getIName() : "none", c.expected) << "strategy " << c.strategy;
        } else
            EXPECT_EQ(target, nullptr) << "strategy " << c.strategy;
        bullet->RemoveSelf();
    }
}

TEST_F(WorldTargetTest, DeadPausedUnmarkedAndOwnerCandidatesArePassedOver)
{
    BaseElement* dead = make<BaseElement>("dead", {0, 10}, enemy(R"("hp": 5)"));
    BaseElement* paused = make<BaseElement>("paused", {0, 20}, enemy());
    make<BaseElement>("hidden", {0, 30}, enemy(R"("not_a_target": true)"));
    BaseElement* owner = make<BaseElement>("owner", {0, 40}, enemy());
    BaseElement* last = make<BaseElement>("last", {0, 90}, enemy());
    dead->setHp(0);
    ASSERT_TRUE(dead->isDead());
    paused->pause();

    BaseElement* bullet = make<BaseElement>("bullet", {0, 0}, hunter(0, R"("target_ignore_owner": true)"));
    bullet->setOwner(owner);
    EXPECT_EQ(choose(bullet), last);

    // Without the flag the owner is a candidate like any other.
    BaseElement* plain = make<BaseElement>("plain", {0, 0}, hunter(0));
    plain->setOwner(owner);
    EXPECT_EQ(choose(plain), owner);
    paused->resume();
}

TEST_F(WorldTargetTest, ChangeTargetWalksEveryCandidateThenKeepsNone)
{
    make<BaseElement>("a", {0, 10}, enemy());
    make<BaseElement>("b", {0, 20}, enemy());
    make<BaseElement>("c", {0, 30}, enemy());
    BaseElement* bullet = make<BaseElement>("bullet", {0, 0}, hunter(0, R"("change_target": true)"));
    std::vector<std::string> walk;
    for (int i = 0; i < 4; ++i) {
        BaseElement* t = choose(bullet);
        walk.push_back(t ? t->getIName() : "none");
    }
    EXPECT_EQ(walk, (std::vector<std::string>{"a", "b", "c", "none"}));
}

TEST_F(WorldTargetTest, WaveStrategiesLookOnlyAtWaveElementsWhenThereIsAStage)
{
    BaseElement* near = make<BaseElement>("near", {0, 10}, enemy());
    BaseElement* wave = make<BaseElement>("wave", {0, 90}, enemy());
    BaseElement* keep = make<BaseElement>("keep", {0, 200}, grouped(2, 0)); // a former target, never a candidate

    // No stage: everything counts as created in a wave.
    EXPECT_TRUE(world->isElementCreatedInWave(near));
    BaseElement* b2 = make<BaseElement>("b2", {0, 0}, hunter(2));
    EXPECT_EQ(choose(b2), near);

    TestStage* stage = addStage();
    stage->created.insert(wave);
    EXPECT_FALSE(world->isElementCreatedInWave(near));
    EXPECT_TRUE(world->isElementCreatedInWave(wave));
    BaseElement* b2again = make<BaseElement>("b2again", {0, 0}, hunter(2));
    EXPECT_EQ(choose(b2again), wave);
    BaseElement* b3 = make<BaseElement>("b3", {0, 0}, hunter(3));
    EXPECT_EQ(choose(b3), wave);

    // No wave-created candidate: the target stays, unless "change_target"
    // cleared it first.
    stage->created.clear();
    BaseElement* stays = make<BaseElement>("stays", {0, 0}, hunter(3));
    stays->setTarget(keep);
    EXPECT_EQ(choose(stays), keep);
    BaseElement* cleared = make<BaseElement>("cleared", {0, 0}, hunter(3, R"("change_target": true)"));
    cleared->setTarget(keep);
    EXPECT_EQ(choose(cleared), nullptr);
}

TEST_F(WorldTargetTest, RandomOfTheWaveDrawsFromTheRandomSeamAmongAllWithoutAStage)
{
    BaseElement* a = make<BaseElement>("a", {0, 10}, enemy());
    BaseElement* b = make<BaseElement>("b", {0, 20}, enemy());
    BaseElement* c = make<BaseElement>("c", {0, 30}, enemy());
    const BaseElement* order[] = {a, b, c};
    Random::setSource([]() -> long { return 7; }); // 7 % 3 = 1
    BaseElement* bullet = make<BaseElement>("bullet", {0, 0}, hunter(3));
    EXPECT_EQ(choose(bullet), order[1]);
    Random::setSource([]() -> long { return 9; }); // 9 % 3 = 0
    BaseElement* other = make<BaseElement>("other", {0, 0}, hunter(3));
    EXPECT_EQ(choose(other), order[0]);
}

TEST_F(WorldTargetTest, AnElementWithoutATargetAsksTheWorldThroughItsHooks)
{
    BaseElement* plane = make<BaseElement>("plane", {0, 50}, enemy());
    BaseElement* bullet = make<BaseElement>("bullet", {0, 0}, hunter(0));
    EXPECT_EQ(bullet->getTargetForUse(), plane);
    EXPECT_EQ(bullet->findElementByIName("target"), plane);
}

} // namespace
