// The screen element: refresh functions, bindings, click dispatch (widgets,
// touch-enabled children, the script's "_clicked" and "_do"), info tips while
// a widget is held, the owner-chain root, widget texts and the script commands.
#include <gtest/gtest.h>

#include "Base/Element/BaseUIField.h"
#include "Base/Element/UIElementCommands.h"
#include "Base/Data/Lua/ElementScriptTypes.h"
#include "Base/Element/LuaCallerElement.h"
#include "engine/lua/LuaEngine.h"
#include "engine/ui/Text.h"
#include "support/UIFixture.h"

namespace {

// A binding that counts its deletions.
struct CountedField : BaseUIField {
    explicit CountedField(int* deleted, int tag = 0) : deleted(deleted), tag(tag) {}
    // Counts through a pointer because the object is gone when the test looks; the counter must
    // outlive the binding.
    ~CountedField() override { ++*deleted; }
    int* deleted;
    int tag;
};

// Adds a fresh Lua state to the screen fixture, so that tests can define script functions and read
// back the globals these write.
class UIElementTest : public UITest {
protected:
    // The engine is destroyed first so that globals such as "clicks" cannot carry over from an
    // earlier test. The script types are registered on the new state before any script runs, as
    // scripts receive elements as arguments.
    void SetUp() override
    {
        UITest::SetUp();
        engine::LuaEngine::destroyInstance();
        lua = engine::LuaEngine::getInstance()->getLuaStack();
        registerElementScriptTypes(lua->getLuaState());
        ScreenSetup::installScriptType();
    }
    // The type hook is cleared and the Lua engine destroyed before the base fixture takes down its
    // own part.
    void TearDown() override
    {
        LuaCaller::setScriptTypeHook(nullptr);
        engine::LuaEngine::destroyInstance();
        UITest::TearDown();
    }
    // executeString returns 0 on success. A failed assertion here leaves this helper but not the
    // test that called it.
    void runLua(const std::string& code) { ASSERT_EQ(lua->executeString(code), 0) << code; }
    // Gives an empty string for a global that is unset or neither text nor a number. The text is
    // copied before the pop, since Lua's pointer is good only while the value is on the stack, and
    // the pop leaves the stack as it was.
    std::string luaText(const std::string& global)
    {
        lua_State* L = lua->getLuaState();
        lua_getglobal(L, global.c_str());
        std::string text = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
        lua_pop(L, 1);
        return text;
    }

    engine::LuaStack* lua = nullptr;
};

TEST_F(UIElementTest, RefreshFunctionsRunInOrderAndRemovalTakesTheFirstOfAnId)
{
    UIElement* row = screen("uis/sampleRow");
    std::vector<std::string> calls;
    row->addUpdateUiFuncs([&] { calls.push_back("a1"); }, 1);
    row->addUpdateUiFuncs(UIElement::Func(), 2); // empty: skipped
    row->addUpdateUiFuncs([&] { calls.push_back("b"); }, 3);
    row->addUpdateUiFuncs([&] { calls.push_back("a2"); }, 1);
    row->updateUi();
    // The order is that of adding, not of the ids: "b" with id 3 runs before "a2" with id 1.
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b", "a2"}));
    calls.clear();
    // Id 1 was given twice. One removal takes "a1" and leaves "a2", so a caller that adds twice
    // must also remove twice.
    row->removeUpdateUiFunc(1);
    row->removeUpdateUiFunc(99); // none: nothing
    row->updateUi();
    EXPECT_EQ(calls, (std::vector<std::string>{"b", "a2"}));
}

TEST_F(UIElementTest, AsyncRefreshesOfOneFrameRunOnceOnTheNextAndRepeatingOnesKeepTheirInterval)
{
    UIElement* row = screen("uis/sampleRow");
    int runs = 0;
    row->addUpdateUiFuncs([&] { ++runs; }, 0);
    row->updateUiAsync();
    row->updateUiAsync();
    row->updateUiAsync();
    // The three requests have only marked the row; nothing runs inside the calls themselves.
    EXPECT_EQ(runs, 0);
    frames(1);
    EXPECT_EQ(runs, 1);
    // The refresh is used up after its one run; more frames bring no repeat.
    frames(3);
    EXPECT_EQ(runs, 1);

    runs = 0;
    row->scheduleUpdateUi(0.5f);
    frames(30); // 30 x 1/60 s reaches the interval once
    EXPECT_EQ(runs, 1);
    // 30 more frames make another 0.5 s, so the second run shows that the interval starts anew
    // rather than firing once.
    frames(30);
    EXPECT_EQ(runs, 2);
    row->unscheduleUpdateUi();
    frames(60);
    EXPECT_EQ(runs, 2);
}

TEST_F(UIElementTest, BindingsAreOwnedClearedByGroupAndDroppedWithTheModelAndTheElement)
{
    int deleted = 0;
    UIElement* row = screen("uis/sampleRow");
    // The row owns the bindings once they are added and deletes them itself, so the test must not
    // delete them.
    auto* a = new CountedField(&deleted, 1);
    auto* b = new CountedField(&deleted, 2);
    auto* c = new CountedField(&deleted, 3);
    row->addUIField(a, 7);
    row->addUIField(b, 8);
    row->addUIField(c, 7);
    EXPECT_EQ(a->group, 7);
    EXPECT_EQ(b->group, 8);
    // Group 7 holds a and c, so both are deleted here and their pointers must not be used again.
    // Only b, in group 8, is left.
    row->clearUIFields(7);
    EXPECT_EQ(deleted, 2);
    ASSERT_EQ(row->getUIFields().size(), 1u);
    EXPECT_EQ(row->getUIFields()[0], b);

    // setModel drops every binding and every click action of the last model.
    int clicked = 0;
    row->addUIClickedAction("btn_go", [&] { ++clicked; });
    row->setModel(nullptr);
    // The two from group 7 plus b make 3. Passing a null model is enough to drop the bindings.
    EXPECT_EQ(deleted, 3);
    // The action went with the model, so this click finds nothing to run and the counter stays at
    // 0.
    row->onClicked("btn_go");
    EXPECT_EQ(clicked, 0);

    row->addUIField(new CountedField(&deleted), 0);
    // The fourth binding is deleted along with its element; a frame is stepped before counting so
    // that the removal can complete.
    row->RemoveSelf();
    frames(1);
    EXPECT_EQ(deleted, 4);
}

TEST_F(UIElementTest, ClicksGoToTheListenerOrElseTheActionAndAlwaysToTheScript)
{
    // Both functions append to a global, so the text shows how often and in which order they ran.
    // The first also records the type name under which the element reached Lua.
    runLua("clicks = ''\nfunction row_clicked(e, name) clicks = clicks .. tolua.type(e) .. ':' .. name .. ';' end\n"
           "dos = ''\nfunction row_do(e, name) dos = dos .. name .. ';' end");
    UIElement* row = screen("uis/sampleRow");
    // The module name is the prefix of the script functions: "row" leads to row_clicked and
    // row_do.
    row->setLuaModule("row");
    std::vector<std::string> calls;
    row->addUIClickedAction("btn_go", [&] { calls.push_back("action"); });
    click(row, "btn_go");
    EXPECT_EQ(calls, (std::vector<std::string>{"action"}));
    EXPECT_EQ(luaText("clicks"), "UIElement:btn_go;");

    // The action stays registered but the listener now takes its place: the second click adds
    // "listener:btn_go" and no second "action". The script hears both clicks.
    row->setClickedListener([&](const std::string& name) { calls.push_back("listener:" + name); });
    click(row, "btn_go");
    EXPECT_EQ(calls, (std::vector<std::string>{"action", "listener:btn_go"}));
    EXPECT_EQ(luaText("clicks"), "UIElement:btn_go;UIElement:btn_go;");

    // The "do" command reaches the script's "_do" when it runs.
    row->runAction(command(row, "do", {"open"}));
    frames(1);
    EXPECT_EQ(luaText("dos"), "open;");
}

TEST_F(UIElementTest, TouchEnabledChildrenAtInitTapThroughWithTheirInstanceName)
{
    // A child enabled after initElement gets no tap handler.
    ElementData* d = data(R"({"c_name": "t/parent", "class_type": "UIElement", "elements": [
        {"c_name": "t/on", "i_name": "child_on", "touch_enable": true},
        {"c_name": "t/off", "i_name": "child_off"}]})");
    // The handlers are attached while the parent is being created, so "touch_enable" must already
    // be in the data at this point.
    auto* parent = static_cast<UIElement*>(world->createElement(d, "this", "parent", nullptr));
    ASSERT_NE(parent, nullptr);
    std::vector<std::string> clicked;
    parent->setClickedListener([&](const std::string& name) { clicked.push_back(name); });
    BaseElement* on = parent->findElementByIName("child_on");
    BaseElement* off = parent->findElementByIName("child_off");
    ASSERT_TRUE(on && off);
    // Enabling touch now comes too late for a handler, which is why the listener of this child is
    // still null below.
    off->setTouchEnable(true);
    ASSERT_NE(on->getListener(), nullptr);
    EXPECT_EQ(off->getListener(), nullptr);
    // Ends a touch on the child's listener directly, without going through hit testing. The
    // parent's listener gets the instance name "child_on", not the data name "t/on".
    on->getListener()->touchEnded(on, engine::Vec2::ZERO);
    EXPECT_EQ(clicked, (std::vector<std::string>{"child_on"}));
}

TEST_F(UIElementTest, InfoTipsShowWhileTheWidgetIsHeldAndLeaveOnEndOrCancel)
{
    UIElement* row = screen("uis/sampleRow");
    int made = 0;
    // The maker runs at the start of each hold, not here. It creates the tip in the world rather
    // than in the row, as the parent check below confirms.
    row->setInfoTipTrigerWidget("btn_go", [&]() -> BaseElement* {
        ++made;
        return world->createElement("uis/sampleRow:tip", "world");
    });
    engine::ui::Widget* go = row->findWidgetByName("btn_go");
    engine::ui::Widget* name = row->findWidgetByName("Label_name");
    row->onWidgetTouchEvent(go, engine::ui::TouchEventType::Began);
    BaseElement* tip = row->getInfoTip("btn_go");
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->getParent(), world);
    // Moving the finger does not end the hold; the tip leaves with Ended or Canceled.
    row->onWidgetTouchEvent(go, engine::ui::TouchEventType::Moved);
    row->onWidgetTouchEvent(go, engine::ui::TouchEventType::Ended);
    EXPECT_EQ(row->getInfoTip("btn_go"), nullptr);
    // The entry with its maker outlives the tip, so getInfoTip() returning null does not mean that
    // the widget has no tip set up.
    EXPECT_TRUE(row->hasInfoTipEntry("btn_go"));
    EXPECT_TRUE(world->findElementByIName("tip") == nullptr);

    row->onWidgetTouchEvent(go, engine::ui::TouchEventType::Began);
    ASSERT_NE(row->getInfoTip("btn_go"), nullptr);
    row->onWidgetTouchEvent(go, engine::ui::TouchEventType::Canceled);
    EXPECT_EQ(row->getInfoTip("btn_go"), nullptr);
    // Two holds, two calls: a tip is built anew each time and not kept for reuse.
    EXPECT_EQ(made, 2);

    // A widget without a maker leaves the map alone.
    row->onWidgetTouchEvent(name, engine::ui::TouchEventType::Began);
    row->onWidgetTouchEvent(name, engine::ui::TouchEventType::Ended);
    EXPECT_FALSE(row->hasInfoTipEntry("Label_name"));
}

TEST_F(UIElementTest, TheRootIsTheTopOfTheOwnerChainBelowTheWorld)
{
    UIElement* top = screen("uis/sampleRow");
    auto* middle = static_cast<UIElement*>(top->createElement("uis/sampleRow", "this"));
    auto* bottom = static_cast<UIElement*>(middle->createElement("uis/sampleRow", "this"));
    // The search stops below the world, so an element placed straight in it is its own root. The
    // two nested rows climb to that same element, bottom by way of middle.
    EXPECT_EQ(top->getRoot(), top);
    EXPECT_EQ(middle->getRoot(), top);
    EXPECT_EQ(bottom->getRoot(), top);
    // Never placed in a world, so there is no chain to climb and the root is null; callers cannot
    // count on getting the element itself.
    UIElement* loose = UIElement::create();
    EXPECT_EQ(loose->getRoot(), nullptr);
}

TEST_F(UIElementTest, WidgetTextsReachEveryLabelKindAndNothingElse)
{
    auto* label = engine::ui::Text::create();
    auto* atlas = engine::ui::TextAtlas::create();
    auto* bmFont = engine::ui::TextBMFont::create();
    UIElement::setWidgetText(label, "金币");
    UIElement::setWidgetText(atlas, "123");
    UIElement::setWidgetText(bmFont, "x");
    // A null widget and a plain one are both passed over without a crash, so the result of a
    // widget lookup can be handed in directly.
    UIElement::setWidgetText(nullptr, "ignored");
    UIElement::setWidgetText(engine::ui::Widget::create(), "ignored");
    EXPECT_EQ(label->getStringValue(), "金币");
    EXPECT_EQ(atlas->getStringValue(), "123");
    EXPECT_EQ(bmFont->getStringValue(), "x");
    // The format is applied to the number, so 42 with "x%d" gives "x42". Without a format the
    // plain number is written, and it replaces the old text.
    UIElement::setWidgetNumber(label, 42, "x%d");
    EXPECT_EQ(label->getStringValue(), "x42");
    UIElement::setWidgetNumber(label, 7);
    EXPECT_EQ(label->getStringValue(), "7");
}

TEST_F(UIElementTest, TheScreensCommandsComeFirstAndMissingWidgetsBuildNothing)
{
    UIElement* row = screen("uis/sampleRow");
    // No command in this table demands arguments, so a call with too few still reaches the
    // command, which has to cope with it, as "do" does below.
    for (const auto& r : uiElementCommands().rows()) EXPECT_EQ(r.minArgs, 0u) << r.name;
    // A name that matches no panel gives a null action, so callers must check before running it.
    EXPECT_EQ(command(row, "showDialog", {"no_such_panel"}), nullptr);
    EXPECT_EQ(command(row, "closeDialog", {"no_such_panel"}), nullptr);
    EXPECT_EQ(command(row, "showList", {"btn_go"}), nullptr); // not a list view
    EXPECT_NE(command(row, "do", {}), nullptr);
    // "delay" is not one of the screen's commands, so the lookup must go on to the element's
    // table; this guards against the screen's table hiding it.
    EXPECT_NE(command(row, "delay", {"1"}), nullptr); // the element's own table
    // The null results above are quiet: a missing widget is not logged as an error.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

} // namespace
