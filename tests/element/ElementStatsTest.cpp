/*
 * Checks how an element's setters clamp, derive and rescale its stats, and how the same stats load
 * from JSON data. The tests build an element with the fixture's make(), with or without JSON text,
 * change it through its setters and read it back through its getters. Frames are stepped in the
 * hit-point test alone, because a death is queued by setHp and delivered later. Floats are mostly
 * compared exactly, which holds because the expected values are exact or repeat the same
 * single-precision arithmetic.
 */
#include <cmath>
#include <functional>
#include <string>

#include "support/ElementFixture.h"

namespace {

using StatsTest = ElementTest;

// The derived chances are single-precision powers truncated toward zero.
TEST_F(StatsTest, DerivedChancesFromDodgeCriticalAndHealing)
{
    BaseElement* e = make();
    struct Case {
        float value;
        int dodgePercent;
        int criticalPercent;
    };
    // The row for 10 also truncates to 0 on both sides: about 5.6 x 0.05 = 0.28 and 5.9 x 0.03 =
    // 0.18. NaN has to give 0 as well, since converting NaN to an int is undefined in C++.
    const Case cases[] = {
        {1000.0f, 8, 6},                 // 177.8 x 0.05 = 8.9; 204.2 x 0.03 = 6.1
        {0.0f, 0, 0},    {100.0f, 1, 1}, // 31.6 x 0.05 = 1.58; 34.7 x 0.03 = 1.04
        {10.0f, 0, 0},   {-50.0f, 0, 0}, // no power of a negative value
        {NAN, 0, 0},
    };
    for (const Case& c : cases) {
        e->setDodge(c.value);
        e->setCritical(c.value);
        EXPECT_EQ(e->getDodgePercent(), c.dodgePercent) << c.value;
        EXPECT_EQ(e->getCriticalPercent(), c.criticalPercent) << c.value;
    }
    e->setHealing(500.0f);
    // Exact equality needs the same order of single-precision steps: the power, times 0.02,
    // divided by 100.
    EXPECT_EQ(e->getHealingFactor(), powf(500.0f, 0.82f) * 0.02f / 100.0f);
    // powf of a negative base with a fractional exponent is NaN, so a negative stat has to end as
    // a plain 0.
    e->setHealing(-1.0f);
    EXPECT_EQ(e->getHealingFactor(), 0.0f);
}

TEST_F(StatsTest, HitPointsClampToMinusOneAndQueueOneDeath)
{
    // The "hp" value sets the maximum too, which is why 150 below is cut back to 100.
    BaseElement* e = make(R"({"hp": 100})");
    int deaths = 0;
    e->setEventListener(
        "dead", [&deaths](BaseElement*, const std::string&) { ++deaths; }, 1);
    EXPECT_EQ(e->getHp(), 100.0f);
    e->setHp(150.0f);
    EXPECT_EQ(e->getHp(), 100.0f);
    // The overshoot is lost: any depth below zero shown here is stored as -1, not as -50.
    e->setHp(-50.0f);
    EXPECT_EQ(e->getHp(), -1.0f);
    EXPECT_TRUE(e->isDead()); // dying: the death waits for the next action step
    EXPECT_EQ(deaths, 0);
    e->setHp(40.0f); // ignored while dying
    EXPECT_EQ(e->getHp(), -1.0f);
    // The element leaves its parent during the next frames; this reference keeps it valid for
    // getParent() below.
    e->retain();
    frames(1);
    EXPECT_EQ(deaths, 1);
    // Further frames must not deliver the death again.
    frames(3);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(e->getParent(), nullptr); // removed the step after its death
    e->release();

    // Without auto-die the element lives on at -1.
    BaseElement* f = make(R"({"hp": 10})");
    f->setAutoDie(false);
    f->setHp(-3.0f);
    EXPECT_EQ(f->getHp(), -1.0f);
    EXPECT_FALSE(f->isDead());
}

TEST_F(StatsTest, MaxHitPointsBelowMinusOneAreIgnored)
{
    BaseElement* e = make(R"({"hp": 50})");
    e->setMaxHp(-2.0f);
    EXPECT_EQ(e->getMaxHp(), 50.0f);
    e->setMaxHp(20.0f);
    EXPECT_EQ(e->getHp(), 20.0f); // lowered with the maximum
    // Raising the maximum does not heal: 20 of 80 remain.
    e->setMaxHp(80.0f);
    EXPECT_EQ(e->getHp(), 20.0f);
    e->setMaxHp(-1.0f); // no contact damage
    EXPECT_EQ(e->getMaxHp(), -1.0f);
    EXPECT_EQ(e->getHp(), -1.0f);
    // Percentages from a maximum of -1 or 0 are 0.
    EXPECT_EQ(e->getHpPercent(), 0.0f);
    // Dividing by a maximum of 0 would give NaN, which never compares equal to the 0 expected
    // below.
    e->setMaxHp(0.0f);
    EXPECT_EQ(e->getHpPercent(), 0.0f);
}

TEST_F(StatsTest, HitPointRateAndBonusRescaleBothValues)
{
    BaseElement* e = make(R"({"hp": 50})");
    e->setHp(30.0f);
    // Going from rate 1 to 2 doubles both values, 30 to 60 and 50 to 100, so the percentage stays
    // 60.
    e->setHpRate(2.0f);
    EXPECT_EQ(e->getHp(), 60.0f);
    EXPECT_EQ(e->getMaxHp(), 100.0f);
    EXPECT_EQ(e->getHpPercent(), 60.0f);
    e->setHpAdd(5.0f); // (5 - 0) x rate 2
    EXPECT_EQ(e->getHp(), 70.0f);
    EXPECT_EQ(e->getMaxHp(), 110.0f);
    // Taking the bonus away subtracts it at the current rate: 110 + (0 - 5) x 2 = 100.
    e->setHpAdd(0.0f);
    EXPECT_EQ(e->getMaxHp(), 100.0f);
}

// Every rate setter keeps stat / rate, and an old rate of 0 stores only the
// rate (the stat is not divided by 0).
TEST_F(StatsTest, EveryRateSetterSurvivesARateOfZero)
{
    // std::function lets member function pointers and lambdas share a table; the element is passed
    // as the first argument.
    struct Case {
        const char* name;
        std::function<void(BaseElement*, float)> setStat;
        std::function<void(BaseElement*, float)> setRate;
        std::function<float(BaseElement*)> stat;
        std::function<float(BaseElement*)> rate;
    };
    const Case cases[] = {
        {"attack", &BaseElement::setAttack, &BaseElement::setAttackRate, &BaseElement::getAttack,
         &BaseElement::getAttackRate},
        {"defence", &BaseElement::setDefence, &BaseElement::setDefenceRate, &BaseElement::getDefence,
         &BaseElement::getDefenceRate},
        {"dodge", &BaseElement::setDodge, &BaseElement::setDodgeRate, &BaseElement::getDodge,
         &BaseElement::getDodgeRate},
        {"critical", &BaseElement::setCritical, &BaseElement::setCriticalRate, &BaseElement::getCritical,
         &BaseElement::getCriticalRate},
        {"healing", &BaseElement::setHealing, &BaseElement::setHealingRate, &BaseElement::getHealing,
         &BaseElement::getHealingRate},
        {"hp",
         [](BaseElement* e, float v) {
             // The maximum goes first, because setHp clamps to it.
             e->setMaxHp(v);
             e->setHp(v);
         },
         [](BaseElement* e, float r) { e->setHpRate(r); }, &BaseElement::getHp, &BaseElement::getHpRate},
    };
    for (const Case& c : cases) {
        BaseElement* e = make();
        c.setStat(e, 10.0f);
        c.setRate(e, 3.0f);
        // The new stat is stat / old rate x new rate, here 10 / 1 x 3.
        EXPECT_EQ(c.stat(e), 30.0f) << c.name;
        c.setRate(e, 0.0f);
        EXPECT_EQ(c.stat(e), 0.0f) << c.name;
        // The old rate is 0 and so is the stat, so rescaling would compute 0 / 0.
        c.setRate(e, 2.0f);
        EXPECT_EQ(c.stat(e), 0.0f) << c.name; // unchanged, not NaN
        EXPECT_EQ(c.rate(e), 2.0f) << c.name;
        c.setStat(e, 10.0f);
        // The stat of 10 was set under rate 2, so rate 4 gives 10 / 2 x 4 = 20.
        c.setRate(e, 4.0f);
        EXPECT_EQ(c.stat(e), 20.0f) << c.name;
    }
}

TEST_F(StatsTest, AttackBonusScalesWithTheRate)
{
    // The rate in the data applies to the attack in the data: 10 x 2 = 20.
    BaseElement* e = make(R"({"attack": 10, "attack_rate": 2})");
    EXPECT_EQ(e->getAttack(), 20.0f);
    EXPECT_EQ(e->getAttackRate(), 2.0f);
    e->setAttackAdd(5.0f);
    EXPECT_EQ(e->getAttack(), 30.0f);
    // A new bonus replaces the old one, and the difference is scaled: 30 + (1 - 5) x 2 = 22.
    e->setAttackAdd(1.0f);
    EXPECT_EQ(e->getAttack(), 22.0f);
}

TEST_F(StatsTest, StatsAndSmallValuesFromTheData)
{
    // The key for the defence is "denfence"; the 7 read back below depends on that spelling.
    BaseElement* e = make(R"({"c_name": "planes/p1", "class_type": "EnemyPlane", "i_name": "leader",
        "hp": 40, "denfence": 7, "dodge": 1000, "critical": 1000, "healing": 200, "ignore_defence": true,
        "v": 3, "attack": 4, "contact_group": 2, "contact_mask": 5, "standby_time": 0.5, "tag": 17,
        "score": 120, "prop_mask": 2, "target_find_strategy": 3, "collision_type": 4,
        "enable_contact_with_grp_event": true})");
    EXPECT_EQ(e->getCName(), "planes/p1");
    EXPECT_EQ(e->getClsType(), "EnemyPlane");
    EXPECT_EQ(e->getIName(), "leader");
    EXPECT_EQ(e->getHp(), 40.0f);
    EXPECT_EQ(e->getMaxHp(), 40.0f);
    EXPECT_EQ(e->getDefence(), 7.0f);
    EXPECT_EQ(e->getDodgePercent(), 8);
    EXPECT_EQ(e->getCriticalPercent(), 6);
    EXPECT_EQ(e->getHealing(), 200.0f);
    EXPECT_TRUE(e->isIgnoreDefence());
    EXPECT_EQ(e->getVelocity(), 3.0f);
    EXPECT_EQ(e->getAttack(), 4.0f);
    EXPECT_EQ(e->getContactGroup(), 2);
    EXPECT_EQ(e->getContactMask(), 5);
    EXPECT_EQ(e->getStandbyTime(), 0.5f);
    // A standby time above 0 in the data puts the element on standby at once.
    EXPECT_TRUE(e->isStandby());
    EXPECT_EQ(e->getTag(), 17);
    EXPECT_EQ(e->getScore(), 120);
    EXPECT_EQ(e->getPropMaskString(), "b");
    EXPECT_EQ(e->getTargetFindStrategy(), 3);
    EXPECT_EQ(e->getCollisionType(), 4);
    EXPECT_TRUE(e->isContactTracking());
    EXPECT_EQ(e->getDirection(), 90.0f); // the data's default direction

    // Defaults of an element without data.
    auto* bare = new BaseElement();
    EXPECT_EQ(bare->getHpRate(), 1.0f);
    EXPECT_EQ(bare->getContactGroup(), -1);
    EXPECT_EQ(bare->getContactMask(), -1);
    EXPECT_TRUE(bare->isContactEnable());
    EXPECT_TRUE(bare->isAutoDie());
    EXPECT_EQ(bare->getScore(), 0);
    EXPECT_EQ(bare->getPropMaskString(), "n");
    EXPECT_FALSE(bare->isDead());
    // This element never joined a scene, so the test gives up the reference it got from new.
    bare->release();
}

TEST_F(StatsTest, StandbyTimeAndPropertyMaskTexts)
{
    BaseElement* e = make();
    e->setStandbyTime(0.5f);
    EXPECT_EQ(e->getStandbyTime(), 0.5f);
    // The time is kept as whole frames at 60 a second: 0.1 becomes 6 frames and reads back as 6 /
    // 60, while 0.5 is exactly 30.
    e->setStandbyTime(0.1f);
    EXPECT_EQ(e->getStandbyTime(), 6.0f / 60.0f);
    e->setStandbyTime(0.0f);
    EXPECT_FALSE(e->isStandby());
    // The values 1, 2 and 4 have letters; the combination 3 does not yield "ab" but falls back to
    // "n", as 0 and 8 do.
    const std::pair<int, const char*> masks[] = {{0, "n"}, {1, "a"}, {2, "b"}, {3, "n"}, {4, "c"}, {8, "n"}};
    for (const auto& m : masks) {
        e->setPropMask(m.first);
        EXPECT_EQ(e->getPropMask(), m.first);
        EXPECT_EQ(e->getPropMaskString(), m.second) << m.first;
    }
}

} // namespace
