// The world's battle services: kills and clears, the no-enemy signal, the
// stage list and wave drops, rates and shadows of added elements, the score
// of contact deaths, the out-of-world removal, and the world's commands.
#include "Base/Element/Actions/StatEventActions.h"
#include "Base/Data/Param.h"
#include "support/WorldBattleFixture.h"

namespace {

// Gives one parsed Param for each text, in the same order, because commands read them by position:
// {"2", "0.5"} is group 2 and amount 0.5. An empty list gives no params.
std::vector<Param> params(std::initializer_list<const char*> texts)
{
    std::vector<Param> out;
    for (const char* t : texts) {
        Param p;
        p.parse(t);
        out.push_back(p);
    }
    return out;
}

// ---- kills and clears ---------------------------------------------------------

TEST_F(WorldBattleTest, KillAllEnemyKillsPlanesAndLootAndToleratesDeathsThatChangeTheLists)
{
    Plane* first = make<Plane>("first", {100, 100}, grouped(2, bit(5)));
    Plane* second = make<Plane>("second", {120, 100}, grouped(2, bit(5)));
    BaseElement* loot = make<BaseElement>("loot", {140, 100}, grouped(4, bit(3)));
    BaseElement* bullet = make<BaseElement>("bullet", {160, 100}, grouped(1, bit(3)));
    // The first death removes the second plane and adds a new one mid-walk.
    BaseElement* late = nullptr;
    // Runs inside killAllEnemy, while it walks the group lists, so both the removal and the
    // addition hit a list in use. The captured locals stay alive for the whole call.
    first->onDie = [&](Plane*) {
        second->RemoveSelf();
        late = make<BaseElement>("late", {200, 100}, grouped(2, bit(5)));
    };
    world->killAllEnemy();
    EXPECT_TRUE(first->isDead());
    EXPECT_FALSE(second->isDead()); // removed mid-walk: out of the world, not touched
    EXPECT_TRUE(loot->isDead());
    EXPECT_FALSE(bullet->isDead());
    ASSERT_NE(late, nullptr);
    EXPECT_FALSE(late->isDead()); // added after the walk began
    // The frames come after the checks on purpose. A later pass drops members without a parent and
    // releases them, so second may be gone from here on.
    frames(3);
}

TEST_F(WorldBattleTest, ClearEnemyBulletsSparesTheBossAndRemovesEnemyGroups)
{
    BaseElement* shot = make<BaseElement>("shot", {100, 100}, grouped(1, bit(3)));
    BaseElement* plane = make<BaseElement>("plane", {100, 150}, grouped(2, bit(5)));
    // Same group and bits as plane; only the class_type differs, so that is what spares the boss.
    BaseElement* boss = make<BaseElement>("boss", {100, 200}, grouped(2, bit(5), R"("class_type": "BossPlane")"));
    BaseElement* loot = make<BaseElement>("loot", {100, 250}, grouped(4, bit(3)));
    BaseElement* mine = make<BaseElement>("mine", {100, 300}, grouped(5, bit(2)));
    BaseElement* squad = make<BaseElement>("squad", {0, 0}, R"({"class_type": "EnemyGroup"})");
    // The squad is removed from the world rather than killed, which may drop the last reference to
    // it. The extra one keeps the pointer valid for the parent check.
    squad->retain();
    // Reaches further than bullets: group 1 and the planes of group 2 die, and an EnemyGroup is
    // removed. Groups 4 and 5 are left alone.
    world->clearEnemyBullets();
    EXPECT_TRUE(shot->isDead());
    EXPECT_TRUE(plane->isDead());
    EXPECT_FALSE(boss->isDead());
    EXPECT_FALSE(loot->isDead());
    EXPECT_FALSE(mine->isDead());
    EXPECT_EQ(squad->getParent(), nullptr);
    squad->release();
}

// ---- the no-enemy signal --------------------------------------------------------

TEST_F(WorldBattleTest, NoEnemyAliveReachesTheStagesAtOnceThenEveryTenthOfASecondUntilAPlaneComes)
{
    TestStage* stage = addStage();
    stage->listen("no_enemy_alive");
    BaseElement* plane = make<BaseElement>("plane", {100, 100}, grouped(2, bit(5)));
    frames(4);
    EXPECT_TRUE(world->isEnemyAlive());
    EXPECT_TRUE(stage->events.empty());

    plane->RemoveSelf();
    EXPECT_TRUE(world->isEnemyAlive()); // members stay until a pass finds them parentless
    std::vector<int> at;                // frames of the events
    for (int f = 1; f <= 40; ++f) {
        // Comparing the count around a single frame gives the frame number of each signal; two
        // signals in one frame would be noted once.
        const size_t before = stage->events.size();
        frames(1);
        if (stage->events.size() != before) at.push_back(f);
    }
    // Even at the slowest, with the first signal at frame 2 and gaps of 7, the fifth comes at 2 +
    // 4 x 7 = 30, well within the 40 frames. The assert also guards the read of at[0].
    ASSERT_GE(at.size(), 5u);
    EXPECT_LE(at[0], 2); // the removal on the next even frame drops it
    for (size_t i = 1; i < at.size(); ++i) {
        const int gap = at[i] - at[i - 1];
        // 0.1 s is 6 frames at 60 a second. The summed frame times can fall just short of it, and
        // then the signal waits for a seventh.
        EXPECT_TRUE(gap == 6 || gap == 7) << "gap " << gap;
    }

    make<BaseElement>("again", {100, 100}, grouped(2, bit(5)));
    // Counted after the plane is added but before a frame runs. With no enemy, the next 30 frames
    // would bring at least four signals; with the plane there must be none.
    const size_t count = stage->events.size();
    frames(30);
    EXPECT_LE(stage->events.size(), count); // the next check finds the plane and stops
    EXPECT_EQ(stage->events.size(), count);
}

// ---- stages and wave drops -----------------------------------------------------------

TEST_F(WorldBattleTest, StagesAreListedInOrderAndLeaveWithTheirRemoval)
{
    std::vector<std::string> added, worldEvents;
    world->setStageElementAddListener([&](BaseElement* s) { added.push_back(s->getIName()); }, 1);
    world->setEventListener(
        "stage_changed", [&](BaseElement*, const std::string& e) { worldEvents.push_back(e); }, 7);
    TestStage* one = addStage("one");
    TestStage* two = addStage("two");
    EXPECT_EQ(added, (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(worldEvents.size(), 2u);
    EXPECT_EQ(world->getLastStage(), two);
    // Neither stage has the name "stage". Asked for it, even the first stage answers with the last
    // one in the list.
    EXPECT_EQ(one->findElementByIName("stage"), two);

    two->RemoveSelf();
    // No frame is run in between: a stage leaves the list with its removal, unlike a contact group
    // member, which stays until a pass drops it.
    EXPECT_EQ(world->getLastStage(), one);
    EXPECT_EQ(world->getStages(), (std::vector<BaseElement*>{one}));
    one->RemoveSelf();
    EXPECT_EQ(world->getLastStage(), nullptr);
    // The listener writes to a local vector and the world outlives this test body, so it is taken
    // off with the key it was set under, 7.
    world->setEventListener("stage_changed", nullptr, 7);
}

TEST_F(WorldBattleTest, AWaveDropReachesTheHandlerWithTheWaveOfTheFirstStageThatMadeIt)
{
    TestStage* one = addStage("one");
    TestStage* two = addStage("two");
    one->waves = 3;
    two->waves = 8;
    BaseElement* plane = make<BaseElement>("plane", {100, 100}, grouped(2, bit(5)));
    BaseElement* stray = make<BaseElement>("stray", {100, 100}, grouped(2, bit(5)));
    // The plane is given to the second stage first, so the expected wave 3 shows that the order of
    // the stage list decides, not the order of these inserts.
    two->created.insert(plane);
    one->created.insert(plane);

    world->requestWaveDropItem(plane); // no handler yet: nothing
    std::vector<std::pair<int, BaseElement*>> drops;
    world->setWaveDropHandler([&](int wave, BaseElement* e) { drops.emplace_back(wave, e); });
    world->requestWaveDropItem(plane);
    world->requestWaveDropItem(stray);
    // One drop from three requests: the one made before the handler was set is not kept for later,
    // and stray was made by no stage.
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0].first, 3);
    EXPECT_EQ(drops[0].second, plane);
}

// ---- rates, shadows, score, drops ----------------------------------------------------

TEST_F(WorldBattleTest, RatesApplyOnlyToElementsAddedAfterThem)
{
    BaseElement* before = make<BaseElement>("before", {0, 0}, grouped(2, bit(5)));
    world->contactGroupHpRateTo(2, 2.0f);
    world->contactGroupAttackRateBy(2, 0.5f); // none stored: 1.0 + 0.5
    world->contactGroupAttackRateTo(4, 0.0f);
    world->contactGroupHpRateBy(4, 0.25f); // a stored 0 counts as 1.0
    world->contactGroupShadowOn(2);
    BaseElement* after = make<BaseElement>("after", {0, 0}, grouped(2, bit(5)));
    BaseElement* loot = make<BaseElement>("loot", {0, 0}, grouped(4, bit(3)));

    // Rates are put on an element when it is added and not looked up again, so changing a group's
    // rate leaves the elements already in the world as they were.
    EXPECT_FLOAT_EQ(before->getHpRate(), 1.0f);
    EXPECT_FALSE(before->isShadowEnable());
    EXPECT_FLOAT_EQ(after->getHpRate(), 2.0f);
    EXPECT_FLOAT_EQ(after->getAttackRate(), 1.5f);
    EXPECT_TRUE(after->isShadowEnable());
    EXPECT_FLOAT_EQ(loot->getHpRate(), 1.25f);
    // The attack rate of group 4 was set to 0 and still reads as 1.0, so storing 0 does not switch
    // off a group's attack.
    EXPECT_FLOAT_EQ(loot->getAttackRate(), 1.0f);
    EXPECT_FALSE(loot->isShadowEnable());
}

TEST_F(WorldBattleTest, TagRatesReplaceTheGroupRates)
{
    world->contactGroupHpRateTo(2, 2.0f);
    world->tagHpRateTo(1, 3.0f);
    BaseElement* tagged = make<BaseElement>("tagged", {0, 0}, grouped(2, bit(5), R"("tag": 1)"));
    BaseElement* otherTag = make<BaseElement>("other", {0, 0}, grouped(2, bit(5), R"("tag": 2)"));
    BaseElement* untagged = make<BaseElement>("untagged", {0, 0}, grouped(2, bit(5)));
    // The tagged element above has 3.0 and not 2.0 x 3.0 = 6.0: once an element has a tag, its
    // group rate is left out. Only an element without a tag falls back to the group's 2.0.
    EXPECT_FLOAT_EQ(tagged->getHpRate(), 3.0f);
    EXPECT_FLOAT_EQ(otherTag->getHpRate(), 1.0f); // a tag without a stored rate: 1.0
    EXPECT_FLOAT_EQ(untagged->getHpRate(), 2.0f);
}

TEST_F(WorldBattleTest, DeathsInTheContactPassCountForTheScoreAndTheDiedListeners)
{
    world->setScoreRate(1.5f);
    std::vector<BaseElement*> died;
    world->setChildElementDiedListener([&](BaseElement* e) { died.push_back(e); }, 3);
    // Both circles have radius 20 and their centres are 5 apart, less than the 40 at which they
    // would stop touching. With attack 100 against 1 hp, the first contact kills the plane.
    const char* circle = R"("collision_shape": {"type": 1, "circle": {"r": 20}})";
    BaseElement* plane =
        make<BaseElement>("plane", {200, 200}, grouped(2, bit(5), std::string(R"("hp": 1, "score": 11, )") + circle));
    make<BaseElement>("bullet", {205, 200}, grouped(5, bit(2), std::string(R"("attack": 100, )") + circle));
    frames(3);
    EXPECT_TRUE(plane->isDead());
    // Comparing the whole list checks that the plane is reported once and that the bullet is not
    // reported.
    EXPECT_EQ(died, (std::vector<BaseElement*>{plane}));
    EXPECT_EQ(world->getScore(), 16); // trunc(11 x 1.5)
    world->setChildElementDiedListener(nullptr, 3);
}

TEST_F(WorldBattleTest, DropCountsCountEachName)
{
    world->addDropElements("loot/a");
    world->addDropElements("loot/b");
    world->addDropElements("loot/a");
    EXPECT_EQ(world->getDropCounts(), (std::map<std::string, int>{{"loot/a", 2}, {"loot/b", 1}}));
}

// ---- out-of-world removal ---------------------------------------------------------------

TEST_F(WorldBattleTest, MembersLeavingTheWorldAreRemovedButNeverThePlayer)
{
    // The world rectangle is (-100, 0) to (580, 800).
    BaseElement* gone = make<BaseElement>("gone", {700, 400}, grouped(1, bit(3)));
    BaseElement* kept = make<BaseElement>("kept", {700, 400}, grouped(1, bit(3))); // may not be removed
    BaseElement* player = make<BaseElement>("player", {700, 400}, grouped(3, bit(1)));
    BaseElement* inside = make<BaseElement>("inside", {300, 400}, grouped(1, bit(3)));
    BaseElement* effect = make<BaseElement>("effect", {-300, 400}); // no group: removed asynchronously
    // Being outside is not enough: an element must also allow its removal. kept is missing from
    // this list, so it stays although it is as far out as gone.
    for (BaseElement* e : {gone, player, inside, effect}) e->setCouldRemove(true);
    // Removal may drop the last reference, and the checks below read the removed elements, so each
    // is held until the end.
    for (BaseElement* e : {gone, kept, player, inside, effect}) e->retain();
    frames(4);
    EXPECT_EQ(gone->getParent(), nullptr);
    EXPECT_EQ(gone->getWorld(), nullptr);
    EXPECT_EQ(effect->getParent(), nullptr);
    EXPECT_EQ(kept->getParent(), world);
    EXPECT_EQ(player->getParent(), world);
    EXPECT_EQ(inside->getParent(), world);
    const auto& records = world->getContactGroups().records();
    size_t members = 0;
    for (const auto& r : records) members += r.members->size();
    // The three are kept, player and inside. effect has no group and so was not counted before its
    // removal either.
    EXPECT_EQ(members, 3u); // gone was dropped and released
    for (BaseElement* e : {gone, kept, player, inside, effect}) e->release();
}

// ---- the world's commands ------------------------------------------------------------------

TEST_F(WorldBattleTest, GroupCommandsBelowGroupOneBuildNothingAndOthersRunOnTheWorld)
{
    const char* groupCommands[] = {"contactGroupHpRateBy",     "contactGroupHpRateTo", "contactGroupAttackRateBy",
                                   "contactGroupAttackRateTo", "contactGroupShadowOn", "contactGroupShadowOff"};
    for (const char* name : groupCommands) {
        EXPECT_EQ(world->createAction(name, params({"0", "2"}), {}), nullptr) << name;
        EXPECT_EQ(world->createAction(name, params({}), {}), nullptr) << name;
        // These actions are built but not run, so they leave no rates behind. The attack rate of
        // 1.5 further down relies on it: 1.0 with nothing stored, plus 0.5.
        EXPECT_NE(world->createAction(name, params({"2", "2"}), {}), nullptr) << name;
    }
    world->runAction(world->createAction("contactGroupHpRateTo", params({"2"}), {})); // default rate 1.0
    world->runAction(world->createAction("contactGroupAttackRateBy", params({"2", "0.5"}), {}));
    world->runAction(world->createAction("contactGroupShadowOn", params({"2"}), {}));
    world->runAction(world->createAction("setSize", params({"100", "200"}), {}));
    // The commands need to have run before the plane is made, since rates and shadows reach only
    // elements added after them.
    frames(1);
    BaseElement* plane = make<BaseElement>("plane", {0, 0}, grouped(2, bit(5)));
    EXPECT_FLOAT_EQ(plane->getHpRate(), 1.0f);
    EXPECT_FLOAT_EQ(plane->getAttackRate(), 1.5f);
    EXPECT_TRUE(plane->isShadowEnable());
    EXPECT_EQ(world->getContentSize(), engine::Size(100, 200));
}

TEST_F(WorldBattleTest, ElementCommandsComeFirstAndAnyOtherNameSendsItsEvent)
{
    std::vector<std::string> events;
    world->setEventListener(
        "boss_coming", [&](BaseElement*, const std::string& e) { events.push_back(e); }, 5);
    // No command has this name, so the result is an action that sends the name itself as an event;
    // the listener sees it only once the action has run.
    engine::Action* send = world->createAction("boss_coming", params({}), {});
    ASSERT_NE(dynamic_cast<CCEventSend*>(send), nullptr);
    world->runAction(send);
    frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"boss_coming"}));

    // "hide" is an element command: it hides the world instead of sending an event.
    engine::Action* hide = world->createAction("hide", params({}), {});
    // This has to come before the cast check, because casting a null pointer also gives null and a
    // missing action would then pass.
    ASSERT_NE(hide, nullptr);
    EXPECT_EQ(dynamic_cast<CCEventSend*>(hide), nullptr);
    world->setEventListener("boss_coming", nullptr, 5);
}

} // namespace
