// Plane stats over the fixture tables: the six stats, the score bonus and the
// rating in single precision, the wingman and source-stone queries, skill
// power, the skill parameter formulas and the passive effects.

#include <cmath>

#include "PlanesTestSupport.h"

namespace {

using planetest::PlaneModelFixture;

class PlaneStatsTest : public PlaneModelFixture {
protected:
    // alpha at level 3, star s2 (growth 110), break 0 (every passive locked),
    // refine points 2/4/1, a gun at level 2 and a hull at level 1, active
    // skill level 1, wingman w_a in the upper slot.
    void SetUp() override
    {
        PlaneModelFixture::SetUp();
        lua("wingman_values = { getHp = { w_a = 100 }, getDefence = { w_a = 10 }, getDodge = { w_a = 2 },"
            " getHealing = { w_a = 3 }, getScore = { w_a = 1.5 }, getTotalForce = { w_a = 7.9, w_frac = 0.9 },"
            " getAttackSourceAdd = 1.25, getDefSourceAdd = 1.5, getHpSourceAdd = 2.0 }");
        setPlane("name: 'alpha' level: 3 star: 's2' refineAttack: 2 refineDefense: 4 refineBlood: 1 "
                 "equips { index: 0 name: 'eq_gun09' level: 2 } equips { index: 1 name: 'eq_hull09' level: 1 } "
                 "equips { index: 2 name: 'eq_none00' level: 0 } equips { index: 3 name: 'eq_none00' level: 0 } "
                 "equips { index: 4 name: 'eq_none00' level: 0 } equips { index: 5 name: 'eq_none00' level: 0 } " +
                 fourSkills(1) + "wingmans { index: 0 name: 'w_a' }");
        setCount("alpha", 1);
        planes_model.init();
        alpha = plane("alpha");
        ASSERT_NE(nullptr, alpha);
    }
    PlaneModel* alpha = nullptr;
};

TEST_F(PlaneStatsTest, SixStatsAndTheScoreBonusInSinglePrecision)
{
    const float factor = 110.0f / 100.0f;
    const float attack = ((3.0f * 10.0f + 100.0f) + 14.0f + 2.0f * 3.0f) * factor * 1.25f;
    const float defenceBase = ((3.0f * 5.0f + 50.0f) + 6.0f + 4.0f * 1.5f) * factor;
    const float hpBase = ((3.0f * 100.0f + 1000.0f) + 60.0f + 1.0f * 20.0f) * factor;
    EXPECT_EQ(110, alpha->getGrowRate());
    EXPECT_FLOAT_EQ(attack, alpha->getAttack(true));
    EXPECT_EQ(alpha->getAttack(true), alpha->getAttack(false));
    EXPECT_EQ((defenceBase + 10.0f) * 1.5f, alpha->getDefence(true));
    EXPECT_EQ(defenceBase * 1.5f, alpha->getDefence(false)); // no wingman, still the multiplier
    EXPECT_EQ((hpBase + 100.0f) * 2.0f, alpha->getHp(true));
    EXPECT_EQ((3.0f * 0.5f + 5.0f) + 1.0f, alpha->getCritical(true)); // no growth rate, no wingman
    EXPECT_EQ(((3.0f * 0.25f + 4.0f) + 1.0f) + 2.0f, alpha->getDodge(true));
    EXPECT_EQ(((3.0f * 1.0f + 10.0f) + 2.5f) + 3.0f, alpha->getHealing(true));
    EXPECT_EQ(((3.0f * 0.5f + 10.0f) + 2.0f) + 1.5f, alpha->getScoreAddRate(true));
    EXPECT_EQ((3.0f * 0.5f + 10.0f) + 2.0f, alpha->getScoreAddRate(false));

    // The members truncate the stats with wingmen.
    EXPECT_EQ(static_cast<int>(attack), alpha->attack.get());
    EXPECT_EQ(static_cast<int>((hpBase + 100.0f) * 2.0f), alpha->hp.get());
    EXPECT_EQ(7, alpha->critical.get());
    EXPECT_EQ("110%", alpha->grow_rate.get());
    EXPECT_EQ("115.00%", alpha->score_add_rate.get());
}

TEST_F(PlaneStatsTest, TotalForceAddsTheTwoTruncatedParts)
{
    const float s = alpha->getAttack(false) / 2.0f + alpha->getDefence(false) / 0.5f + alpha->getHp(false) / 10.0f +
                    alpha->getCritical(false) / 0.25f + alpha->getDodge(false) / 0.5f + alpha->getHealing(false) / 2.0f;
    const float t = s + 1.0f * 0.5f * (110.0f / 100.0f);
    EXPECT_EQ(static_cast<int>(t * 5.0f) + 7, alpha->getTotalForce());
    EXPECT_EQ(alpha->getTotalForce(), alpha->total_force.get());

    // T x 5.0 = 99.9 and a wingman force of 0.9 give 99, not 100.
    setPlane("name: 'golden' wingmans { index: 0 name: 'w_frac' }");
    lua("wingman_values.getAttackSourceAdd = 1; wingman_values.getDefSourceAdd = 1; wingman_values.getHpSourceAdd = 1");
    PlaneModel* golden = plane("golden");
    EXPECT_EQ(19.98f, golden->getAttack(false));
    EXPECT_EQ(99, golden->getTotalForce());

    // A rating divisor of 0 adds 0 and is logged.
    PlaneModel* omega = plane("omega");
    EXPECT_EQ(0, omega->getTotalForce());
    EXPECT_EQ(1, logCount("PlaneModel: \"attack_fight\" of plane \"omega\" is 0, its stat adds 0 to the rating"));
    EXPECT_EQ(1, logCount("PlaneModel: \"def_fight\" of plane \"omega\" is 0, its stat adds 0 to the rating"));
}

TEST_F(PlaneStatsTest, SourceQueriesGetBothSlotNamesWingmanQueriesOnlyFilledSlots)
{
    clearCalls();
    alpha->getHp(true);
    EXPECT_EQ("getHp:w_a;getHpSourceAdd:a,w_a,", calls());
    clearCalls();
    alpha->getHp(false); // the wingman term is computed and multiplied by 0
    EXPECT_EQ("getHp:w_a;getHpSourceAdd:a,w_a,", calls());
    clearCalls();
    alpha->getAttack(true);
    EXPECT_EQ("getAttackSourceAdd:a,w_a,", calls());
    clearCalls();
    alpha->getCritical(true);
    EXPECT_EQ("", calls());
    clearCalls();
    alpha->getWingmanTotalForce();
    EXPECT_EQ("getAttackSourceAdd:a,w_a,;getDefSourceAdd:a,w_a,;getHpSourceAdd:a,w_a,;getTotalForce:w_a,1.25,1.5,2",
              calls());

    EXPECT_EQ("up/w_a", alpha->getWingmanCName(0));
    EXPECT_EQ("", alpha->getWingmanCName(1));
    cache->getPlane("alpha").wingmans[1] = std::string("w_b");
    EXPECT_EQ("down/w_b", alpha->getWingmanCName(1));
    EXPECT_EQ("w_b", alpha->wingman2name.get());
    EXPECT_TRUE(alpha->isWingman2Exist.get());
    EXPECT_EQ("", alpha->getWingman(2));
}

TEST_F(PlaneStatsTest, SkillPowerIsCappedAndWeaponsScaleTheAttack)
{
    EXPECT_EQ(300.0f, alpha->getSkillPowerMax());
    struct Case {
        float current;
        int type;
        float amount;
        float rate;
        float want;
    };
    const Case cases[] = {
        {100.0f, 1, 2.0f, 1.5f, 100.0f + (2.0f * 5.0f * 2.0f) * 1.5f},
        {290.0f, 1, 2.0f, 1.0f, 300.0f}, // capped
        {0.0f, 2, 0.25f, 1.0f, 0.25f * 300.0f * 0.8f * 1.0f},
        {10.0f, 3, 1.0f / 60.0f, 2.0f, 10.0f + ((1.0f / 60.0f) * 3.0f * 1.5f) * 2.0f},
        {50.0f, 7, 9.0f, 1.0f, 50.0f},
        {350.0f, 7, 0.0f, 1.0f, 300.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(c.want, alpha->getSkillPowerRecover(c.current, c.type, c.amount, c.rate));
    }
    // The content pack's weapons: x x coefficient / (crash x seconds).
    EXPECT_EQ(10.0f * 1.4f / (0.5f * 0.1f), alpha->getWeaponAttack(10.0f, "bullets/player_laser"));
    EXPECT_EQ(0.0f, alpha->getWeaponAttack(10.0f, "no_such_weapon"));
}

TEST_F(PlaneStatsTest, SkillParameterFormulas)
{
    // Skill levels: active 1, passive slots 4, 5, 6.
    setPlane("name: 'alpha' level: 3 star: 's2' refineAttack: 2 refineDefense: 4 refineBlood: 1 " + sixEquips() +
             fourSkills(1, 4, 5, 6) + "wingmans { index: 0 name: 'w_a' }");
    const float attack = alpha->getAttack(true);
    const float hp = alpha->getHp(true);
    const float healing = alpha->getHealing(true);
    const float boost = powf(healing, 0.82f) * 0.02f / 100.0f + 1.0f;
    struct Case {
        const char* skill;
        int n;
        float want;
    };
    const Case cases[] = {
        {"alpha_a1", 1, 1.5f + 1.0f * 0.5f},                         // formula 1, the active level
        {"alpha_p2", 1, (2.0f + 5.0f * 1.0f) + 0.5f * attack},       // formula 2, passive slot 2
        {"alpha_p2", 2, (1.0f + 5.0f * 0.5f) * (0.01f * hp + 1.0f)}, // formula 3
        {"alpha_p2", 3, 4.0f * boost},                               // formula 4
        {"alpha_p3", 1, 1.0f + boost},                               // formula 5
        {"alpha_p3", 2, 7.0f + 6.0f},                                // formula 1
        {"alpha_p3", 3, 2.0f + 6.0f},                                // any other formula
        {"alpha_p3", 4, 0.0f},                                       // no column set
        {"no_such_skill", 1, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.skill) + " " + std::to_string(c.n));
        EXPECT_EQ(c.want, planes_model.getSkillParam(c.skill, c.n));
    }
}

TEST_F(PlaneStatsTest, PassiveEffectsApplyWhenUnlockedAndStopAtTheirOwnStat)
{
    const float lockedAttack = alpha->getAttack(true);
    const float lockedHealing = alpha->getHealing(true);
    // Break 7 unlocks all three passives (grades 1, 3, 7); its break row is
    // missing, so the growth rate stays 110.
    cache->getPlane("alpha").break_ = 7;
    EXPECT_EQ(110, alpha->getGrowRate());
    // alpha_p1 raises attack by 5 + level 0 before the source multiplier.
    EXPECT_EQ((lockedAttack / 1.25f + 5.0f) * 1.25f, alpha->getAttack(true));
    // alpha_p3 raises healing with formula 5, which reads healing: the inner
    // read goes without passive effects.
    const float inner = lockedHealing;
    const float effect = 1.0f + (powf(inner, 0.82f) * 0.02f / 100.0f + 1.0f);
    EXPECT_EQ(((lockedHealing - 3.0f) + effect) + 3.0f, alpha->getHealing(true));
    EXPECT_LE(1, logCount("PlaneModel: a passive skill of plane \"alpha\" reads the stat it changes (effect 6)"));
    // Unowned planes have every passive locked.
    setCount("alpha", 0);
    EXPECT_EQ(lockedHealing, alpha->getHealing(true));
}

TEST_F(PlaneStatsTest, ChangedStatsAfterAnUpgrade)
{
    alpha->savePropData();
    EXPECT_TRUE(alpha->getChangedPropData().empty());
    EXPECT_EQ(static_cast<int>(alpha->getAttack(true)), alpha->attack_before_break.get());
    EXPECT_EQ("110%", alpha->grow_rate_before_break.get());

    cache->getPlane("alpha").equip(0)->level = 3; // gun: attack +2, score +0.5
    const std::vector<std::string> changed = alpha->getChangedPropData();
    ASSERT_EQ(2u, changed.size());
    EXPECT_EQ("火力+2", changed[0]); // int(2 x 1.1 x 1.25)
    EXPECT_EQ("分数加成+0.50%", changed[1]);
}

} // namespace
