// The "Element" script package against a running World: every name the
// scripts reach, the argument and self errors, defaults and text back, the
// global models and the handlers of the hand-written functions.
#include <gtest/gtest.h>

#include "Base/Element/LuaCallerElement.h"
#include "System/Model/ItemsVarData.h"
#include "System/Model/PlayerModel.h"
#include "support/ElementPackageSupport.h"
#include "support/UIFixture.h"

namespace {

// Gives each test a fresh Lua state with the package opened in it, on top of the running World of
// the UITest base. Tests talk to the scripts through two helpers: setGlobal hands an element to
// Lua under a name, and run executes a chunk and reads back what it left in the global "out".
class ElementPackageTest : public UITest {
protected:
    // Static, so it hides the base version rather than overriding it. The base setup therefore has
    // to be called by hand, and it comes first because the models below are made on top of it.
    static void SetUpTestSuite()
    {
        UITest::SetUpTestSuite();
        // Made once for the process: the empty stage row and the item cache.
        (new StageModel(nullptr))->release();
        ItemsVarData::getInstance();
    }
    void SetUp() override
    {
        // The base fixture goes first, then the state, then the script type hook. TearDown undoes
        // these in the opposite order.
        UITest::SetUp();
        lua = openElementPackageInFreshState();
        ScreenSetup::installScriptType();
    }
    // The script type hook, the Lua engine and the NetworkManager are all process-wide, so
    // anything left here would leak into the next test. The UI base goes last because the objects
    // above it were set up after it.
    void TearDown() override
    {
        LuaCaller::setScriptTypeHook(nullptr);
        engine::LuaEngine::destroyInstance();
        NetworkManager::destroyInstance();
        UITest::TearDown();
    }
    // Runs the chunk and gives the global "out" as text.
    std::string run(const std::string& code)
    {
        // A failing chunk is reported but does not stop the helper, so "out" is still read and may
        // hold the value of an earlier run in the same test.
        EXPECT_EQ(lua->executeString(code), 0) << code;
        lua_State* L = lua->getLuaState();
        lua_getglobal(L, "out");
        // lua_isstring also accepts numbers, so a numeric result such as #list arrives as text
        // like "0". Booleans become words, and nil or a table becomes the empty string.
        std::string text = lua_isstring(L, -1)
                               ? lua_tostring(L, -1)
                               : (lua_isboolean(L, -1) ? (lua_toboolean(L, -1) ? "true" : "false") : "");
        // The value may be popped only now, after the text was copied into the std::string. The
        // pointer from lua_tostring belongs to Lua and is not guaranteed once the value has left
        // the stack.
        lua_pop(L, 1);
        return text;
    }
    // Pushes the element as "UIElement" whatever its C++ class is, so functions of a more specific
    // class need a push under their own type name. lua_setglobal pops the value and leaves the
    // stack balanced.
    void setGlobal(const char* name, BaseElement* e)
    {
        lua->pushObject(e, "UIElement");
        lua_setglobal(lua->getLuaState(), name);
    }
    // Borrowed from the engine, not owned: it is valid from SetUp until TearDown destroys the
    // engine instance.
    engine::LuaStack* lua = nullptr;
};

// A name counts as reachable when Lua's type() gives the expected word for it. Nothing is called
// here, so arguments and results are left to the tests below.
TEST_F(ElementPackageTest, EveryClassFunctionAndConstantIsReachable)
{
    // Class names with the functions expected on them. The spellings are what scripts type, so
    // names such as getTotoalTimes or setInfoTipTrigerWidget have to match the registration letter
    // by letter.
    const std::vector<std::pair<std::string, std::vector<std::string>>> names = {
        {"BaseElement",
         {"RemoveSelf",
          "RemoveSelfAsync",
          "sendEvent",
          "postEvent",
          "startWatch",
          "stopWatch",
          "pauseWatch",
          "resumeWatch",
          "pauseAllWatch",
          "resumeAllWatch",
          "removeWatcher",
          "findElementByIName",
          "findWidgetByName",
          "createElement",
          "playAm",
          "isAmPlayingDone",
          "clearPendingAm",
          "clearAms",
          "transformTo",
          "setDirection",
          "getDirection",
          "getRadians",
          "getOwner",
          "getWorld",
          "getPositionInWorld",
          "isInWorld",
          "isVisibleInWorld",
          "getCName",
          "getIName",
          "setIName",
          "getClsType",
          "amIdToMovement",
          "isBindToOwner",
          "bindToOwner",
          "setTouchEnable",
          "getTouchEnable",
          "isDragSource",
          "isDragTarget",
          "setDragSourceEnable",
          "setDragTargetEnable",
          "getFrames",
          "getAm",
          "getContent",
          "pause",
          "resume",
          "setBright",
          "replaceScene",
          "pushScene",
          "goToScene",
          "popToScene",
          "isTopScene",
          "setAmParticlePosType",
          "setOnRemoveListener"}},
        {"World", {"getFromRunningScene", "create", "getSceneElement", "removeAllElements"}},
        {"UIElement", {"updateUi",           "updateUiAsync",    "scheduleUpdateUi",
                       "unscheduleUpdateUi", "createElement",    "getRoot",
                       "notifyUiEvent",      "sendTip",          "sendUpTip",
                       "showWaitingTip",     "removeWaitingTip", "addListElement",
                       "showItemSourceDlg",  "goldCostCheck",    "diamondCostCheck",
                       "tiliEnoughCheck",    "vipMetCheck",      "showDialog",
                       "closeDialog",        "showListView",     "reward",
                       "rewardEx",           "confirmAuto",      "confirm",
                       "confirmOne",         "charge",           "setInfoTipTrigerWidget",
                       "setClickedListener"}},
        {"ConfirmDialog", {"setMessage", "setTitle", "close"}},
        {"RichTextElement", {"parse"}},
        {"Util",
         {"getCurrTime", "secsToTimeStr", "secsToMinSecsStr", "getStringFromFile", "setGray", "setGrayScaleCascade"}},
        {"NetworkManager", {"getInstance", "postRawReq", "postRawReqWithResp"}},
        {"ItemsVarData", {"getInstance", "getItemCount"}},
        {"PlaneModel", {"getDisplayName", "getDisplayNameColor", "getBreaks"}},
        {"PlanesModel",
         {"getOwnedPlaneCount", "getPlane", "equipWingman", "unEquipWingman", "unSelectPlaneForEndLess"}},
        {"StageModel",
         {"getDisplayName", "getPreviewCName", "getDescription", "getTotoalTimes", "setExtra", "setPlayerBuf",
          "getDropShowItems"}},
        {"StagesModel", {"getStage", "setCurrStageModel", "setCurrStageMode"}},
        {"SoundMgr",
         {"playFmodMusic", "playFmodEffect", "playFmodForegroundMusic", "stopFmodMusic", "stopFmodForegroundMusic"}},
        {"PlayerModel", {"getPlayerGrade", "isSystemLocked", "getUid"}},
        {"GuideCenter", {"getInstance", "startParagraph"}},
        {"ItemModel", {"getType"}},
        {"ItemsModel", {"getIconGradePath", "getItem"}},
        {"TextInputElement", {"setText", "getText", "setActive", "setTextInputListener"}},
        {"MaterialIcon",
         {"setCountEnabled", "setItemCountEnabled", "setDetailsEnabled", "setBackgroundEnabled", "setGradeFrame",
          "setSelected", "setHightlight", "setItemName", "setStarLevel", "setWingmanStarLevel", "setPlaneBreak",
          "setImage"}},
        {"RoleIcon",
         {"create", "setGradeBackGround", "setGradeEnabled", "setBackgroundEnabled", "setGradeFrame", "setHightlight",
          "setRole"}},
        {"TabListElement", {"addItem", "setSelectedItem", "getSelectedItem", "showReddot", "addSelectedEvent"}},
        {"EnemyIconElement",
         {"setEnemy", "setBackgroundEnabled", "setGradeFrameEnabled", "setSourceStoneEnabled", "setIsBoss",
          "setLevelEnabled", "setSideViewEnabled", "showBossAm"}},
    };
    // The dot lookup follows the class's metatable, so a function inherited from a script base
    // passes too. A missing function gives "nil", while a missing class makes the chunk itself
    // fail, which run reports.
    for (const auto& cls : names)
        for (const auto& fn : cls.second)
            EXPECT_EQ(run("out = type(" + cls.first + "." + fn + ")"), "function") << cls.first << "." << fn;

    // The numbers are three position types 0 to 2, four stage modes 0 to 3 and two text input
    // events 0 and 1, in the order of the list. Scripts compare against these values, so
    // renumbering one of the native constants shows up here.
    EXPECT_EQ(run("out = table.concat({kCCPositionTypeFree, kCCPositionTypeRelative, kCCPositionTypeGrouped, "
                  "StagesModel.STAGE_MODE_NORMAL, StagesModel.STAGE_MODE_ENDLESS, StagesModel.STAGE_MODE_GILD, "
                  "StagesModel.STAGE_MODE_GHOST, TextInputEventBegin, TextInputEventEnd}, ',')"),
              "0,1,2,0,1,2,3,0,1");
    // These two are plain globals rather than members of a class. Their two types are joined
    // without a separator.
    EXPECT_EQ(run("out = type(printElementTouchPath) .. type(printWidgetTouchPath)"), "functionfunction");
    // The classes of screens that are not built yet are registered, empty.
    for (const char* cls :
         {"StartScene", "StageSelectElement", "DepotSaleConfirm", "PlaneDemoELement", "PlaneSelectElement"})
        EXPECT_EQ(run(std::string("out = type(") + cls + ")"), "table") << cls;
    // PlaneSelectElement's script base is BaseElement: UIElement's functions are not found.
    EXPECT_EQ(run("out = tostring(rawget(PlaneSelectElement, 'updateUi')) .. ' ' .. "
                  "tostring(getmetatable(PlaneSelectElement) == BaseElement) .. ' ' .. "
                  "tostring(getmetatable(StartScene) == UIElement)"),
              "nil true true");
}

TEST_F(ElementPackageTest, WrongArgumentsAndDeadObjectsRaiseErrorsNamingTheFunction)
{
    setGlobal("e", screen("uis/sampleRow"));
    // Each pair holds a call and a piece of the message it must raise. The calls cover wrong
    // types, missing arguments and a missing listener id. The last two rows assign to global
    // models, where the error comes from the variable's setter and names no function.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"e:sendEvent({})", "error in function 'sendEvent'."},
        {"e:sendEvent('a', 'b')", "error in function 'sendEvent'."},
        {"e:postEvent('a', 'x')", "error in function 'postEvent'."},
        {"e:setDirection()", "error in function 'setDirection'."},
        {"BaseElement.isTopScene(e, 'x')", "error in function 'isTopScene'."},
        {"UIElement:sendTip()", "error in function 'sendTip'."},
        {"e:createElement('a', 5, 6)", "error in function 'createElement'."},
        {"UIElement:confirm('m')", "error in function 'confirm'."},
        {"UIElement:confirm('m', 1)", "error in function 'confirm'."},
        {"UIElement:reward(1)", "error in function 'reward'."},
        {"e:setClickedListener(1)", "error in function 'setClickedListener'."},
        {"e:setOnRemoveListener(function() end)", "error in function 'setOnRemoveListener'."},
        {"NetworkManager:getInstance():postRawReq('x')", "error in function 'postRawReq'."},
        {"NetworkManager:getInstance():postRawReqWithResp(1)", "error in function 'postRawReqWithResp'."},
        {"GuideCenter:getInstance():startParagraph(1)", "error in function 'startParagraph'."},
        {"player_model = nil", "invalid type in variable assignment."},
        {"items_model = e", "invalid type in variable assignment."},
    };
    for (const auto& c : cases) {
        // pcall keeps the error inside the chunk, so the chunk itself succeeds and "out" becomes
        // "false" plus the message. A call that wrongly succeeded would give "true nil" and fail
        // both checks below.
        std::string msg =
            run("local ok, err = pcall(function() " + c.first + " end) out = tostring(ok) .. ' ' .. tostring(err)");
        EXPECT_NE(msg.find("false "), std::string::npos) << c.first;
        // Only a part is searched for, because the full message carries more text than the piece
        // listed in the table.
        EXPECT_NE(msg.find(c.second), std::string::npos) << c.first << " -> " << msg;
    }

    // A dead element's script value raises "invalid 'self'".
    UIElement* gone = screen("uis/sampleRow");
    setGlobal("gone", gone);
    gone->RemoveSelf();
    // The frames let the removal finish. The Lua global still holds its value afterwards, but the
    // C++ pointer must not be used from here on.
    frames(2);
    // Each function gets an argument it accepts, a text for sendEvent and nil for
    // setClickedListener, so that the error can only come from the dead self and not from the
    // argument check.
    for (const char* fn : {"sendEvent", "setClickedListener"}) {
        std::string call = std::string("gone:") + fn + (std::string(fn) == "sendEvent" ? "('x')" : "(nil)");
        EXPECT_NE(run("local ok, err = pcall(function() " + call + " end) out = tostring(err)")
                      .find(std::string("invalid 'self' in function '") + fn + "'"),
                  std::string::npos)
            << fn;
    }
}

TEST_F(ElementPackageTest, DefaultsTextBackAndTheGlobalModels)
{
    UIElement* row = screen("uis/sampleRow");
    setGlobal("e", row);
    // Text arguments come back after the result; an absent place is "this".
    EXPECT_EQ(run("local c, a, b = e:createElement('uis/sampleRow') out = tostring(c ~= nil) .. ' ' .. a .. ' ' .. "
                  "tostring(b)"),
              "true uis/sampleRow nil");
    // The part after the colon becomes the instance name, so findElementByIName('kid') finds the
    // new element, while the text that comes back is the full string that was passed in. The
    // comparison with c also shows that both calls give the same script value for one native
    // element.
    EXPECT_EQ(run("local c, a, b = e:createElement('uis/sampleRow:kid', 'this') "
                  "out = tolua.type(c) .. ' ' .. a .. ' ' .. b .. ' ' .. tostring(e:findElementByIName('kid') == c)"),
              "BaseElement uis/sampleRow:kid this true");
    // A failed lookup gives nil in the first place and does not shift the results: the name still
    // comes back as the second one.
    EXPECT_EQ(run("local p, n = planes_model:getPlane('no_such_plane') out = tostring(p) .. ' ' .. n"),
              "nil no_such_plane");
    // sendEvent has no result of its own here, so the text that comes back is the first value.
    EXPECT_EQ(run("out = e:sendEvent('ping')"), "ping");
    EXPECT_EQ(run("e:setIName('renamed') out = e:getIName()"), "renamed");
    // 3661 seconds are 1 hour, 1 minute and 1 second, giving "01:01:01". 61 seconds in the shorter
    // format give "01:01".
    EXPECT_EQ(run("out = Util:secsToTimeStr(3661) .. ' ' .. Util:secsToMinSecsStr(61)"), "01:01:01 01:01");
    // The global is read twice, and both reads must give the same script value. If they differed,
    // the "and" would stop at false and "out" would read "false" instead of the type name.
    EXPECT_EQ(run("out = rawequal(player_model, player_model) and tolua.type(player_model)"), "PlayerModel");

    // Assigning copies the whole model into the native global, which keeps its address.
    PlayerModel* before = &player_model;
    // Lives on this function's stack, so the script global "other" made from it may be used only
    // inside this test.
    PlayerModel other;
    other.setUid("uid-42");
    lua->pushObject(static_cast<void*>(&other), "PlayerModel");
    lua_setglobal(lua->getLuaState(), "other");
    int bound = 0;
    // The key 7 is what removes the listener again below. The lambda holds a reference to the
    // local "bound" while player_model outlives the test, so the removal must happen before the
    // function returns.
    player_model.uid.addListener([&bound] { ++bound; }, 7);
    EXPECT_EQ(run("player_model = other out = player_model:getUid()"), "uid-42");
    // Native code that keeps a pointer or reference to the global model depends on this: the
    // assignment may replace the contents but not the object.
    EXPECT_EQ(&player_model, before);
    // The global keeps its own values and bindings: they read it, not the source.
    other.setUid("changed");
    EXPECT_EQ(player_model.uid.get(), "uid-42");
    player_model.uid.notifyListener();
    // Exactly 1 proves two things: the listener survived the assignment, and neither the
    // assignment nor the later change to the source had already fired it.
    EXPECT_EQ(bound, 1);
    player_model.uid.removeListener(7);
    // The model is a process-wide global, so the uid is emptied again for the tests that follow.
    player_model.setUid("");

    // The stage members the scripts write.
    auto* stage = new StageModel(nullptr);
    lua->pushObject(stage, "StageModel");
    lua_setglobal(lua->getLuaState(), "stage");
    // setExtra gives its text back, which lands in "out". The setPlayerBuf call is a separate
    // statement in the same chunk, and its number is checked on the native side as buffPercent.
    EXPECT_EQ(run("out = stage:setExtra('x1') stage:setPlayerBuf(25)"), "x1");
    EXPECT_EQ(stage->extra, "x1");
    EXPECT_EQ(stage->buffPercent, 25);
    // A stage made without a row gives an empty table rather than nil. The # operator would raise
    // an error on nil and fail the chunk.
    EXPECT_EQ(run("out = #stage:getDropShowItems()"), "0");
    // Drops the reference held since the new above. The script global "stage" is not used after
    // this point.
    stage->release();
}

// Each handler writes into a Lua global, and a later chunk joins that list into "out". This checks
// how often a handler ran as well as what it was given.
TEST_F(ElementPackageTest, HandlersRunWithTheirCallbacksArguments)
{
    UIElement* row = screen("uis/sampleRow");
    setGlobal("e", row);

    // Clicks reach the handler by widget name; nil restores the widget actions.
    run("clicks = {} e:setClickedListener(function(name) clicks[#clicks + 1] = name end)");
    click(row, "btn_go");
    EXPECT_EQ(run("out = table.concat(clicks, ',')"), "btn_go");
    run("e:setClickedListener(nil)");
    click(row, "btn_go");
    // The second click must leave no trace. With the handler still attached the list would read
    // "btn_go,btn_go".
    EXPECT_EQ(run("out = table.concat(clicks, ',')"), "btn_go");

    // A nil remove listener disables its id; the others still run, with the element.
    run("removed = {} "
        "e:setOnRemoveListener(function(x) removed[#removed + 1] = 'a:' .. x:getCName() end, 1) "
        "e:setOnRemoveListener(function(x) removed[#removed + 1] = 'b' end, 2) "
        "e:setOnRemoveListener(nil, 2)");
    // Handler 1 calls getCName on its argument, so the element must still be usable while the
    // remove listeners run. After the frame below, neither row nor the script global e may be
    // used.
    row->RemoveSelf();
    frames(1);
    EXPECT_EQ(run("out = table.concat(removed, ',')"), "a:uis/sampleRow");

    // reward: with nothing changed, the follow-up runs at once; without one nothing happens.
    EXPECT_EQ(run("out = 'no' UIElement:reward() UIElement:reward(function() out = 'done' end)"), "done");

    // confirm: the OK handler gets the dialog; a missing cancel handler only closes.
    EXPECT_EQ(run("local d, m = UIElement:confirm('sure?', function(dlg) okDialog = dlg end) "
                  "dialog = d out = tolua.type(d) .. ' ' .. m"),
              "BaseElement sure?");
}

TEST_F(ElementPackageTest, InputAndInfoTipHandlers)
{
    // The text input's listener gets TextInputEventBegin, then TextInputEventEnd.
    auto* box =
        make<TextInputElement>("box", engine::Vec2(10, 10), R"({"class_type": "TextInputElement", "edit_type": 1})");
    // Pushed under its own type name instead of through setGlobal, because setTextInputListener
    // belongs to TextInputElement and would not be found on a value typed as "UIElement".
    lua->pushObject(box, "TextInputElement");
    lua_setglobal(lua->getLuaState(), "box");
    run("events = {} box:setTextInputListener(function(ev) events[#events + 1] = ev end)");
    // The edit box callbacks are called directly, so the test needs no keyboard or focus. Their
    // order decides the order of the recorded events.
    box->editBoxEditingDidBegin(box->getEditBox());
    box->editBoxEditingDidEnd(box->getEditBox());
    EXPECT_EQ(run("out = table.concat(events, ',') .. ' ' .. tostring(events[1] == TextInputEventBegin)"), "0,1 true");

    // The creator handler's element is the info tip; nil gives none.
    UIElement* row = screen("uis/sampleRow");
    setGlobal("e", row);
    // The creator is only stored here and the widget name comes back as text. createElement
    // returns its text arguments after the element, and the first result is the one that becomes
    // the tip.
    EXPECT_EQ(run("out = e:setInfoTipTrigerWidget('btn_go', function() "
                  "return e:getWorld():createElement('uis/sampleRow:tip', 'world') end)"),
              "btn_go");
    // The start of the touch runs the creator, after which getInfoTip can find the tip by the
    // widget's name.
    row->onWidgetTouchEvent(row->findWidgetByName("btn_go"), engine::ui::TouchEventType::Began);
    BaseElement* tip = row->getInfoTip("btn_go");
    // Fatal on purpose, because the next line dereferences the pointer.
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->getIName(), "tip");
    // Ends the first touch before the creator is replaced, so that the second Began starts a new
    // one.
    row->onWidgetTouchEvent(row->findWidgetByName("btn_go"), engine::ui::TouchEventType::Ended);
    // A creator that fails gives no tip.
    run("e:setInfoTipTrigerWidget('btn_go', function() error('no tip') end)");
    row->onWidgetTouchEvent(row->findWidgetByName("btn_go"), engine::ui::TouchEventType::Began);
    // The error raised in the script does not reach C++: the touch goes on and the widget simply
    // has no tip. The new creator also replaced the earlier one for the same widget, otherwise a
    // tip would be found here.
    EXPECT_EQ(row->getInfoTip("btn_go"), nullptr);
    row->onWidgetTouchEvent(row->findWidgetByName("btn_go"), engine::ui::TouchEventType::Ended);
    EXPECT_EQ(run("out = printElementTouchPath(e, 'path')"), "path");
    // The path runs from the outermost element inwards, with a dot between instance names: a world
    // named "w" holding a row named "r" would give "w.r".
    EXPECT_EQ(elementTouchPath(row), world->getIName() + "." + row->getIName());
}

} // namespace
