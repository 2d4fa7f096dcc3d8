// The base command tables walked row by row: the action class each command
// builds, its bound arguments and defaults, nothing built with too few
// arguments, and the fall-back from the element's commands to the engine's.
#include <cxxabi.h>

#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <typeinfo>

#include "Base/Element/Actions/AnimationActions.h"
#include "Base/Element/Actions/CallActions.h"
#include "Base/Element/Actions/ElementWaitActions.h"
#include "Base/Element/Actions/PropActions.h"
#include "Base/Element/Actions/SequenceActions.h"
#include "Base/Element/Actions/StatEventActions.h"
#include "Base/Element/Actions/TextActions.h"
#include "Base/Element/ElementCommands.h"
#include "ElementScriptFixture.h"
#include "engine/actions/ActionEase.h"
#include "engine/ui/Layout.h"

using namespace engine;

namespace {

// Names the dynamic type of the action, not its static Action type, because typeid looks through
// the pointer to a polymorphic object. The demangled text carries the namespace and template
// arguments, so expected names must be written in full: "engine::Show", "CCPropBy<float>", but
// plain "CascadeFadeOut" for a class outside any namespace.
std::string className(const Action* a)
{
    // typeid on a dereferenced null pointer throws std::bad_typeid, so null is answered first;
    // failure messages can then print the result of a build that gave nothing.
    if (!a) return "(none)";
    int status = 0;
    // The demangler returns a buffer obtained with malloc, which must go back through std::free
    // rather than delete; the custom deleter does that on both return paths.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(*a).name(), nullptr, nullptr, &status),
                                                std::free);
    // A status of 0 means the name was demangled. Otherwise the raw mangled name is returned,
    // since the buffer is null then and cannot be turned into a string.
    return status == 0 ? name.get() : typeid(*a).name();
}

// Reads the duration through a checked cast. Null and actions that are not FiniteTimeAction give
// -1, so a table row with duration(-1) accepts an action without a duration as well as one that
// reports -1 itself.
float durationOf(Action* a)
{
    auto* f = dynamic_cast<FiniteTimeAction*>(a);
    return f ? f->getDuration() : -1.0f;
}

} // namespace

// Gives the test element a small widget tree, root with btn below it, so that scripts can address
// widgets by name ("btn.fadeOut(1)") as well as the element itself ("fadeOut()"). GoogleTest makes
// a new fixture object for each test, so the tree and the list of kept calls never carry over from
// one test to the next.
class CommandTableTest : public ElementScriptTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first: the element that receives the layout below belongs to the
        // base fixture.
        ElementScriptTest::SetUp();
        layout = ui::Layout::create();
        // The names are part of the test: scripts use them as the prefix before the dot, and the
        // table walk compares the name of the targeted node with that prefix.
        layout->setName("root");
        auto* btn = ui::Widget::create();
        btn->setName("btn");
        layout->addChild(btn);
        // Only the layout is handed over; btn comes within reach as its child.
        element->setWidget(layout);
    }

    // Parses one command text and lets the fixture's element build it. The result is null when the
    // command builds nothing, which several tests expect. A text that does not parse is recorded
    // as a failure but does not stop the test. After the call, calls.back() is the parsed form of
    // this text, and the table walk reads it there.
    Action* build(const std::string& text)
    {
        Exp call;
        EXPECT_TRUE(call.parse(text)) << text;
        calls.push_back(call); // widget and instance actions may refer to the call
        // The stored copy is passed, not the local one, which is gone once this function returns
        // while the action may still refer to it.
        return element->createActionFromExp(calls.back());
    }

    // Runs the action on `node` until it is done (at most 300 frames).
    static void runToEnd(Node* node, Action* action)
    {
        node->runAction(action);
        // Stops as soon as the node has no running action. The cap keeps an action that never
        // finishes from hanging the test; in that case the function simply returns and the
        // caller's checks see whatever state was reached.
        for (int i = 0; i < 300 && node->getNumberOfRunningActions() > 0; ++i) frames(1);
    }

    ui::Layout* layout = nullptr;
    // A deque, because push_back leaves references to the elements already stored valid. A vector
    // could move them when it grows, and actions built earlier may still refer to their calls.
    std::deque<Exp> calls;
};

// Every name of the element, node and widget tables: the class it builds and
// the arguments it binds (defaults for missing ones). The walk fails when a
// row of a table has no case here.
TEST_F(CommandTableTest, EveryCommandBuildsItsActionWithItsArguments)
{
    using Check = std::function<void(Action*)>;
    // One script call and what it must give: text is parsed and built, built is the expected class
    // name or null when nothing may be built, and check looks at the bound arguments. A null check
    // becomes an empty std::function, which the loop skips, so the class name alone is compared.
    struct Case {
        const char* text;
        const char* built;
        Check check;
    };
    // These helpers return the real check, which runs later in the loop, so the expected values
    // are captured by value; a reference to a parameter would dangle by then.
    auto duration = [](float d) { return [d](Action* a) { EXPECT_FLOAT_EQ(durationOf(a), d); }; };
    auto named = [](const char* n) {
        // The cast is not checked at run time, so this helper belongs only in rows whose class
        // derives from CCNamedInstant.
        return [n](Action* a) { EXPECT_EQ(static_cast<CCNamedInstant*>(a)->getName(), n); };
    };
    // For CCPropBy<float> rows only, because the change is read through that type; CCPropTo rows
    // check the duration or just the class. With "attackBy(2)" the duration is 2 and the missing
    // amount becomes 0, hence prop(2, 0).
    auto prop = [](float d, float change) {
        return [d, change](Action* a) {
            EXPECT_FLOAT_EQ(durationOf(a), d);
            EXPECT_FLOAT_EQ(static_cast<CCPropBy<float>*>(a)->getChange(), change);
        };
    };
    // A command may appear several times with different arguments, as delay does, and the order of
    // the rows does not matter, because coverage is collected as a set of names. A new row in one
    // of the command tables needs at least one entry here.
    const Case cases[] = {
        // timed and game commands
        {"delay()", "CCDelayTimeEx", duration(0)},
        {"delay(abc)", "CCDelayTimeEx", duration(0)},
        {"delay(1.5)", "CCDelayTimeEx", duration(1.5f)},
        {"waitEvent(hit)", "CCEventWait", nullptr},
        {"delayWaves(2)", "CCDelayWaves", nullptr},
        {"playAm(fly, hit)", "CCAnimationPlay",
         [](Action* a) {
             // Both names must arrive, in the order in which the script lists them.
             EXPECT_EQ(static_cast<CCAnimationPlay*>(a)->getNames(), (std::vector<std::string>{"fly", "hit"}));
         }},
        {"playAmSync(fly, hit)", "CCAnimationPlaySync",
         [](Action* a) {
             EXPECT_EQ(static_cast<CCAnimationPlaySync*>(a)->getNames(), (std::vector<std::string>{"fly", "hit"}));
         }},
        // without a visual every id names no movement
        {"playAmIds(3, x)", "CCAnimationPlay",
         [](Action* a) {
             EXPECT_EQ(static_cast<CCAnimationPlay*>(a)->getNames(), (std::vector<std::string>{"", ""}));
         }},
        {"playAmIdsSync()", "CCAnimationPlaySync",
         [](Action* a) { EXPECT_TRUE(static_cast<CCAnimationPlaySync*>(a)->getNames().empty()); }},
        {"directionToTarget(1)", "CCDirectionToTarget", duration(1)},
        {"directionByTarget(1, 5)", "CCDirectionByTarget", duration(1)},
        {"directionBy(1, 90)", "CCDirectionBy", duration(1)},
        {"directionTo(1, 10)", "CCDirectionTo", duration(1)},
        {"directionAsOwner()", "CCDirectionAsOwner", duration(0)},
        {"trackBy(1, 0, 0, 10, 10, 20, 20, 30, 30, 1)", "CCTrackBy", duration(1)},
        {"trackToTarget(1, 10, 20, 0, 30, 40, 50, 60)", "CCTrackToTarget", duration(1)},
        {"trackToOwner(1, 10, 20)", "CCTrackToOwner", duration(1)},
        {"trackToTargetAndBack(1)", "CCTrackToTargetAndBack", nullptr},
        {"trackToTargetAndBackToOwner(1)", "CCTrackToTargetAndBackToOwner", nullptr},
        {"move(2, 100, 0, 90)", "CCMove", duration(2)},
        {"moveDist(1, 50)", "CCMoveDist", duration(1)},
        {"moveToTarget(1)", "CCMoveToTarget", duration(1)},
        {"accelerateTo(1, 5)", "CCAccelerateTo", nullptr},
        {"stretchToTarget()", "CCStretchToTarget", nullptr},
        {"attractByTarget()", "CCAttractByTarget", duration(-1)},
        {"attractByOwner(2)", "CCAttractByOwner", duration(2)},
        {"syncPosWithOwner()", "CCSyncPosWithOwner", duration(-1)},
        {"syncPosWithContact()", "SyncPosWithContactTarget", duration(-1)},
        {"syncOffsetPosWithOwner()", "CCSyncOffsetPosWithOwner", duration(-1)},
        {"syncOpacityWithOwner()", "CCSyncOpacityWithOwner", duration(-1)},
        {"syncOpacityWithHp()", "CCSyncOpacityWithHp", duration(-1)},
        {"syncHpWithOwner()", "CCSyncHpWithOwner", duration(-1)},
        {"constraitPosInAxis()", "CCConstraitPosInAxis", duration(-1)},
        {"constraitPosInParent(3)", "CCConstraitPosInParent", duration(3)},
        {"startWatcher(w1)", "CCWatcherStart", named("w1")},
        {"stopWatcher(w1)", "CCWatcherStop", named("w1")},
        {"sendEvent(boom)", "CCEventSend", named("boom")},
        {"transformTo(planes/p2)", "CCTransformTo", named("planes/p2")},
        {"playSndEffect(sound/hit.ogg)", "CCSoundEffectPlay", named("sound/hit.ogg")},
        {"playMusic(bgm)", "CCBackgroudMusicPlay", named("bgm")},
        {"removeSelf()", "CCCallMethod", nullptr},
        {"bindToOwner()", "CCCallMethod", nullptr},
        {"die()", "CCCallMethod", nullptr},
        {"blinkWhite()", "CCCallMethod", nullptr},
        {"valueBy(score, 5)", "CCValueBy", nullptr},
        {"valueTo(score, 5)", "CCValueTo", nullptr},
        // property commands (d = 0, amount = 0)
        {"velocityBy(1, 5)", "CCPropBy<float>", prop(1, 5)},
        {"velocityTo()", "CCPropTo<float>", duration(0)},
        {"attackBy(2)", "CCPropBy<float>", prop(2, 0)},
        {"attackTo(1, 3)", "CCPropTo<float>", nullptr},
        {"attackRateBy(1, 1)", "CCPropBy<float>", prop(1, 1)},
        {"attackRateTo(1, 1)", "CCPropTo<float>", nullptr},
        {"defenceBy(1, 1)", "CCPropBy<float>", nullptr},
        {"defenceTo(1, 1)", "CCPropTo<float>", nullptr},
        {"defenceRateBy(1, 1)", "CCPropBy<float>", nullptr},
        {"defenceRateTo(1, 1)", "CCPropTo<float>", nullptr},
        {"dodgeBy(1, 1)", "CCPropBy<float>", nullptr},
        {"dodgeTo(1, 1)", "CCPropTo<float>", nullptr},
        {"dodgeRateBy(1, 1)", "CCPropBy<float>", nullptr},
        {"dodgeRateTo(1, 1)", "CCPropTo<float>", nullptr},
        {"criticalBy(1, 1)", "CCPropBy<float>", nullptr},
        {"criticalTo(1, 1)", "CCPropTo<float>", nullptr},
        {"criticalRateBy(1, 1)", "CCPropBy<float>", nullptr},
        {"criticalRateTo(1, 1)", "CCPropTo<float>", nullptr},
        {"healingBy(1, 1)", "CCPropBy<float>", nullptr},
        {"healingTo(1, 1)", "CCPropTo<float>", nullptr},
        {"healingRateBy(1, 1)", "CCPropBy<float>", nullptr},
        {"healingRateTo(1, 1)", "CCPropTo<float>", nullptr},
        {"hurtRateBy(1, 1)", "CCPropBy<float>", nullptr},
        {"hurtRateTo(1, 1)", "CCPropTo<float>", nullptr},
        {"maxHpBy(1, 1)", "CCPropBy<float>", nullptr},
        {"maxHpTo(1, 1)", "CCPropTo<float>", nullptr},
        {"hpRateBy(1, 1)", "CCPropBy<float>", nullptr},
        {"hpRateTo(1, 1)", "CCPropTo<float>", nullptr},
        {"clipBy(1, -10)", "CCPropBy<float>", prop(1, -10)},
        {"clipTo(1, 50)", "CCPropTo<float>", nullptr},
        {"hpBy(0, -50, 1)", "CCPropBy<float>", prop(0, -50)},
        {"hpTo(1)", "CCPropTo<float>", duration(1)},
        // one-shot calls
        {"enableContact(0)", "CCCallElementFunc", nullptr},
        {"disableContact()", "CCCallElementFunc", nullptr},
        {"enableInvincibility()", "CCCallElementFunc", nullptr},
        {"disableInvincibility()", "CCCallElementFunc", nullptr},
        {"enableMoveAm()", "CCCallElementFunc", nullptr},
        {"disableMoveAm()", "CCCallElementFunc", nullptr},
        {"lockColor()", "CCCallElementFunc", nullptr},
        {"unlockColor()", "CCCallElementFunc", nullptr},
        {"couldRemove()", "CCCallElementFunc", nullptr},
        {"enableMotionStreak()", "CCCallElementFunc", nullptr},
        {"disableMotionStreak()", "CCCallElementFunc", nullptr},
        {"setBright(0)", "CCCallElementFunc", nullptr},
        {"setTimeScale(0.5)", "CCCallElementFunc", nullptr},
        {"popContact()", "CCCallElementFunc", nullptr},
        {"syncUIButtonStateWith(btn_a, btn_b)", "CCCallElementFunc", nullptr},
        {"syncUIButtonStateWith(btn_a)", nullptr, nullptr},
        {"syncUIButtonStateWith(, btn_b)", nullptr, nullptr},
        {"changeTarget()", "CCCallElementFunc", nullptr},
        {"clearOldTarget()", "CCCallElementFunc", nullptr},
        {"pause()", "CCCallElementFunc", nullptr},
        {"resume()", "CCCallElementFunc", nullptr},
        {"setIName(leader)", "CCCallElementFunc", nullptr},
        {"pauseWatcher(w)", "CCCallElementFunc", nullptr},
        {"resumeWatcher(w)", "CCCallElementFunc", nullptr},
        {"pauseAllWatcher()", "CCCallElementFunc", nullptr},
        {"resumeAllWatcher(0)", "CCCallElementFunc", nullptr},
        {"addWatcher(watchers/none)", "CCCallElementFunc", nullptr},
        {"startWatchers([a;b], [30;70])", "CCCallElementFunc", nullptr},
        {"pushScene(scenes/shop, tab=2)", "CCCallElementFunc", nullptr},
        {"replaceScene(scenes/shop, tab=2)", "CCCallElementFunc", nullptr},
        {"goToScene(scenes/shop)", "CCCallElementFunc", nullptr},
        {"popToScene(scenes/shop)", "CCCallElementFunc", nullptr},
        {"popScene(tab=2)", "CCCallElementFunc", nullptr},
        {"playFmodEffect(sfx/boom)", "CCCallElementFunc", nullptr},
        {"playFmodMusic(BMG/BGM_menu)", "CCCallElementFunc", nullptr},
        {"stopMusic()", "CCCallElementFunc", nullptr},
        {"showTip(hello)", "CCCallElementFunc", nullptr},
        {"log(anything)", "CCCallElementFunc", nullptr},
        {"setGray(1)", "CCCallElementFunc", nullptr},
        {"playAmIdNow(2)", "CCCallElementFunc", nullptr},
        {"setAmMix(1, 2, 0.5)", nullptr, nullptr}, // no skeletal animation
        {"setAmSkin(gold)", nullptr, nullptr},
        {"setAmParticlePosType(1)", "CCCallElementFunc", nullptr},
        // the engine's node actions, reached by fall-back
        {"show()", "engine::Show", nullptr},
        {"hide()", "engine::Hide", nullptr},
        {"fadeIn(1)", "CascadeFadeIn", duration(1)},
        {"fadeOut()", "CascadeFadeOut", duration(0)},
        {"fadeTo(1)", "CascadeFadeTo",
         [](Action* a) { EXPECT_EQ(static_cast<CascadeFadeTo*>(a)->getToOpacity(), 128); }},
        {"fadeTo(1, 300)", "CascadeFadeTo",
         [](Action* a) { EXPECT_EQ(static_cast<CascadeFadeTo*>(a)->getToOpacity(), 300 & 0xFF); }},
        {"rotateTo(1, 30)", "engine::RotateTo", duration(1)},
        {"rotateBy(1, 30, 40)", "engine::RotateBy", nullptr},
        {"moveTo(1, 10, 20)", "engine::MoveTo", nullptr},
        {"moveBy(1, 10, 20)", "engine::MoveBy", nullptr},
        {"scaleTo(0.5, 2)", "engine::ScaleTo", duration(0.5f)},
        {"scaleBy(0.5, 2)", "engine::ScaleBy", nullptr},
        {"screwTo(1)", "engine::SkewTo", nullptr},
        {"screwBy(1)", "engine::SkewBy", nullptr},
        {"blink(1, 3)", "engine::Blink", nullptr},
        {"jumpTo(1, 10, 20, 30, 2)", "engine::JumpTo", nullptr},
        {"jumpBy(1, 10, 20, 30)", "engine::JumpBy", nullptr},
        {"moveToX(1, 5)", "CCMoveXTo", duration(1)},
        {"moveToY(1, 5)", "CCMoveYTo", duration(1)},
        {"moveToRnd([1;2], [0;100], [0;50])", "CCMoveToRnd", nullptr},
        {"moveToRnd([1;2], [0;100], [0])", nullptr, nullptr}, // one y for two xs
        {"moveToRnd(1, [0;100], [0;50])", nullptr, nullptr},  // the duration is no list
        {"moveByRnd([1;2], [0;100], [0;50])", "CCMoveByRnd", nullptr},
        {"tintTo(1, 10, 20, 30)", "engine::TintTo", nullptr},
        {"tintBy(1, -10, 20, 30)", "engine::TintBy", nullptr},
        {"setAnchorPoint(0.5, 1)", "CCCallElementFunc", nullptr},
        // widget commands: the call runs on the widget (CCTargetedActionEx around it)
        {"btn.setEnabled(0)", "CCCallElementFunc", nullptr},
        {"btn.setBright()", "CCCallElementFunc", nullptr},
        {"btn.setTouchEnabled(1)", "CCCallElementFunc", nullptr},
        {"btn.setBrightStyle(0)", "CCCallElementFunc", nullptr},
        {"btn.setFlipX()", "CCCallElementFunc", nullptr},
        {"btn.setFlipY()", "CCCallElementFunc", nullptr},
        {"btn.removeSelf()", "engine::RemoveSelf", nullptr},
        {"btn.incNum(1, 0, 10)", "CCTargetedActionEx",
         [](Action* a) {
             // The loop has already taken off the wrapper that targets the widget. What is left is
             // still a CCTargetedActionEx, built by the command itself, so the number action lies
             // one level deeper.
             auto* num = dynamic_cast<CCNumInc*>(static_cast<CCTargetedActionEx*>(a)->getAction());
             // Inside a lambda this assertion leaves only the lambda: the lines below are skipped,
             // but the walk goes on with the next row.
             ASSERT_NE(num, nullptr);
             EXPECT_EQ(num->getFrom(), 0);
             EXPECT_EQ(num->getTo(), 10);
         }},
        {"btn.blendAdd()", "CCCallElementFunc", nullptr},
        {"root.setBackGroundColorOpacity(10)", "CCCallElementFunc", nullptr},
        {"btn.setBackGroundColorOpacity(10)", nullptr, nullptr}, // only layouts have a background
        {"btn.fadeOut(1)", "CascadeFadeOut", duration(1)},
        {"btn.frobnicate()", nullptr, nullptr},
    };
    // Collects the bare command names, without the widget prefix, for comparison with the tables
    // after the walk. A name that stands in more than one table is therefore covered by a single
    // form of the call.
    std::set<std::string> covered;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Action* a = build(c.text);
        // Refers to the entry build has just appended, which stays in place for the rest of this
        // pass.
        const Exp& call = calls.back();
        // Done before the branch for rows that build nothing. Commands such as setAmMix have only
        // such a row here and would otherwise be missing from the set.
        covered.insert(call.cmdName);
        if (!c.built) {
            // If something was built after all, the message names its class.
            EXPECT_EQ(a, nullptr) << className(a);
            continue;
        }
        // This ends the whole test, so after a command that wrongly builds nothing, neither the
        // later rows nor the coverage loops run.
        ASSERT_NE(a, nullptr);
        // A call with a widget prefix must come back wrapped, with the named widget as forced
        // target. For "btn.fadeOut(1)" the path is "btn" and the wrapper holds a CascadeFadeOut;
        // from here on the inner action is examined, so the rows name the inner class.
        if (!call.instancePath.empty()) {
            auto* targeted = dynamic_cast<CCTargetedActionEx*>(a);
            ASSERT_NE(targeted, nullptr) << className(a);
            EXPECT_EQ(targeted->getForcedTarget()->getName(), call.instancePath);
            a = targeted->getAction();
        }
        EXPECT_EQ(className(a), c.built);
        if (c.check) c.check(a);
    }
    // Coverage runs from the tables to the cases and not back: a table name without a case fails
    // with a count of 0, while a made-up name such as frobnicate does no harm in the set.
    for (const auto& row : baseElementCommands().rows()) EXPECT_EQ(covered.count(row.name), 1u) << row.name;
    for (const auto& row : nodeCommands().rows()) EXPECT_EQ(covered.count(row.name), 1u) << row.name;
    for (const auto& row : widgetCommands().rows()) EXPECT_EQ(covered.count(row.name), 1u) << row.name;
}

// A row given fewer arguments than it needs builds nothing; the element then
// tries the engine's command of the same name, gets none, and one log line
// names the element, the command and the count it needs.
TEST_F(CommandTableTest, TooFewArgumentsBuildNothingAndSayWhatIsNeeded)
{
    captureLog();
    size_t walked = 0;
    for (const auto& row : baseElementCommands().rows()) {
        // A command that needs no arguments cannot be given too few, and minArgs - 1 would not be
        // a valid vector size.
        if (row.minArgs == 0) continue;
        SCOPED_TRACE(row.name);
        ++walked;
        // Cleared on each pass so that the count below belongs to this command alone.
        log.clear();
        // One short of the minimum is the closest failing case: a row that needs 2 arguments gets
        // 1, and a row that needs 1 gets an empty list.
        std::vector<Param> params(row.minArgs - 1);
        for (Param& p : params) p.parse("1", 0, 1);
        // Calls the element with ready-made parameters instead of script text, so names and
        // minimum counts can come straight from the table.
        EXPECT_EQ(element->createAction(row.name, params, {}), nullptr);
        // Exactly one line is allowed for the failed row and the failed fall-back together. The
        // assertion also guards the uses of log[0] below.
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find("test/element"), std::string::npos) << log[0];
        // The blanks on both sides make the name match as a whole word; without them "move" would
        // also be found in "moveDist".
        EXPECT_NE(log[0].find(std::string(" ") + row.name + " "), std::string::npos) << log[0];
        EXPECT_NE(log[0].find("needs " + std::to_string(row.minArgs)), std::string::npos) << log[0];
    }
    // Keeps the loop from passing without having tested anything, for example if the table were
    // empty or its minimum counts had become 0.
    EXPECT_GE(walked, 20u);

    // Edge cases by text: a named argument does not count as a positional one.
    for (const char* text :
         {"waitEvent()", "valueBy(score)", "pushScene()", "startWatchers([a;b])", "setTimeScale(ease=sineInOut)"}) {
        SCOPED_TRACE(text);
        log.clear();
        // In the last text the only argument is the named ease, so setTimeScale has no positional
        // argument at all; valueBy(score) has one.
        EXPECT_EQ(build(text), nullptr);
        EXPECT_EQ(log.size(), 1u);
    }
    log.clear();
    EXPECT_EQ(build("frobnicate(1, 2)"), nullptr);
    ASSERT_EQ(log.size(), 1u);
    // A name found in no table is reported as unknown rather than as lacking arguments, even
    // though arguments were given.
    EXPECT_NE(log[0].find("unknown command frobnicate"), std::string::npos) << log[0];
}

// The element's own rows come before the engine's: "removeSelf" on the
// element calls its asynchronous removal, on a widget the engine removes the
// widget; an element command is unknown to a widget; an engine command
// reaches the element by fall-back, eased when the call names a curve.
TEST_F(CommandTableTest, FallBackRunsFromTheElementToTheEngine)
{
    EXPECT_EQ(className(build("removeSelf()")), "CCCallMethod");
    EXPECT_EQ(className(static_cast<CCTargetedActionEx*>(build("btn.removeSelf()"))->getAction()),
              "engine::RemoveSelf");
    // The same command does build on the element itself, as the sendEvent row of the big table
    // shows; only the widget prefix makes it fail.
    EXPECT_EQ(build("btn.sendEvent(x)"), nullptr);
    // The easing action is the outer one, so its class shows instead of that of the move inside
    // it.
    EXPECT_EQ(className(build("moveBy(1, 5, 0, ease=sineInOut)")), "engine::EaseSineInOut");
    // On a widget the targeting wrapper stays outermost, with or without a curve.
    EXPECT_EQ(className(build("btn.moveBy(1, 5, 0, ease=sineInOut)")), "CCTargetedActionEx");
    // Instant commands are not eased, nor are unknown curves.
    EXPECT_EQ(className(build("show(ease=sineInOut)")), "engine::Show");
    // The unknown curve name is ignored and the plain fade comes back, not null.
    EXPECT_EQ(className(build("fadeOut(1, ease=bounce)")), "CascadeFadeOut");
    // The checked cast gives null both for a failed build and for an action that is not eased
    // elastically, so the assertion covers both before the period is read.
    auto* elastic = dynamic_cast<EaseElasticOut*>(build("fadeOut(1, ease=elasticOut)"));
    ASSERT_NE(elastic, nullptr);
    // Without a period argument the curve uses 0.3; the next build passes 0.6 and must override
    // it.
    EXPECT_FLOAT_EQ(elastic->getPeriod(), 0.3f);
    elastic = dynamic_cast<EaseElasticOut*>(build("fadeOut(1, ease=elasticOut, period=0.6)"));
    ASSERT_NE(elastic, nullptr);
    EXPECT_FLOAT_EQ(elastic->getPeriod(), 0.6f);
    // The fade must still be there as the action that the curve drives.
    EXPECT_EQ(className(elastic->getInnerAction()), "CascadeFadeOut");
}

// The engine actions end where their arguments say, second axes defaulting
// to the first.
TEST_F(CommandTableTest, NodeActionsEndOnTheirArguments)
{
    // Each check receives the node after its action has ended, so it sees the final state and not
    // the way there. With "scaleTo(0.5, 2)" the single factor serves both axes and gives (2, 2);
    // "scaleTo(0.5, 2, 1)" gives (2, 1).
    struct Case {
        const char* text;
        std::function<void(Node*)> check;
    } cases[] = {
        {"scaleTo(0.5, 2)", [](Node* n) { EXPECT_EQ(Vec2(n->getScaleX(), n->getScaleY()), Vec2(2, 2)); }},
        {"scaleTo(0.5, 2, 1)", [](Node* n) { EXPECT_EQ(Vec2(n->getScaleX(), n->getScaleY()), Vec2(2, 1)); }},
        {"scaleTo(0.5)", [](Node* n) { EXPECT_EQ(Vec2(n->getScaleX(), n->getScaleY()), Vec2(1, 1)); }},
        {"screwTo(1)", [](Node* n) { EXPECT_EQ(Vec2(n->getSkewX(), n->getSkewY()), Vec2(1, 1)); }},
        {"rotateTo(0.2, 30)", [](Node* n) { EXPECT_FLOAT_EQ(n->getRotation(), 30); }},
        {"moveTo(0.2, 10, 20)", [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(10, 20)); }},
        {"jumpTo(0.2, 10, 20, 30, 2)", [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(10, 20)); }},
        {"fadeTo(0.2)", [](Node* n) { EXPECT_EQ(static_cast<NodeRGBA*>(n)->getOpacity(), 128); }},
        {"fadeOut(0)", [](Node* n) { EXPECT_EQ(static_cast<NodeRGBA*>(n)->getOpacity(), 0); }},
        {"tintTo(0.2, 10, 300, 30)",
         [](Node* n) {
             const Color3B c = static_cast<NodeRGBA*>(n)->getColor();
             EXPECT_EQ(c.r, 10);
             // Only the low byte of a colour value is kept: 300 becomes 44 rather than being
             // limited to 255.
             EXPECT_EQ(c.g, 300 & 0xFF);
             EXPECT_EQ(c.b, 30);
         }},
        {"setAnchorPoint(0.25, 1)", [](Node* n) { EXPECT_EQ(n->getAnchorPoint(), Vec2(0.25f, 1)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Every row gets a new element, so the scale, position or colour left by one row cannot
        // make the next one pass or fail.
        TestElement* e = TestElement::create();
        scene->addChild(e);
        // No kept copy is needed here: this call lives until the end of the pass, after the action
        // has run. The build helper would not fit either, since it creates actions on the
        // fixture's element.
        Exp call;
        ASSERT_TRUE(call.parse(c.text));
        Action* a = e->createActionFromExp(call);
        ASSERT_NE(a, nullptr);
        // Has to come before the check, which expects the end values.
        runToEnd(e, a);
        c.check(e);
        e->removeFromParent();
    }
}

// A fade of a subtree reaches every node below the target.
TEST_F(CommandTableTest, CascadeFadesReachTheWholeSubtree)
{
    // Two levels below the target, so that a fade reaching only direct children would fail on the
    // grandchild.
    auto* child = NodeRGBA::create();
    auto* grandChild = NodeRGBA::create();
    child->addChild(grandChild);
    element->addChild(child);
    // Fading to 64 first also gives the fade-in below a visible change to make, from 64 up to 255.
    runToEnd(element, build("fadeTo(0.5, 64)"));
    EXPECT_EQ(element->getOpacity(), 64);
    EXPECT_EQ(child->getOpacity(), 64);
    EXPECT_EQ(grandChild->getOpacity(), 64);
    runToEnd(element, build("fadeIn(0.1)"));
    // Checks the deepest node only, the one a fade that is not passed all the way down would miss.
    EXPECT_EQ(grandChild->getOpacity(), 255);
}
