// The player's plane's dead skills, the plane5 shield and the sprint,
// including the endless run's death sprint and the drop a dead plane leaves.
#include <cmath>

#include "player/PlayerPlaneFixture.h"

namespace {

// The plane touches a dead-skill loot.
void pickUp(PlayerPlane* plane, BaseElement* loot)
{
    // The contact is delivered by hand, so the skill starts inside this call and no collision or
    // frame is needed.
    plane->onContactWith(loot, nullptr, nullptr);
}

} // namespace

TEST_F(PlayerPlaneTest, Plane1RaisesTheScoreRateForItsTimeAndTakesTheSameBack)
{
    // 4100 is not a multiple of 2000 on purpose: 4100 / 2000 = 2.05 is rounded up to 3, while
    // rounding down would give 2 and a bonus of only 0.2.
    forces["plane1"] = 4100;
    ConfigData::plane1_dead_skill_time = 1.0f;
    PlayerPlane* plane = makePlane();
    pickUp(plane, other("DeadSkillLoot", "loot/plane1_dead_skill"));
    EXPECT_EQ(plane->getDeadSkill(), "loot/plane1_dead_skill");
    EXPECT_FLOAT_EQ(world->getScoreRate(), 1.0f + ceilf(4100.0f / 2000.0f) / 10.0f); // 0.3 more
    ASSERT_NE(plane->getDeadSkillEffect(), nullptr);
    EXPECT_EQ(plane->getDeadSkillEffect()->getCName(), "effects/plane1_dead_skill_effect");
    // The skill lasts 1 s, or 60 frames. Checking at 55 and again at 65 leaves five frames of
    // slack on either side of the end.
    frames(55);
    EXPECT_EQ(plane->getDeadSkill(), "loot/plane1_dead_skill");
    frames(10);
    EXPECT_TRUE(plane->getDeadSkill().empty());
    EXPECT_EQ(plane->getDeadSkillEffect(), nullptr);
    // The skill adds to the world's rate, so its end has to subtract the amount it added.
    EXPECT_FLOAT_EQ(world->getScoreRate(), 1.0f);
}

TEST_F(PlayerPlaneTest, Plane5ShieldTakesTheFactorThenHalfThenAThirdAndEnds)
{
    // The plane is named plane1 but the force is given for plane5, so the factor shows that the
    // force is looked up by the skill's plane and not by the plane that collects it.
    forces["plane5"] = 1000;
    PlayerPlane* plane = makePlane();
    pickUp(plane, other("DeadSkillLoot", "loot/plane5_dead_skill"));
    // With a force of 1000 this is 1 / 9 + 0.03, about 0.141, so the first hit passes roughly 14 %
    // of its damage.
    const float factor = 1.0f / (1.0f + 0.008f * 1000.0f) + 0.03f;
    EXPECT_FLOAT_EQ(plane->getDamageFactor(), factor);
    EXPECT_EQ(plane->getShieldCharges(), 3);
    // The effect removes itself after the third hit, so a weak reference is held; a raw pointer
    // could not be tested once the effect is gone.
    engine::WeakRef<BaseElement> effect(plane->getDeadSkillEffect());
    ASSERT_NE(effect.get(), nullptr);

    float hp = 1000.0f;
    const char* forms[] = {"form2", "form3"};
    for (int hit = 1; hit <= 3; ++hit) {
        plane->setHp(plane->getHp() - 90.0f);
        // Each hit of 90 costs less than the last: 12.7, then 6.35, then about 4.23, which leaves
        // some 976.7 of the 1000 HP.
        hp -= 90.0f * factor / static_cast<float>(hit);
        EXPECT_FLOAT_EQ(plane->getHp(), hp) << "hit " << hit;
        frames(4); // the watcher's step, then its script's
        // Only the first two hits change the effect's form. The third uses the last charge and
        // ends the skill, so there is no effect left to read.
        if (hit < 3) {
            ASSERT_NE(effect.get(), nullptr);
            EXPECT_EQ(effect->getIName(), forms[hit - 1]);
        }
    }
    EXPECT_TRUE(plane->getDeadSkill().empty());
    EXPECT_EQ(effect.get(), nullptr) << "its stop watcher removed it";
    // With no charges left the whole 90 is lost again.
    plane->setHp(plane->getHp() - 90.0f);
    EXPECT_FLOAT_EQ(plane->getHp(), hp - 90.0f);
}

TEST_F(PlayerPlaneTest, Plane6EndsAfterTheConfiguredKillsOfWaveEnemiesAndTakesTheBonusBack)
{
    forces["plane6"] = 8000;
    ConfigData::plane6_dead_skill_times = 2;
    PlayerPlane* plane = makePlane();
    // The gun is a child of the plane before the pick-up, since the bonus goes to the weapons the
    // plane carries.
    BaseElement* weapon = make<BaseElement>("gun", {0, 0}, R"({"class_type": "Weapon", "critical": 10})", plane);
    const float critical = weapon->getCritical(), damage = weapon->getCriticalAttackRate();
    TestStage* stage = addStage();
    Plane* waveA = make<Plane>("a", {100, 500}, grouped(2, bit(5)));
    Plane* waveB = make<Plane>("b", {120, 500}, grouped(2, bit(5)));
    Plane* stray = make<Plane>("stray", {140, 500}, grouped(2, bit(5)));
    // Only enemies listed in the stage's created wave count as kills. The stray has the same data
    // but is not in the list, so its death changes nothing.
    stage->created = {waveA, waveB};

    pickUp(plane, other("DeadSkillLoot", "loot/plane6_dead_skill"));
    // 10000 * 8000 is 80 million, and that to the power 0.49 is about 7456, added on top of the
    // weapon's own value.
    EXPECT_FLOAT_EQ(weapon->getCritical(), critical + powf(10000.0f * 8000.0f, 0.49f));
    EXPECT_FLOAT_EQ(weapon->getCriticalAttackRate(), damage + 1.0f);
    world->notifyChildElementDied(stray); // not from a wave
    world->notifyChildElementDied(waveA);
    EXPECT_EQ(plane->getKillCount(), 1);
    EXPECT_EQ(plane->getDeadSkill(), "loot/plane6_dead_skill");
    // The second counted kill meets the configured 2, and the skill ends within the notification,
    // before a frame runs.
    world->notifyChildElementDied(waveB);
    EXPECT_TRUE(plane->getDeadSkill().empty());
    EXPECT_FLOAT_EQ(weapon->getCritical(), critical);
    EXPECT_FLOAT_EQ(weapon->getCriticalAttackRate(), damage);
    world->notifyChildElementDied(waveA); // the listener is gone
    // The count keeps its final value after the skill ends, so a listener still attached would
    // show up here as 3.
    EXPECT_EQ(plane->getKillCount(), 2);
}

TEST_F(PlayerPlaneTest, ANewPickUpEndsTheActiveSkillAndItsTimer)
{
    forces = {{"plane1", 2000}, {"plane4", 1000}};
    ConfigData::plane4_dead_skill_time = 0.5f;
    ConfigData::plane1_dead_skill_time = 2.0f;
    PlayerPlane* plane = makePlane();
    pickUp(plane, other("DeadSkillLoot", "loot/plane4_dead_skill"));
    // 1000 / 500 = 2, and 2 / 10 + 1 gives a power factor of 1.2.
    EXPECT_FLOAT_EQ(plane->getSkillPowerFactor(), ceilf(1000.0f / 500.0f) / 10.0f + 1.0f);
    pickUp(plane, other("DeadSkillLoot", "loot/plane1_dead_skill"));
    // The old skill is undone before the new one starts, so the factor is back at 1 at once.
    EXPECT_FLOAT_EQ(plane->getSkillPowerFactor(), 1.0f);
    EXPECT_EQ(plane->getDeadSkillEffect()->getCName(), "effects/plane1_dead_skill_effect");
    frames(60); // past plane4's time: its end was cancelled
    EXPECT_EQ(plane->getDeadSkill(), "loot/plane1_dead_skill");
    EXPECT_EQ(inWorld("effects/plane4_dead_skill_effect").size(), 0u);
    // That makes 130 frames in all, past the 120 of plane1's 2 s, so the second skill still ends
    // by its own timer.
    frames(70);
    EXPECT_TRUE(plane->getDeadSkill().empty());
}

TEST_F(PlayerPlaneTest, Plane2MakesAShieldInTheWorldWithHpFromTheForce)
{
    forces["plane2"] = 2000;
    PlayerPlane* plane = makePlane();
    pickUp(plane, other("DeadSkillLoot", "loot/plane2_dead_skill"));
    std::vector<BaseElement*> shields = inWorld("effects/plane2_dead_skill_effect");
    // Exactly one shield is asserted before the first entry is read. It is a direct child of the
    // world, not of the plane.
    ASSERT_EQ(shields.size(), 1u);
    EXPECT_EQ(plane->getDeadSkillEffect(), shields[0]);
    // The ratio 10 * 2000 / 2000 is 10, and 10 * 2000 / 10 gives the shield 2000 HP.
    const float hp = ceilf(10.0f * 2000.0f / 2000.0f) * 2000.0f / 10.0f;
    EXPECT_FLOAT_EQ(shields[0]->getMaxHp(), hp);
    EXPECT_FLOAT_EQ(shields[0]->getHp(), hp);
}

TEST_F(PlayerPlaneTest, Plane3SprintsOnceAndShootsAgainWhenTheSprintEnds)
{
    PlayerPlane* plane = makePlane();
    pickUp(plane, other("DeadSkillLoot", "loot/plane3_dead_skill"));
    EXPECT_EQ(plane->getDeadSkillEffect(), nullptr);
    std::vector<BaseElement*> sprints = inWorld("effects/dead_skill_sprint");
    ASSERT_EQ(sprints.size(), 1u);
    EXPECT_EQ(sprints[0]->getIName(), "sprint");
    EXPECT_EQ(sprints[0]->getLocalZOrder(), plane->getLocalZOrder() + 1);
    // The flag lives in the shared endless-run model, yet it is set in the normal mode too.
    EXPECT_TRUE(stages_model.endlessStage.sprinting);
    EXPECT_FALSE(plane->isShooting());
    // This call would create effects/sprint, so the absence of that element shows that the running
    // sprint blocked it.
    plane->startBeginSprint(); // one at a time
    EXPECT_TRUE(inWorld("effects/sprint").empty());
    // The sprint effect removes itself after 0.5 s, or 30 frames; its end clears the flag and
    // restarts the shooting.
    frames(40);
    EXPECT_TRUE(inWorld("effects/dead_skill_sprint").empty());
    EXPECT_FALSE(stages_model.endlessStage.sprinting);
    EXPECT_TRUE(plane->isShooting());
    EXPECT_FALSE(plane->isDead());
}

// The endless run's death-sprint prop: the last plane sprints instead of
// dying, then dies and leaves its dead skill behind.
TEST_F(PlayerPlaneTest, TheLastPlaneSprintsInsteadOfDyingThenDiesAndDropsItsSkill)
{
    stages_model.setCurrStageMode(StagesModel::STAGE_MODE_ENDLESS);
    EndlessStageModel& run = stages_model.endlessStage;
    // Two are given to show that one sprint uses up the whole stock: none are left and two are
    // recorded as used.
    run.deathSprints = 2;
    run.isLastPlane = true;
    PlayerPlane* plane = makePlane();
    plane->setHp(0.0f);
    // Reaching 0 HP is acted on in the following frames, so the outcome is read only after two of
    // them.
    frames(2);
    EXPECT_FALSE(plane->isDead());
    EXPECT_TRUE(plane->isInvincible());
    EXPECT_EQ(run.deathSprints, 0);
    EXPECT_EQ(run.deathSprintsUsed, 2);
    EXPECT_TRUE(run.sprinting);
    EXPECT_TRUE(run.dieAfterSprint);
    ASSERT_EQ(inWorld("effects/sprint").size(), 1u);
    // 37 frames have now passed since the HP reached zero, beyond the sprint's 30, and its end
    // carries out the postponed death.
    frames(35);
    EXPECT_TRUE(plane->isDead());
    EXPECT_FALSE(run.sprinting);
    frames(10);
    EXPECT_EQ(inWorld("loot/plane1_dead_skill").size(), 1u);
    frames(30);
}

TEST_F(PlayerPlaneTest, DyingDuringASprintWithThePropDiesWhenThatSprintEnds)
{
    stages_model.setCurrStageMode(StagesModel::STAGE_MODE_ENDLESS);
    EndlessStageModel& run = stages_model.endlessStage;
    run.deathSprints = 1;
    run.isLastPlane = true;
    PlayerPlane* plane = makePlane();
    plane->startBeginSprint();
    ASSERT_TRUE(run.sprinting);
    // A sprint started by hand leaves this unset; it is the fatal hit during the sprint that sets
    // it.
    EXPECT_FALSE(run.dieAfterSprint);
    plane->setHp(0.0f);
    frames(2);
    EXPECT_FALSE(plane->isDead());
    EXPECT_TRUE(run.dieAfterSprint);
    // The death joins the sprint under way and does not begin a second one.
    EXPECT_EQ(inWorld("effects/sprint").size(), 1u);
    frames(35);
    EXPECT_TRUE(plane->isDead());
    frames(40);
}

TEST_F(PlayerPlaneTest, OutsideTheEndlessRunAPlaneDiesAndDropsNothing)
{
    // Both conditions of the death sprint are met except the endless mode, so the mode alone makes
    // the difference.
    stages_model.endlessStage.deathSprints = 1;
    stages_model.endlessStage.isLastPlane = true;
    PlayerPlane* plane = makePlane();
    plane->setHp(0.0f);
    // Twelve frames are enough to die but fewer than the 30 for which the wreck stays, so the
    // plane can still be asked.
    frames(12);
    EXPECT_TRUE(plane->isDead());
    EXPECT_TRUE(inWorld("effects/sprint").empty());
    EXPECT_TRUE(inWorld("loot/plane1_dead_skill").empty());
    frames(30);
}

TEST_F(PlayerPlaneTest, APlaneRemovedMidSprintLeavesNoSprintBehindForTheNext)
{
    PlayerPlane* plane = makePlane();
    plane->startBeginSprint();
    ASSERT_TRUE(stages_model.endlessStage.sprinting);
    plane->RemoveSelf();
    // The flag must fall with the plane, before any frame. It is shared by all planes, and if it
    // stayed set the next one would be refused its sprint.
    EXPECT_FALSE(stages_model.endlessStage.sprinting);
    frames(40); // the orphaned sprint ends without reaching the plane
    PlayerPlane* next = makePlane();
    next->startBeginSprint();
    EXPECT_EQ(inWorld("effects/sprint").size(), 1u);
    frames(40);
}
