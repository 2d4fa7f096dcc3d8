// The world's contact pass over contact-group records: which records meet,
// the per-pair filters, the order of the reactions, dying and removed
// members, and the grid broad phase against the plain every-pair pass.
#include "ContactFixture.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

// Builds overlapping elements, joins them to contact-group records, runs the pass over those
// records and compares the logged reactions with an exact list. Each member's callback writes
// "self>other" into a shared log once its own reaction is done, while the pass hooks collect the
// names of dropped and dead members. The arena and hooks are set before any pass, and the frame is
// set before each one. The layout tests build one random battle twice from the same seed, so the
// grid pass and the every-pair pass can be compared entry by entry.
class ContactPassTest : public ContactFixture {
protected:
    void SetUp() override
    {
        ContactFixture::SetUp();
        pass.configureArena(engine::Rect(0, 0, 480, 800));
        ContactPass::Hooks hooks;
        // Names are stored rather than pointers, since a dropped member may be destroyed as soon
        // as its record lets go of it.
        hooks.memberDropped = [this](BaseElement* e) { dropped.push_back(e->getIName()); };
        hooks.memberDied = [this](BaseElement* e) { died.push_back(e->getIName()); };
        pass.setHooks(hooks);
    }
    void TearDown() override
    {
        // The records hold references to their members, so they must let go before the base
        // teardown checks that every Ref is gone.
        groups.releaseAll();
        ContactFixture::TearDown();
    }

    // A grouped element of the world: joins its record, logs its contacts.
    ProbeElement* member(const std::string& name, float x, float y, int group, int mask, float r,
                         const std::function<void(ElementData&)>& more = nullptr)
    {
        ProbeElement* e = add(name, x, y, circleData(group, mask, r, more));
        // Runs after the element's base reaction, so damage from that contact is already applied
        // when the line is logged. A test that installs its own callback replaces this one and
        // must log for itself.
        e->afterContact = [this](ProbeElement* self, BaseElement* other) {
            log.push_back(self->getIName() + ">" + other->getIName());
        };
        // Joining comes last because group and mask come from the filled record. The order of the
        // calls matters too: the expected logs follow it.
        groups.join(e);
        return e;
    }
    void runPass(int frame = 1)
    {
        setFrame(frame);
        pass.run(groups.records());
    }

    ContactPass pass;
    ContactGroups groups;
    std::vector<std::string> log, dropped, died;
};

// Group g is bit g - 1 of a mask, so group 5 with kBit2 and group 2 with kBit5 accept each other.
constexpr int kBit1 = 1 << 0, kBit2 = 1 << 1, kBit3 = 1 << 2, kBit5 = 1 << 4;

TEST_F(ContactPassTest, RecordsMeetOnlyWhenBothMasksAcceptTheOtherGroup)
{
    struct Case {
        int groupA;
        unsigned maskA;
        int groupB;
        unsigned maskB;
        bool meet;
    };
    // Groups 33 and 0 meet nothing even with every mask bit set, as only 1 to 32 have a bit. Group
    // 32 uses the top one, 1u << 31.
    const Case cases[] = {
        {5, kBit2, 2, kBit5, true},  {5, kBit2, 2, kBit3, false}, {5, kBit3, 2, kBit5, false},
        {2, kBit2, 2, kBit2, false}, // one group never meets itself
        {33, ~0u, 2, ~0u, false},    {0, ~0u, 1, ~0u, false},     {32, kBit1, 1, 1u << 31, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.groupA << "/" << c.maskA << " " << c.groupB << "/" << c.maskB);
        // The member lists can be null here: groups and masks alone decide.
        EXPECT_EQ(ContactPass::recordsMeet({c.groupA, c.maskA, nullptr}, {c.groupB, c.maskB, nullptr}), c.meet);
    }

    // Overlapping, yet the enemy's mask lacks the bullet's group.
    member("bullet", 100, 100, 5, kBit2, 10);
    // Same group as the enemy but another mask, which gives it a record of its own.
    member("deaf", 100, 100, 2, kBit3, 10);
    member("enemy", 100, 100, 2, kBit5, 10);
    ASSERT_EQ(groups.records().size(), 3u); // two records of group 2
    runPass();
    EXPECT_EQ(log, (std::vector<std::string>{"bullet>enemy", "enemy>bullet"}));
}

TEST_F(ContactPassTest, TouchingShapesCountAndAGapDoesNot)
{
    member("a", 100, 100, 5, kBit2, 10);
    member("touching", 125, 100, 2, kBit5, 15); // distance 25 = 10 + 15
    // 25.01 apart against radii that add up to 25, so a gap of 0.01 already separates them.
    member("apart", 100, 125.01f, 2, kBit5, 15);
    runPass();
    EXPECT_EQ(log, (std::vector<std::string>{"a>touching", "touching>a"}));
}

TEST_F(ContactPassTest, CollisionTypesMeetOnlyTheTargetOrNeverTheOwner)
{
    ProbeElement* owner = member("owner", 100, 100, 2, kBit5, 10);
    ProbeElement* target = member("target", 100, 100, 2, kBit5, 10);
    member("other", 100, 100, 2, kBit5, 10);
    // Type 1 touches its target alone; type 2, used by the shot below, touches anything but its
    // owner. That leaves three pairs, hence six reactions.
    ProbeElement* seeker = member("seeker", 100, 100, 5, kBit2, 5, [](ElementData& d) { d.collision_type = 1; });
    seeker->setTarget(target);
    ProbeElement* shot = member("shot", 100, 100, 5, kBit2, 5, [](ElementData& d) { d.collision_type = 2; });
    shot->setOwner(owner);
    runPass();
    // Sorted because this test is about which pairs meet, not about their order.
    std::sort(log.begin(), log.end());
    EXPECT_EQ(log, (std::vector<std::string>{"other>shot", "seeker>target", "shot>other", "shot>target",
                                             "target>seeker", "target>shot"}));
}

TEST_F(ContactPassTest, ABulletThatDiesOnItsFirstHitHitsOneMemberALaserHitsThemAll)
{
    auto bullet = [](float hp) {
        return [hp](ElementData& d) {
            d.hp = hp;
            d.attack = 10;
        };
    };
    auto enemy = [](ElementData& d) {
        d.hp = 1000;
        d.attack = 10;
        d.score = 7;
    };
    // 5 HP against an attack of 10 dies on e1 and never reaches e2. Floats near 1e9 are 64 apart,
    // so the laser's loss of 10 rounds away and it goes on to e4.
    member("bullet", 100, 100, 5, kBit2, 5, bullet(5));
    member("laser", 300, 100, 5, kBit2, 5, bullet(1e9f));
    member("e1", 100, 100, 2, kBit5, 10, enemy);
    member("e2", 100, 100, 2, kBit5, 10, enemy);
    member("e3", 300, 100, 2, kBit5, 10, enemy);
    member("e4", 300, 100, 2, kBit5, 10, enemy);
    runPass();
    // s's reaction first, then p's; a dead s tries no further members.
    EXPECT_EQ(log,
              (std::vector<std::string>{"bullet>e1", "e1>bullet", "laser>e3", "e3>laser", "laser>e4", "e4>laser"}));
    EXPECT_EQ(died, std::vector<std::string>{"bullet"});
}

TEST_F(ContactPassTest, ParentlessMembersOfTheOuterRecordAreDroppedAndReleased)
{
    ProbeElement* gone = member("gone", 100, 100, 5, kBit2, 5);
    member("stays", 100, 100, 5, kBit2, 5);
    member("enemy", 100, 100, 2, kBit5, 10);
    gone->RemoveSelf();
    drainPool();
    ASSERT_EQ(gone->getReferenceCount(), 1u); // the record's reference
    // The pass releases the last reference, so a weak reference is needed to look at the element
    // afterwards.
    engine::WeakRef<BaseElement> watch(gone);
    runPass();
    EXPECT_EQ(dropped, std::vector<std::string>{"gone"});
    EXPECT_EQ(watch.get(), nullptr);
    // The bullets joined first, so theirs is record 0; only "stays" is left in it.
    EXPECT_EQ(groups.records()[0].members->size(), 1u);
    EXPECT_EQ(log, (std::vector<std::string>{"stays>enemy", "enemy>stays"}));

    // Dead, paused and contact-disabled members are passed over.
    log.clear();
    ProbeElement* dead = member("dead", 100, 100, 2, kBit5, 10);
    dead->dieAsync();
    ProbeElement* paused = member("paused", 100, 100, 2, kBit5, 10);
    paused->pause();
    ProbeElement* off = member("off", 100, 100, 2, kBit5, 10);
    off->setContactEnable(false);
    runPass(3);
    EXPECT_EQ(log, (std::vector<std::string>{"stays>enemy", "enemy>stays"}));
}

TEST_F(ContactPassTest, APartnerRemovedOrKilledByAReactionIsSafe)
{
    // Radius 50 covers all three enemies. Their mask 1 << 5 is the bit of group 6, the bomb's.
    ProbeElement* bomb = member("bomb", 100, 100, 6, kBit2, 50);
    ProbeElement* e1 = member("e1", 100, 100, 2, 1 << 5, 10);
    ProbeElement* e2 = member("e2", 110, 100, 2, 1 << 5, 10);
    ProbeElement* e3 = member("e3", 120, 100, 2, 1 << 5, 10);
    // The bomb's reaction removes its first partner from the world and kills the second.
    bomb->afterContact = [&](ProbeElement*, BaseElement* other) {
        log.push_back("bomb>" + other->getIName());
        if (other == e1) e1->RemoveSelf();
        if (other == e2) e2->die();
        if (other == e3) bomb->RemoveSelf();
    };
    runPass();
    // e1 lost its parent: it does not react; e2 reacts though dead and is
    // reported; the bomb removed itself after e3, which still reacts.
    EXPECT_EQ(log, (std::vector<std::string>{"bomb>e1", "bomb>e2", "e2>bomb", "bomb>e3", "e3>bomb"}));
    EXPECT_EQ(died, std::vector<std::string>{"e2"});
    // The bomb's record is the outer one, so its missing parent is noticed here. e1 has no parent
    // either, but as an inner member it is passed over without being reported.
    runPass(3);
    EXPECT_EQ(dropped, std::vector<std::string>{"bomb"});
}

// Elements of a random battle: player bullets against enemies, enemy bullets
// against the player, with mixed shapes, bullets that die on their first
// hit, collision types, and members that are dead, parentless or outside.
struct LayoutShape {
    // 300 bullets against 40 enemies make 12000 candidate pairs, before the player's own contacts
    // are counted.
    int playerBullets = 300;
    int enemies = 40;
    int enemyBullets = 120;
};

class ContactPassLayouts : public ContactPassTest {
protected:
    void build(unsigned seed, const LayoutShape& shape)
    {
        // Everything below draws from this one sequence, so a seed gives the same battle on each
        // call. Adding or moving a draw changes every element after it.
        srand48(seed);
        auto coord = [](float lo, float hi) { return lo + static_cast<float>(drand48()) * (hi - lo); };
        auto shaped = [&](bool circle, float r, float hp, float attack, int type) {
            // Captures by value, because the filler runs after `shaped` has returned. It is
            // applied last in circleData, so its type and radius replace those passed to member.
            return [=](ElementData& d) {
                d.collision_shape.type = circle ? 1 : 0;
                d.collision_shape.r = r;
                d.collision_rect_width = circle ? -1.0f : 2 * r;
                d.collision_rect_height = circle ? -1.0f : r;
                d.hp = hp;
                d.attack = attack;
                d.collision_type = type;
            };
        };
        ProbeElement* player = member("player", 240, 150, 3, kBit1 | kBit2, 20, shaped(true, 20, 1e9f, 5, 0));
        std::vector<ProbeElement*> enemies;
        for (int i = 0; i < shape.enemies; ++i) {
            bool circle = lrand48() % 2 == 0;
            float r = coord(10, 40);
            // A few of a second record of the group (another mask).
            unsigned mask = (i % 7 == 3) ? (kBit5) : (kBit3 | kBit5);
            // Positions reach 40 units past the arena on every side, to exercise members outside
            // the grid's area.
            enemies.push_back(member("e" + std::to_string(i), coord(-40, 520), coord(-40, 840), 2, mask, r,
                                     shaped(circle, r, 1e9f, 10, 0)));
        }
        for (int i = 0; i < shape.playerBullets; ++i) {
            // One bullet in six gets a collision type, split evenly between 1 and 2; the rest stay
            // 0.
            int type = static_cast<int>(lrand48() % 6 == 0 ? 1 + lrand48() % 2 : 0);
            bool circle = lrand48() % 3 != 0;
            float hp = lrand48() % 4 == 0 ? 1e9f : 1.0f; // lasers survive their hits
            ProbeElement* b = member("b" + std::to_string(i), coord(-20, 500), coord(-20, 820), 5, kBit2, coord(2, 12),
                                     shaped(circle, coord(2, 12), hp, 10, type));
            // Without enemies the modulo would divide by zero, hence the check for an empty list.
            if (type == 1 && !enemies.empty()) b->setTarget(enemies[lrand48() % enemies.size()]);
            if (type == 2 && !enemies.empty()) b->setOwner(enemies[lrand48() % enemies.size()]);
            if (lrand48() % 50 == 0) b->dieAsync();
            // About one bullet in fifty loses its parent. Its record still holds it, so it stays
            // in the list until a pass drops it.
            if (lrand48() % 50 == 0) b->RemoveSelf();
        }
        for (int i = 0; i < shape.enemyBullets; ++i) {
            float r = coord(2, 10);
            // Crowded around the player so many of them touch it.
            member("x" + std::to_string(i), 240 + coord(-60, 60), 150 + coord(-60, 60), 1, kBit3, r,
                   shaped(lrand48() % 2 == 0, r, 1.0f, 3, 0));
        }
        (void)player;
        drainPool();
    }
    void clearLayout()
    {
        // Records, then the world's children, then the pool: with all three holders emptied,
        // nothing of this battle is left over for the next build.
        groups.releaseAll();
        m_world->removeAllChildrenWithCleanup(true);
        drainPool();
        log.clear();
        died.clear();
        dropped.clear();
    }
    std::vector<std::string> outcome(bool useGrid, unsigned seed, const LayoutShape& shape)
    {
        build(seed, shape);
        // Three passes, at frames 1, 3 and 5, so the later ones run over what earlier deaths and
        // drops left behind.
        for (int frame = 1; frame <= 5; frame += 2) {
            setFrame(frame);
            if (useGrid)
                pass.run(groups.records());
            else
                pass.runAllPairs(groups.records());
        }
        std::vector<std::string> result = log;
        // The markers keep the three lists apart in one vector, so a name missing from one list
        // cannot be made up for by the next.
        result.push_back("died:");
        result.insert(result.end(), died.begin(), died.end());
        result.push_back("dropped:");
        result.insert(result.end(), dropped.begin(), dropped.end());
        clearLayout();
        return result;
    }
};

TEST_F(ContactPassLayouts, TheGridFindsExactlyThePairsOfTheEveryPairPassInTheSameOrder)
{
    size_t contacts = 0;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        std::vector<std::string> plain = outcome(false, seed, LayoutShape());
        std::vector<std::string> grid = outcome(true, seed, LayoutShape());
        ASSERT_EQ(grid, plain);
        // Counts every entry of an outcome: reactions, deaths, drops and the two markers.
        contacts += plain.size();
    }
    EXPECT_GT(contacts, 500u); // the layouts do touch
}

TEST_F(ContactPassLayouts, SteadyPassesDoNotGrowTheBroadPhase)
{
    build(99, LayoutShape());
    // The first pass may allocate its storage; the growth count is taken after it, and the 19
    // passes that follow must leave it unchanged.
    pass.run(groups.records());
    int growths = pass.storageGrowths();
    for (int frame = 3; frame < 40; frame += 2) {
        setFrame(frame);
        pass.run(groups.records());
    }
    EXPECT_EQ(pass.storageGrowths(), growths);
    clearLayout();
}

} // namespace
