// The damage rule of one contact: defence, hurt rate, restrain rate, dodge
// and critical rolls, immunity, and healing by a negative attack.
#include "ContactFixture.h"

namespace {

// Fills an attacker record and a defender record, hands one element to the other directly through
// onContactWith, and reads the defender's HP and state afterwards. No contact pass runs here: both
// elements sit at (0, 0) and the shape pointers are null, so only the damage rule decides the
// outcome. The restrain-rate table and the random source are static state shared between tests;
// the tests that depend on them set them first, and the fixture resets both.
class ContactDamageTest : public ContactFixture {
protected:
    ProbeElement* attacker(float attack, int propMask = 0)
    {
        return add("attacker", 0, 0, [=](ElementData& d) {
            d.attack = attack;
            d.prop_mask = propMask;
        });
    }
    ProbeElement* defender(float hp, float defence, int propMask = 0)
    {
        return add("defender", 0, 0, [=](ElementData& d) {
            d.hp = hp;
            d.denfence = defence;
            d.prop_mask = propMask;
        });
    }
};

TEST_F(ContactDamageTest, DamageTableOfDefenceHurtRateAndRestrainRates)
{
    struct Case {
        const char* what;
        float attack, defence, hurtRate;
        int attackerMask, defenderMask;
        BaseElement::PropMaskRateMap table;
        bool ignoreDefence;
        float damage;
        // Expected restrain code: 1 at a rate of 1, 3 above it, 2 below it (a missing entry
        // included), and 0 when negative defence stops the hit.
        int restrain;
    };
    const Case cases[] = {
        {"100 against 100", 100, 100, 1, 0, 0, {}, false, 50, 1},
        {"restrained at 1.5", 100, 0, 1, 1, 2, {{0x0102, 1.5f}}, false, 150, 3},
        {"weakened at 0.5", 100, 0, 1, 1, 2, {{0x0102, 0.5f}}, false, 50, 2},
        {"no entry for 1 against 2", 100, 0, 1, 1, 2, {{0x0201, 1.5f}}, false, 0, 2},
        {"an entry of exactly 1", 100, 0, 1, 1, 2, {{0x0102, 1.0f}}, false, 100, 1},
        {"hurt rate 2", 100, 100, 2, 0, 0, {}, false, 100, 1},
        {"defence ignored", 100, 100, 1, 0, 0, {}, true, 100, 1},
        {"negative defence stops the hit", 100, -1, 1, 0, 0, {}, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The key holds the attacker's mask in the high byte and the defender's in the low one, so
        // 0x0102 applies to 1 against 2 and 0x0201 does not. Setting the table for every row also
        // clears the previous row's entries.
        BaseElement::setPropMaskAttackRateMap(c.table);
        ProbeElement* a = attacker(c.attack, c.attackerMask);
        a->setIgnoreDefence(c.ignoreDefence);
        ProbeElement* d = defender(1000, c.defence, c.defenderMask);
        d->setHurtRate(c.hurtRate);
        d->onContactWith(a, nullptr, nullptr);
        EXPECT_FLOAT_EQ(d->getHp(), 1000 - c.damage);
        EXPECT_EQ(d->getRestrainResult(), c.restrain);
        EXPECT_FLOAT_EQ(a->getHp(), a->getMaxHp()); // one side only
    }
    // A missing key reads 0 and is added to the table; masks 0/0 read 1.
    BaseElement::setPropMaskAttackRateMap({});
    // This read has to come before the count below, because the lookup itself creates the entry
    // being counted.
    EXPECT_EQ(BaseElement::getPropMaskAttackRate(1, 2), 0.0f);
    EXPECT_EQ(BaseElement::getPropMaskAttackRateMap().count(0x0102), 1u);
    EXPECT_EQ(BaseElement::getPropMaskAttackRate(0, 0), 1.0f);
    EXPECT_EQ(BaseElement::getPropMaskAttackRateMap().count(0), 0u);
}

TEST_F(ContactDamageTest, ImmuneDefendersLoseNothingButKeepTheirContactBookkeeping)
{
    for (int immunity = 0; immunity < 2; ++immunity) {
        SCOPED_TRACE(immunity == 0 ? "invincible" : "max HP -1");
        ProbeElement* a = attacker(100);
        ProbeElement* d = add("defender", 0, 0, [](ElementData& data) {
            data.hp = 100;
            data.enable_contact_with_cls_event = true; // tracking on
            data.class_type = "Plane";
        });
        if (immunity == 0)
            d->setInvincible(true);
        else
            d->setMaxHp(-1);
        // Read after the immunity is applied, so a change that setMaxHp makes to the HP is not
        // mistaken for damage.
        float before = d->getHp();
        int events = 0;
        d->setEventListener(
            "contact_with_cls_", [&](BaseElement*, const std::string&) { ++events; }, 1);
        d->onContactWith(a, nullptr, nullptr);
        EXPECT_EQ(d->getHp(), before);
        EXPECT_FALSE(d->isDead());
        EXPECT_EQ(d->getContactTarget(), a);
        EXPECT_TRUE(d->isInContacts(a));
        // Contacts themselves go to `touched`, not `calls`, so the begin callback is the single
        // entry expected.
        EXPECT_EQ(d->calls, std::vector<std::string>{"begin attacker"});
        EXPECT_EQ(events, 1); // the class of a plain element is empty
    }
}

TEST_F(ContactDamageTest, ANegativeAttackHealsUpToTheMaximum)
{
    ProbeElement* loot = attacker(-20);
    ProbeElement* plane = defender(100, 0);
    // 90 + 20 would be 110 and is capped at 100; from 50 the same loot gives 70. Both contacts
    // fall in one world frame, and each of them heals.
    plane->setHpRaw(90);
    plane->onContactWith(loot, nullptr, nullptr);
    EXPECT_FLOAT_EQ(plane->getHp(), 100);
    plane->setHpRaw(50);
    plane->onContactWith(loot, nullptr, nullptr);
    EXPECT_FLOAT_EQ(plane->getHp(), 70);
}

long g_rolls = 0;
long countingRoll()
{
    // 0, 37, 74, 11, ... : every remainder below 100 comes up.
    return (g_rolls++ * 37) % 100;
}

TEST_F(ContactDamageTest, DodgeHundredAvoidsEveryHitAndCriticalZeroNeverMultiplies)
{
    Random::setSource(countingRoll);
    ProbeElement* a = attacker(100);
    // Enough HP to outlast all the hits, and small enough for a float to hold every whole number
    // on the way down, which the exact comparisons need.
    ProbeElement* d = defender(1e6f, 0);

    d->setDodgePercent(100);
    g_rolls = 0;
    for (int i = 0; i < 100; ++i) d->onContactWith(a, nullptr, nullptr);
    EXPECT_EQ(d->getHp(), 1e6f);
    EXPECT_EQ(g_rolls, 100); // one roll per hit

    d->setDodgePercent(0);
    a->setCriticalPercent(0);
    a->setCriticalAttackRate(3);
    g_rolls = 0;
    for (int i = 0; i < 100; ++i) d->onContactWith(a, nullptr, nullptr);
    EXPECT_EQ(d->getHp(), 1e6f - 100 * 100);
    EXPECT_EQ(g_rolls, 0); // no chance, no roll

    // A critical chance of 30 multiplies exactly the rolls below 30.
    a->setCriticalPercent(30);
    g_rolls = 0;
    float before = d->getHp();
    for (int i = 0; i < 100; ++i) d->onContactWith(a, nullptr, nullptr);
    // The 30 rolls from 0 to 29 cost 300 each and the other 70 cost 100, so 16000 HP go in total.
    EXPECT_EQ(d->getHp(), before - (70 * 100 + 30 * 300));
}

TEST_F(ContactDamageTest, AKillingHitQueuesOneDeathAndLaterHitsChangeNothing)
{
    ProbeElement* a = attacker(100);
    ProbeElement* d = defender(40, 0);
    d->onContactWith(a, nullptr, nullptr);
    // 40 HP less 100 reads -1, not -60: the HP of a killed element is pinned to -1.
    EXPECT_EQ(d->getHp(), -1);
    EXPECT_TRUE(d->isDead());
    d->onContactWith(a, nullptr, nullptr);
    EXPECT_EQ(d->getHp(), -1);
}

TEST(ContactGroupNames, TableAndOutOfRange)
{
    // The index is the group number. Group 0 has an empty name, the same answer as a number
    // outside the table.
    const char* names[] = {"", "EnemyBullet", "EnemyPlane", "PlayerPlane", "Loot", "PlayerBullet", "Bomb", "WingMan"};
    for (int g = 0; g < 8; ++g) EXPECT_EQ(BaseElement::contactGroupToString(g), names[g]);
    EXPECT_EQ(BaseElement::contactGroupToString(-1), "");
    EXPECT_EQ(BaseElement::contactGroupToString(8), "");
}

} // namespace
