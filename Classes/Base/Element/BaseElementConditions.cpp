// Condition tests: the base test table, the builder of a statement's test and
// the two convenience checks. Tests hold their element through a weak handle:
// a test that outlives its element answers false.
#include "Base/Element/BaseElement.h"

#include "Base/App/Random.h"
#include "Base/App/ThreadMgr.h"
#include "Base/Element/ElementCommands.h"
#include "engine/platform/Log.h"

namespace {

using Params = std::vector<Param>;
using Named = std::vector<InitParam>;
using Test = BaseElement::ConditionFunc;
using Handle = engine::WeakRef<BaseElement>;

// A test asked each call: `ask` runs on the element while it lives.
template <typename Ask>
Test eachCall(BaseElement& self, Ask ask)
{
    // The closure holds just the weak handle, so a stored test does not keep its element alive.
    Handle handle(&self);
    return [handle, ask]() {
        BaseElement* e = handle.get();
        return e ? ask(*e) : false;
    };
}

// A test whose answer is decided now.
Test atBuild(bool answer)
{
    return [answer]() { return answer; };
}

Test dead(BaseElement& self, const Params&, const Named&)
{
    return eachCall(self, [](BaseElement& e) { return e.isDead(); });
}
// Decided when the test is built, so a later change is not seen. A missing parameter makes the
// answer false.
Test classType(BaseElement& self, const Params& p, const Named&)
{
    return atBuild(!p.empty() && self.getClsType() == p[0].strValue);
}
Test cName(BaseElement& self, const Params& p, const Named&)
{
    return atBuild(!p.empty() && self.getCName() == p[0].strValue);
}
Test contactGroup(BaseElement& self, const Params& p, const Named&)
{
    return atBuild(!p.empty() && self.getContactGroup() == p[0].intValue);
}
Test hurt(BaseElement& self, const Params&, const Named&)
{
    return eachCall(self, [](BaseElement& e) { return e.getHp() < e.getMaxHp(); });
}
// The lower bound is excluded and the upper one included, so 0 to 50 and 50 to 100 do not overlap:
// exactly 50 percent belongs to the first. The percentage is cut to a whole number, so 1 HP of 300
// counts as 0 and lies outside a range starting at 0.
Test hpPercentIn(BaseElement& self, const Params& p, const Named&)
{
    const int low = BaseElement::parseParam(p, 0, 0);
    const int high = BaseElement::parseParam(p, 1, 100);
    return eachCall(self, [low, high](BaseElement& e) {
        // A maximum of 0 or -1 gives 0 percent.
        const int percent = e.getMaxHp() > 0.0f ? static_cast<int>(e.getHp() * 100.0f / e.getMaxHp()) : 0;
        return low < percent && percent <= high;
    });
}
Test visible(BaseElement& self, const Params&, const Named&)
{
    return eachCall(self, [](BaseElement& e) { return e.isVisibleInWorld(); });
}
// Draws anew at each call. With chance 30 and range 100, a roll of 129 leaves 29 and hits, while
// 130 leaves 30 and misses.
Test randHit(BaseElement&, const Params& p, const Named&)
{
    const int chance = BaseElement::parseParam(p, 0, 0);
    const int range = BaseElement::parseParam(p, 1, 100);
    // A range of 0 never hits (instead of dividing by zero).
    return [chance, range]() {
        // The roll is drawn before the range is looked at, so a range of 0 still uses up one
        // random number.
        const long roll = Random::next();
        return range != 0 && roll % range < chance;
    };
}
// True by itself; it becomes a real question behind a path, where an element that cannot be
// reached answers false before this test is asked.
Test exist(BaseElement&, const Params&, const Named&)
{
    return atBuild(true);
}
Test paused(BaseElement& self, const Params&, const Named&)
{
    return eachCall(self, [](BaseElement& e) { return e.isPaused(); });
}
// Asks global state and no element, so the answer does not depend on the element being alive.
Test networkBusy(BaseElement&, const Params&, const Named&)
{
    return []() { return ThreadMgr::getInstance()->isNetworkBusy(); };
}
// 3: the attacker's restraint multiplier was above 1 in the last damaging contact.
Test restrained(BaseElement& self, const Params&, const Named&)
{
    return eachCall(self, [](BaseElement& e) { return e.getRestrainResult() == 3; });
}

// A path test: resolves the path from `self` each call and asks the element
// it reaches, which must not be `self`.
Test pathTest(BaseElement& self, const Condition& condition)
{
    Handle handle(&self);
    // Copied because the test may be called after the statement it was built from is gone.
    Condition copy = condition;
    return [handle, copy]() {
        BaseElement* start = handle.get();
        if (!start) return false;
        BaseElement* found = start;
        // Each part is looked up from the element the previous part reached; a missing step makes
        // the whole test false.
        for (const std::string& part : copy.pathParts) {
            found = found->findElementByIName(part);
            if (!found) return false;
        }
        // The test is built on the found element at every call, so even the tests decided at build
        // time, such as ClassType, reflect that element's state at the moment of asking.
        return found != start && found->checkCondition(copy.cmdName, copy.params);
    };
}

} // namespace

// Built on the first call and shared from then on. A new base test needs a function above and an
// entry here under its script name.
const ElementConditionTable& baseElementConditions()
{
    static const ElementConditionTable table{
        {"Dead", 0, dead},
        {"ClassType", 0, classType},
        {"CName", 0, cName},
        {"ContactGroup", 0, contactGroup},
        {"Hurt", 0, hurt},
        {"HpPercentIn", 0, hpPercentIn},
        {"Visible", 0, visible},
        {"RandHit", 0, randHit},
        {"Exist", 0, exist},
        {"Paused", 0, paused},
        {"NetworkBusy", 0, networkBusy},
        {"Restrained", 0, restrained},
    };
    return table;
}

// An unknown name is logged and gives an empty function. Callers must check for that before
// calling, since calling an empty std::function throws.
BaseElement::ConditionFunc BaseElement::createConditionFunc(const std::string& name, const std::vector<Param>& params)
{
    ConditionFunc test;
    if (!baseElementConditions().build(name, *this, params, std::vector<InitParam>(), test))
        engine::logError("element %s: unknown test %s; the condition is skipped",
                         m_cName.empty() ? m_classType.c_str() : m_cName.c_str(), name.c_str());
    return test;
}

// Builds the test and asks it once. An unknown test counts as false here, whereas a statement
// drops it.
bool BaseElement::checkCondition(const std::string& name, const std::vector<Param>& params)
{
    ConditionFunc test = createConditionFunc(name, params);
    return test ? test() : false;
}

// Builds one test per condition and joins them. A condition without a path is asked of this
// element, the path "element" means the element passed in, and other paths are walked from this
// one.
BaseElement::ConditionFunc BaseElement::createConditionStatementFunc(const ConditionStatement& statement,
                                                                     BaseElement* element)
{
    std::vector<ConditionFunc> tests;
    for (const Condition& condition : statement.conditions) {
        // Must run before the parameters are used or copied below, so that the tests hold the
        // evaluated values.
        for (const Param& p : condition.params)
            if (p.isDynamic()) const_cast<Param&>(p).evaluate(this); // fixed from now on
        ConditionFunc test;
        if (condition.instancePath.empty()) {
            test = createConditionFunc(condition.cmdName, condition.params);
        } else if (condition.instancePath == "element") {
            // One condition on the missing element empties the whole statement, even when its
            // other conditions could be tested.
            if (!element) return ConditionFunc();
            engine::WeakRef<BaseElement> asked(element);
            std::string name = condition.cmdName;
            std::vector<Param> params = condition.params;
            // The name is looked up when the test is asked, so an unknown test on the passed
            // element reads as false instead of being dropped from the statement.
            test = [asked, name, params]() {
                BaseElement* e = asked.get();
                return e ? e->checkCondition(name, params) : false;
            };
        } else {
            test = pathTest(*this, condition);
        }
        // A dropped condition leaves the decision to the rest: with one unknown test out of three,
        // the other two decide.
        if (!test) continue;
        // Negation turns round whatever the inner test answers, including the false of a destroyed
        // element or an unreachable path, which then reads as true.
        if (condition.negate) test = [inner = std::move(test)]() { return !inner(); };
        tests.push_back(std::move(test));
    }
    // An empty result tells the caller that there is nothing to test, which differs from a test
    // that answers false.
    if (tests.empty()) return ConditionFunc();
    if (tests.size() == 1) return tests.front();
    // Tests are asked in statement order and stop at the first false, so a RandHit behind a failed
    // test draws no random number.
    if (statement.conjunction)
        return [tests]() {
            for (const ConditionFunc& t : tests)
                if (!t()) return false;
            return true;
        };
    // The alternative form stops at the first true; later tests are then not asked.
    return [tests]() {
        for (const ConditionFunc& t : tests)
            if (t()) return true;
        return false;
    };
}

// For a single check. A statement that yields no test, for example one without conditions, counts
// as false.
bool BaseElement::checkConditionStatement(const ConditionStatement& statement, BaseElement* element)
{
    ConditionFunc test = createConditionStatementFunc(statement, element);
    return test ? test() : false;
}
