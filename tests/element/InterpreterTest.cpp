#include "Base/Element/Actions/ElementWaitActions.h"
#include "Base/Element/Actions/SequenceActions.h"
#include "Base/Element/ElementCommands.h"
#include "ElementScriptFixture.h"
#include "engine/ui/Widget.h"

#include <typeinfo>

using namespace engine;

namespace {
using Marks = std::vector<std::pair<int, int>>;
} // namespace

// Which container a script list becomes, by loop count; unparsed and
// unbuildable scripts drop out of the list.
TEST_F(ElementScriptTest, ScriptListsBecomeContainers)
{
    struct Case {
        std::vector<std::string> texts;
        int loops;
        const char* kind; // nullptr: none
        size_t actions;
    } cases[] = {
        {{"mark(1)", "mark(2", "mark(3)"}, 1, "seq", 2},
        {{"mark(1)", "mark(2)"}, 2, "repeat", 2},
        {{"mark(1)"}, -1, "forever", 1},
        {{"mark(1)"}, 0, nullptr, 0},
        {{"frobnicate(1)", "bad"}, 1, nullptr, 0},
        {{}, 1, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.texts.size() << " scripts, loops " << c.loops);
        std::vector<Script> list = scripts(c.texts);
        Action* a = element->createActionFromScripts(list, c.loops, nullptr, 0);
        if (!c.kind) {
            EXPECT_EQ(a, nullptr);
            continue;
        }
        ASSERT_NE(a, nullptr);
        CCSequenceEx* seq = dynamic_cast<CCSequenceEx*>(a);
        if (std::string(c.kind) == "repeat") {
            auto* r = dynamic_cast<CCRepeatEx*>(a);
            ASSERT_NE(r, nullptr);
            EXPECT_EQ(r->getTimes(), static_cast<unsigned>(c.loops));
            seq = dynamic_cast<CCSequenceEx*>(r->getInnerAction());
        } else if (std::string(c.kind) == "forever") {
            auto* f = dynamic_cast<CCRepeatForeverEx*>(a);
            ASSERT_NE(f, nullptr);
            seq = dynamic_cast<CCSequenceEx*>(f->getInnerAction());
        }
        ASSERT_NE(seq, nullptr);
        EXPECT_EQ(seq->getActions().size(), c.actions);
    }
}

// Every action of a list is tagged with the element's user data, or else
// with the watcher that builds it.
TEST_F(ElementScriptTest, ActionsCarryTheCreationTag)
{
    std::vector<Script> list = scripts({"mark(1)", "mark(2)"});
    auto* watcher = Watcher<int>::create("w", &element->m_frames, 0, 1);
    auto* seq = dynamic_cast<CCSequenceEx*>(element->createActionFromScripts(list, 1, watcher, 0));
    ASSERT_NE(seq, nullptr);
    for (FiniteTimeAction* a : seq->getActions()) EXPECT_EQ(a->getTag(), reinterpret_cast<intptr_t>(watcher));

    Node* userData = Node::create();
    element->setUserObject(userData);
    seq = dynamic_cast<CCSequenceEx*>(element->createActionFromScripts(list, 1, watcher, 0));
    ASSERT_NE(seq, nullptr);
    for (FiniteTimeAction* a : seq->getActions()) EXPECT_EQ(a->getTag(), reinterpret_cast<intptr_t>(userData));
}

// The class's own table first (with its minimum argument counts), then the
// base commands, then the node actions, then nothing, with one log line
// naming the element and the command.
TEST_F(ElementScriptTest, DispatchWalksTheClassThenItsBases)
{
    captureLog();
    struct Case {
        const char* text;
        const char* built; // the action's class, nullptr for none
    } cases[] = {
        {"mark(1)", "CallFunc"},           // own table
        {"delay(1, 2)", "CallFunc"},       // own row shadows the base one
        {"delay(1)", "CCDelayTimeEx"},     // own row needs 2: the base row builds
        {"waitEvent(hit)", "CCEventWait"}, // base table
        {"waitEvent()", nullptr},          // base row needs 1, no node action
        {"moveBy(1, 2, 3)", "MoveBy"},     // node actions
        {"frobnicate(1)", nullptr},        // nobody
        {"createInWorld(1)", nullptr},     // too few for a spawn, no such command
        {"mark()", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        log.clear();
        Exp call;
        ASSERT_TRUE(call.parse(c.text));
        Action* a = element->createActionFromExp(call);
        if (!c.built) {
            EXPECT_EQ(a, nullptr);
            ASSERT_EQ(log.size(), 1u);
            EXPECT_NE(log[0].find("test/element"), std::string::npos) << log[0];
            EXPECT_NE(log[0].find(call.cmdName), std::string::npos) << log[0];
            continue;
        }
        ASSERT_NE(a, nullptr);
        EXPECT_NE(std::string(typeid(*a).name()).find(c.built), std::string::npos) << typeid(*a).name();
        EXPECT_TRUE(log.empty());
    }
    // The tables can be walked: every row has a name and a builder.
    for (const auto& row : baseElementCommands().rows()) {
        EXPECT_TRUE(row.name && *row.name);
        EXPECT_NE(row.build, nullptr);
    }
    EXPECT_EQ(baseElementCommands().find("frobnicate"), nullptr);
}

// A run of instant commands completes in the frame the container starts in.
TEST_F(ElementScriptTest, InstantCommandsCompleteWithinOneFrame)
{
    std::vector<Script> list = scripts({"mark(1)", "hide()", "mark(2)", "moveBy(0, 10, 5)", "show()", "mark(3)"});
    element->m_frames = 7;
    element->runAction(element->createActionFromScripts(list, 1, nullptr, 0));
    frames(1);
    EXPECT_EQ(element->marks, (Marks{{1, 7}, {2, 7}, {3, 7}}));
    EXPECT_EQ(element->getPosition(), Vec2(10, 5));
    EXPECT_TRUE(element->isVisible());
    EXPECT_EQ(element->getNumberOfRunningActions(), 0u);
}

// A list longer than the few actions a container holds in itself runs whole
// and in order, also when it is repeated.
TEST_F(ElementScriptTest, LongListsRunWholeAndInOrder)
{
    std::vector<std::string> texts;
    Marks once;
    for (int i = 1; i <= 12; ++i) {
        texts.push_back("mark(" + std::to_string(i) + ")");
        if (i == 6) texts.push_back("mark(6"); // unparsed: dropped
        once.push_back({i, 0});
    }
    std::vector<Script> list = scripts(texts);
    auto* seq = dynamic_cast<CCSequenceEx*>(element->createActionFromScripts(list, 1, nullptr, 0));
    ASSERT_NE(seq, nullptr);
    EXPECT_EQ(seq->getActions().size(), 12u);
    element->runAction(seq);
    frames(1);
    EXPECT_EQ(element->marks, once);

    element->marks.clear();
    element->runAction(element->createActionFromScripts(list, 2, nullptr, 0));
    frames(3);
    Marks twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(element->marks, twice);
    EXPECT_EQ(element->getNumberOfRunningActions(), 0u);
}

// Statements: an unparsed test runs the then-call every time; a test of the
// path "element" has no element when built and builds nothing; an unknown
// test builds nothing.
TEST_F(ElementScriptTest, StatementsBecomeConditionalActions)
{
    struct Case {
        const char* text;
        bool builds;
        Marks runs;
    } cases[] = {
        {"isExist() ? mark(1) & mark(2)", true, {{1, 0}}},
        {"notExist() ? mark(1) & mark(2)", true, {{2, 0}}},
        {"notExist() ? mark(1)", true, {}},
        {"bad ? mark(3)", true, {{3, 0}}},
        {"element.isDead() ? mark(4)", false, {}},
        {"isFoo() ? mark(5)", false, {}},
        {"isFoo() && isExist() ? mark(6)", true, {{6, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        element->marks.clear();
        Script script;
        script.parse(c.text);
        Action* a = element->createActionFromScript(script);
        EXPECT_EQ(a != nullptr, c.builds);
        if (!a) continue;
        element->runAction(a);
        frames(2);
        EXPECT_EQ(element->marks, c.runs);
        EXPECT_EQ(element->getNumberOfRunningActions(), 0u);
    }
    // An unknown test logs one line naming the element and the test.
    captureLog();
    Script unknown;
    unknown.parse("isFoo() ? mark(5)");
    element->createActionFromScript(unknown);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("test/element"), std::string::npos) << log[0];
    EXPECT_NE(log[0].find("Foo"), std::string::npos) << log[0];
}

// A call with an instance path runs on the layout widget of that name, or on
// the element the path names (resolved when it starts).
TEST_F(ElementScriptTest, PathsReachWidgetsAndNamedElements)
{
    auto* root = ui::Widget::create();
    auto* panel = ui::Widget::create();
    panel->setName("panel");
    root->addChild(panel);
    element->setWidget(root);
    element->addChild(root);

    Exp toWidget;
    toWidget.parse("panel.moveBy(0, 5, 0)");
    Action* a = element->createActionFromExp(toWidget);
    ASSERT_NE(dynamic_cast<CCTargetedActionEx*>(a), nullptr);
    element->runAction(a);
    frames(1);
    EXPECT_EQ(panel->getPositionX(), 5.0f);

    // No such widget: resolved as an element path when it starts.
    TestElement* child = TestElement::create("test/child");
    child->setIName("b");
    element->addChild(child);
    Exp toChild;
    toChild.parse("b.mark(9)");
    a = element->createActionFromExp(toChild);
    ASSERT_NE(dynamic_cast<CCINameAction*>(a), nullptr);
    element->runAction(a);
    frames(1);
    EXPECT_EQ(child->marks, (Marks{{9, 0}}));
    EXPECT_TRUE(element->marks.empty());
}

// CCINameAction: nothing resolved, or a trailing widget name the found
// element lacks, is done at once; a resolved element that leaves the tree
// ends the action on its next step; a later start builds anew.
TEST_F(ElementScriptTest, INameActionResolvesWhenItStarts)
{
    TestElement* child = TestElement::create("test/child");
    child->setIName("b");
    element->addChild(child);

    Exp missing;
    missing.parse("nobody.mark(1)");
    Exp noWidget;
    noWidget.parse("b.nowidget.mark(2)");
    for (Exp* exp : {&missing, &noWidget}) {
        auto* action = CCINameAction::create(exp);
        element->runAction(action);
        EXPECT_TRUE(action->isDone());
        EXPECT_EQ(action->getInnerAction(), nullptr);
        frames(1);
        EXPECT_EQ(element->getNumberOfRunningActions(), 0u);
    }
    EXPECT_TRUE(child->marks.empty());

    Exp wait;
    wait.parse("b.delay(10)");
    auto* action = CCINameAction::create(&wait);
    action->retain();
    element->runAction(action);
    EXPECT_EQ(action->getResolvedElement(), child);
    frames(2);
    EXPECT_EQ(element->getNumberOfRunningActions(), 1u);
    FiniteTimeAction* firstInner = action->getInnerAction();
    child->retain();
    child->removeFromParent();
    frames(1);
    EXPECT_EQ(element->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(action->getResolvedElement(), nullptr);

    // Started again with the child back: resolved anew, inner action rebuilt.
    element->addChild(child);
    element->runAction(action);
    EXPECT_EQ(action->getResolvedElement(), child);
    EXPECT_NE(action->getInnerAction(), nullptr);
    (void)firstInner;
    action->stop();
    action->stop();
    EXPECT_EQ(action->getResolvedElement(), nullptr);

    // The call is the action's own: it still starts after the script data
    // it was built from is gone (a transformed element's old data).
    auto* call = new Exp();
    call->parse("b.mark(3)");
    auto* late = CCINameAction::create(call);
    delete call;
    element->runAction(late);
    frames(1);
    EXPECT_EQ(child->marks, (Marks{{3, 0}}));
    child->release();
    action->release();
}
