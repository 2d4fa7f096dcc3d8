/*
 * Turns condition texts into callable tests and checks what those tests answer while the element
 * changes. A text goes through ConditionStatement::parse and then createConditionStatementFunc;
 * the function that comes back is asked, the element's state is changed, and it is asked again,
 * which shows whether an answer was fixed at build time or is worked out at the call. Counting
 * random draws and calls of "Count" pins down how often a statement evaluates its parts. The
 * random source and the network-busy flag are shared by the whole process, so both are put back
 * after use.
 */
#include "Base/App/Random.h"
#include "Base/App/ThreadMgr.h"
#include "ElementScriptFixture.h"
#include "support/ElementFixture.h"

namespace {

class ConditionTest : public ElementTest {
protected:
    // The task queue is a process-wide singleton: made before the Ref count is taken.
    void SetUp() override
    {
        ThreadMgr::getInstance();
        ElementTest::SetUp();
    }
    void TearDown() override
    {
        // Done in TearDown so that the counting source is removed even when a failed assertion
        // ends a test early.
        Random::setSource(nullptr);
        ElementTest::TearDown();
    }
    // The parsed statement is a local that is gone on return, so the function handed back has to
    // hold what it needs by itself. A null "other" means that no element is given for "element."
    // paths.
    BaseElement::ConditionFunc build(BaseElement* e, const std::string& text, BaseElement* other = nullptr)
    {
        ConditionStatement statement;
        statement.parse(text);
        return e->createConditionStatementFunc(statement, other);
    }
};

// Both the next roll and the number of rolls drawn since it was last set to 0.
long s_roll = 0;
long countingRolls()
{
    return s_roll++;
}

} // namespace

// The base tests: answers decided when built stay; answers asked each call
// follow the element.
TEST_F(ConditionTest, BaseTestsFrozenAtBuildOrAskedEachCall)
{
    using Fn = std::function<void(TestElement*)>;
    struct Case {
        const char* text;
        Fn before; // state when the test is built
        bool first;
        Fn change;
        // Equal to "first" despite a change when the answer is frozen: isContactGroup(2) is built
        // in group 2 and stays true in group 3. isHurt() is asked anew: true at 50 of 100, false
        // at 100 of 100.
        bool then;
    } cases[] = {
        {"isDead()", nullptr, false, [](TestElement* e) { e->m_dead = 1; }, true},
        {"isClassType(EnemyPlane)", [](TestElement* e) { e->setClsType("EnemyPlane"); }, true,
         [](TestElement* e) { e->setClsType("BossPlane"); }, true},
        {"isClassType()", [](TestElement* e) { e->setClsType(""); }, false, nullptr, false},
        {"isCName(test/e)", [](TestElement* e) { e->m_cName = "test/e"; }, true,
         [](TestElement* e) { e->m_cName = "test/f"; }, true},
        {"isContactGroup(2)", [](TestElement* e) { e->setContactGroup(2); }, true,
         [](TestElement* e) { e->setContactGroup(3); }, true},
        {"notContactGroup(2)", nullptr, true, [](TestElement* e) { e->setContactGroup(2); }, true},
        {"isHurt()",
         [](TestElement* e) {
             e->setMaxHp(100);
             e->setHp(50);
         },
         true, [](TestElement* e) { e->setHp(100); }, false},
        // The low bound is excluded.
        {"isHpPercentIn(0, 50)",
         [](TestElement* e) {
             e->setMaxHp(100);
             // 50 of 100 is 50 percent and passes, so the high bound is included. At 0.5 of 100
             // the answer is false although 0.5 is above 0: the fraction is lost before the
             // comparison, and 0 fails the low bound.
             e->setHp(50);
         },
         true, [](TestElement* e) { e->setHp(0.5f); }, false},
        {"isHpPercentIn(50, 60)",
         [](TestElement* e) {
             // 180 of 300 is 60 percent, the included high bound; 183 is 61 and falls outside. In
             // the next row a maximum of 0 must still give a percent above -1 and at most 0.
             e->setMaxHp(300);
             e->setHp(180);
         },
         true, [](TestElement* e) { e->setHp(183); }, false},
        {"isHpPercentIn(-1, 0)", [](TestElement* e) { e->setMaxHp(0); }, true, nullptr, true},
        {"isVisible()", nullptr, true, [](TestElement* e) { e->setVisible(false); }, false},
        {"isExist()", nullptr, true, nullptr, true},
        {"notExist()", nullptr, false, nullptr, false},
        {"isPaused()", nullptr, false, [](TestElement* e) { e->pause(); }, true},
        {"isRestrained()", [](TestElement* e) { e->m_restrainResult = 3; }, true,
         [](TestElement* e) { e->m_restrainResult = 2; }, false},
        {"isNetworkBusy()", nullptr, false, [](TestElement*) { ThreadMgr::getInstance()->setNetworkBusy(true); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto* e = make<TestElement>();
        if (c.before) c.before(e);
        BaseElement::ConditionFunc test = build(e, c.text);
        ASSERT_TRUE(test);
        EXPECT_EQ(test(), c.first);
        if (c.change) c.change(e);
        EXPECT_EQ(test(), c.then);
        e->removeFromParentAndCleanup(true);
        // A test that outlives its element answers false.
        if (std::string(c.text).find("Dead") != std::string::npos) {
            frames(1);
            EXPECT_FALSE(test());
        }
    }
    // The last row leaves the flag set, and it belongs to the singleton, not to the element.
    ThreadMgr::getInstance()->setNetworkBusy(false);
}

// Rolls 0 to 99 in order take the place of chance, so the hit counts are exact: 30 of 100 for 30,
// 50 for 1 in 2. A second argument of 0, or no argument, gives no hit but still uses up a roll.
TEST_F(ConditionTest, RandHitDrawsEveryCall)
{
    Random::setSource(countingRolls);
    auto* e = make<TestElement>();
    struct Case {
        const char* text;
        int hits; // of 100 calls over rolls 0..99
    } cases[] = {{"isRandHit(30)", 30}, {"isRandHit(1, 2)", 50}, {"isRandHit(5, 0)", 0}, {"isRandHit()", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Reset before the build, so a roll drawn while building would show as 101 at the end.
        s_roll = 0;
        BaseElement::ConditionFunc test = build(e, c.text);
        int hits = 0;
        for (int i = 0; i < 100; ++i) hits += test() ? 1 : 0;
        EXPECT_EQ(hits, c.hits);
        EXPECT_EQ(s_roll, 100);
    }
}

// Negation, "&&" and "||" with short-circuit, unknown tests dropped, and the
// two kinds of path.
TEST_F(ConditionTest, StatementsCombineTheirTests)
{
    auto* e = make<TestElement>();
    struct Case {
        const char* text;
        bool answer;
        bool countAnswer;
        // With "Count" true, "isCount() && notCount() && isCount()" asks twice: the second test
        // fails and the third is skipped. With it false, "isCount() || isCount()" has to ask both.
        int calls; // calls of "Count" in one call of the statement
    } cases[] = {
        {"isCount() && notCount() && isCount()", false, true, 2},
        {"isCount() && isCount() && isCount()", true, true, 3},
        {"isCount() || isCount()", true, true, 1},
        {"isCount() || isCount()", false, false, 2},
        {"notCount() || isCount()", true, false, 1},
        {"isFoo() && isCount()", true, true, 1},
        {"isFoo() && isExist()", true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        e->countAnswer = c.countAnswer;
        BaseElement::ConditionFunc test = build(e, c.text);
        ASSERT_TRUE(test);
        e->countCalls = 0;
        EXPECT_EQ(test(), c.answer);
        EXPECT_EQ(e->countCalls, c.calls);
    }
    // When no known test is left there is no function at all, which differs from a function that
    // answers false.
    EXPECT_FALSE(build(e, "isFoo()"));
    EXPECT_FALSE(build(e, "isFoo() || notBar()"));
    EXPECT_FALSE(e->checkConditionStatement(ConditionStatement(), nullptr));

    // "element": the given element answers, each call; without one, nothing.
    auto* other = make<TestElement>();
    EXPECT_FALSE(build(e, "element.isDead()"));
    BaseElement::ConditionFunc asked = build(e, "element.isDead()", other);
    ASSERT_TRUE(asked);
    EXPECT_FALSE(asked());
    other->m_dead = 1;
    EXPECT_TRUE(asked());

    // A path resolved from this element each call; not found is false, so
    // its negation is true; the element itself never answers.
    BaseElement::ConditionFunc bossDead = build(e, "boss.isDead()");
    BaseElement::ConditionFunc bossNotDead = build(e, "boss.notDead()");
    EXPECT_FALSE(bossDead());
    EXPECT_TRUE(bossNotDead());
    // The child is added and named after both functions were built, so they can find it only by
    // resolving the path at the call.
    auto* boss = make<TestElement>("{}", e);
    boss->setIName("boss");
    EXPECT_FALSE(bossDead());
    boss->m_dead = 1;
    EXPECT_TRUE(bossDead());
    EXPECT_FALSE(bossNotDead());
    EXPECT_FALSE(build(e, "self.isExist()")());
    EXPECT_TRUE(e->checkConditionStatement(
        [] {
            ConditionStatement s;
            s.parse("boss.isExist()");
            return s;
        }(),
        nullptr));
}
