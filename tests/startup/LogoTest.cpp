// The splash: its colours, the data load on its frame and in its order, the
// second logo and the hand-over to the start scene.

#include "StartupSupport.h"
#include "support/DeepJson.h"

#include "Base/Element/BaseElement.h"

#include <optional>

#include "Base/Data/Tables/GameData.h"
#include "Base/App/Logo.h"
#include "Base/App/UserData.h"
#include "Base/App/VisibleRect.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/base/Director.h"
#include "engine/lua/LuaEngine.h"
#include "engine/renderer/ShaderCache.h"
#include "platform/fmod/FmodStudio.h"
#include "platform/umeng/MobClickCpp.h"

namespace {

using engine::Color3B;

// The splash is expected as the scene's first child. Gives null when no scene runs, when the scene
// is empty or when its first child is something else, so callers check the result before using it.
Logo* runningLogo()
{
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene || scene->getChildren().empty()) return nullptr;
    return dynamic_cast<Logo*>(scene->getChildren()[0]);
}

// The Lua value of an expression, as text ("nil" when it is nil).
std::string luaValue(const std::string& expression)
{
    lua_State* L = engine::LuaEngine::getInstance()->getLuaState();
    // tostring turns nil and booleans into text. Without it lua_tostring would return a null
    // pointer for them, and building a std::string from null is undefined.
    std::string code = "return tostring(" + expression + ")";
    if (luaL_dostring(L, code.c_str()) != 0) {
        // A failed chunk leaves its error message on the stack. Popping it keeps the stack level
        // for the next call.
        lua_pop(L, 1);
        return "error";
    }
    // Copies the text before the pop, since Lua may free the string once it is off the stack.
    std::string out = lua_tostring(L, -1);
    lua_pop(L, 1);
    return out;
}

const Color3B kWhite(255, 255, 255);

} // namespace

// Each of the two colours is read on its own: a bad component turns that whole colour white and
// leaves the other as given. Integers keep their low 8 bits, so 256 becomes 0 and -1 becomes 255,
// while a float such as 10.0 counts as bad even though its value is whole.
TEST_F(StartupTest, LogoColoursFollowTheCustomerFile)
{
    struct Case {
        const char* name;
        std::optional<std::string> file; // none: no file at all
        Color3B launch;
        Color3B logo2;
    };
    const Case cases[] = {
        {"absent", std::nullopt, kWhite, kWhite},
        {"empty", std::string(""), kWhite, kWhite},
        {"malformed", std::string("{\"data_config\": {"), kWhite, kWhite},
        {"not an object", std::string("[1, 2]"), kWhite, kWhite},
        {"no data_config", std::string(R"({"customer": "x"})"), kWhite, kWhite},
        {"null data_config", std::string(R"({"data_config": null})"), kWhite, kWhite},
        {"plain", std::string(R"({"data_config": {"logo_bg_color": {"r": 255, "g": 0, "b": 128}}})"),
         Color3B(255, 0, 128), kWhite},
        {"low 8 bits", std::string(R"({"data_config": {"logo_bg_color": {"r": 256, "g": -1, "b": 10}}})"),
         Color3B(0, 255, 10), kWhite},
        {"one float component", std::string(R"({"data_config": {"logo_bg_color": {"r": 10.0, "g": 1, "b": 2},
                                          "logo2_bg_color": {"r": 1, "g": 2, "b": 3}}})"),
         kWhite, Color3B(1, 2, 3)},
        {"missing component", std::string(R"({"data_config": {"logo_bg_color": {"r": 1, "g": 2}}})"), kWhite, kWhite},
        {"text component", std::string(R"({"data_config": {"logo_bg_color": {"r": 9, "g": 8, "b": 7},
                                          "logo2_bg_color": {"r": "1", "g": 2, "b": 3}}})"),
         Color3B(9, 8, 7), kWhite},
        {"nested 100,000 deep", testsupport::deepJsonObject(), kWhite, kWhite},
        {"logo2 black", std::string(R"({"data_config": {"logo2_bg_color": {"r": 0, "g": 0, "b": 0}}})"), kWhite,
         Color3B(0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.file)
            writeAsset("data/data_customer.json", *c.file);
        else
            removeAsset("data/data_customer.json");
        // Creates the splash directly, without a launch, so each case reads the file just written.
        Logo* logo = Logo::create();
        ASSERT_NE(logo, nullptr);
        EXPECT_TRUE(sameColor(logo->getColor(), c.launch));
        EXPECT_EQ(logo->getOpacity(), 255);
        EXPECT_TRUE(sameColor(logo->getLogo2BgColor(), c.logo2));
    }
}

TEST_F(StartupTest, SplashShowsTheLogoAndStartsSoundAndTaskQueue)
{
    launch();
    step(1);
    ASSERT_EQ(runningSceneName(), "Logo");
    Logo* logo = runningLogo();
    ASSERT_NE(logo, nullptr);
    ASSERT_NE(logo->getCurrentLogo(), nullptr);
    EXPECT_EQ(logo->getCurrentLogo()->getFileName(), "logo.png");
    EXPECT_EQ(logo->getCurrentLogo()->getLocalZOrder(), 0);
    EXPECT_EQ(logo->getCurrentLogo()->getPosition(), VisibleRect::center());
    EXPECT_EQ(logo->getCurrentLogo()->getParent(), logo);

    const auto& banks = fmodstub::log().loadedBanks;
    // The banks are looked up by full path below the asset directory, and their order in the log
    // is left open.
    EXPECT_NE(std::find(banks.begin(), banks.end(), m_assets + "media/Master Bank.bank"), banks.end());
    EXPECT_NE(std::find(banks.begin(), banks.end(), m_assets + "media/Master Bank.strings.bank"), banks.end());
}

TEST_F(StartupTest, MissingFirstLogoStillLoadsTheData)
{
    // Has to happen before the launch, as the splash picks up its picture when it is created.
    removeAsset("logo.png");
    launch();
    step(1);
    ASSERT_NE(runningLogo(), nullptr);
    EXPECT_EQ(runningLogo()->getCurrentLogo(), nullptr);
    // 1 + 91 steps reach frame 92, so the missing picture must not shift the load.
    step(91);
    EXPECT_TRUE(GameData::getInstance()->isDataLoaded());
}

TEST_F(StartupTest, DataLoadsInFrame92InItsOrder)
{
    // Set beforehand so that the false read after the load proves that the load cleared it.
    UserData::getInstance()->setAutoClearCache(true);
    launch();
    // One frame short of the load: data, log, Lua table, analytics and shaders must all still be
    // untouched. Together with the single step below this pins the load to one exact frame.
    step(91);
    EXPECT_FALSE(GameData::getInstance()->isDataLoaded());
    EXPECT_TRUE(logLines("load").empty());
    EXPECT_EQ(luaValue("game_data"), "nil");
    EXPECT_FALSE(umeng::stub::started());
    EXPECT_EQ(engine::ShaderCache::getInstance()->getProgram("grey_scale"), nullptr);

    step(1); // frame 92: the 1.5 s once-timer of the splash
    EXPECT_TRUE(GameData::getInstance()->isDataLoaded());
    EXPECT_GT(GameData::getInstance()->getPushTable().count(), 0u);
    const std::vector<std::string> expected = {
        "loading static data",          "load: GameData::preloadData", "load: lua/game_data.lua",
        "load: game_data_init",         "load: UserData::init",        "load: FileCache::init",
        "load: FileCache::cacheShader", "load: analytics session",
    };
    // The prefix "load" also matches "loading static data", so one comparison covers the opening
    // line and the steps, including their order and any extra step.
    std::vector<std::string> steps = logLines("load");
    EXPECT_EQ(steps, expected);

    // game_data_init ran after its file and built its lookups from the data.
    EXPECT_EQ(luaValue("game_data.ready"), "true");
    EXPECT_EQ(luaValue("game_data.red_dot_index.mail"), "3");
    EXPECT_EQ(luaValue("game_data.grade_colors[5]"), "#FFA01EFF");
    EXPECT_FALSE(UserData::getInstance()->getAutoClearCache());
    for (const char* key : {"blink_white", "grey_scale", "grey_scale_dim", "mask_sp0"})
        EXPECT_NE(engine::ShaderCache::getInstance()->getProgram(key), nullptr) << key;

    // The kit starts on first use, then the session.
    std::vector<std::string> kit;
    // Compares the whole list of recorded calls, so an additional call or a swapped order fails as
    // well.
    for (const auto& call : umeng::stub::calls()) kit.push_back(call.name);
    EXPECT_EQ(kit, (std::vector<std::string>{"startWithAppkey", "applicationWillEnterForeground"}));

    // Once only.
    step(30);
    // Another 30 frames must not fire the timer again.
    EXPECT_EQ(logLines("loading static data").size(), 1u);
}

TEST_F(StartupTest, SecondLogoSequenceLeadsToTheStartScene)
{
    writeAsset("data/data_customer.json",
               R"({"data_config": {"logo_bg_color": {"r": 1, "g": 2, "b": 3},
                                   "logo2_bg_color": {"r": 20, "g": 30, "b": 40}}})");
    launch();
    step(92);
    Logo* logo = runningLogo();
    ASSERT_NE(logo, nullptr);
    // After the load the splash holds the first logo, the backdrop and the second logo. The
    // current logo already means the second one although it is still hidden, so the first has to
    // be fetched from the children.
    ASSERT_EQ(logo->getChildrenCount(), 3u);
    engine::Node* first = logo->getChildren()[0];
    engine::Sprite* second = logo->getCurrentLogo();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getFileName(), "logo2.png");
    EXPECT_EQ(second->getLocalZOrder(), 3);
    EXPECT_FALSE(second->isVisible());
    EXPECT_EQ(second->getPosition(), VisibleRect::center());
    engine::LayerRGBA* backdrop = nullptr;
    // The backdrop has no getter and is found by its z order: 2 lies above the first logo at 0 and
    // below the second at 3, so it can cover the one without hiding the other. If the node is not
    // a colour layer the cast gives null and the assert below stops the test.
    for (engine::Node* child : logo->getChildren())
        if (child->getLocalZOrder() == 2) backdrop = dynamic_cast<engine::LayerRGBA*>(child);
    ASSERT_NE(backdrop, nullptr);
    EXPECT_TRUE(sameColor(backdrop->getColor(), Color3B(20, 30, 40)));
    EXPECT_EQ(backdrop->getOpacity(), 0);

    // The backdrop fades in over 0.3 s (frames 93 to 111), then the logos swap.
    step(10);
    // Frame 102 is in the middle of the fade, so the opacity lies strictly between its ends and
    // the swap has not happened yet.
    EXPECT_GT(backdrop->getOpacity(), 0);
    EXPECT_LT(backdrop->getOpacity(), 255);
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(second->isVisible());
    step(10); // frame 112
    EXPECT_EQ(backdrop->getOpacity(), 255);
    EXPECT_FALSE(first->isVisible());
    EXPECT_TRUE(second->isVisible());

    // 1.6 s of sequence, first stepped (at 0 s) in frame 93; 96 steps of a
    // float 1/60 fall just short of 1.6, so it ends in frame 190.
    step(189 - 112);
    EXPECT_EQ(runningSceneName(), "Logo");
    step(1);
    EXPECT_EQ(runningSceneName(), "scenes/startScene");
    EXPECT_EQ(engine::Director::getInstance()->getTotalFrames(), 190u);
}

TEST_F(StartupTest, WithoutSecondLogoTheStartSceneFollowsTheLoad)
{
    // With no second logo there is no sequence to wait for, so the load and the change of scene
    // both fall in frame 92.
    removeAsset("logo2.png");
    launch();
    step(91);
    EXPECT_EQ(runningSceneName(), "Logo");
    step(1);
    EXPECT_TRUE(GameData::getInstance()->isDataLoaded());
    EXPECT_EQ(runningSceneName(), "scenes/startScene");
    // The start scene is the first entry of the scene stack.
    ASSERT_EQ(BaseElement::getSceneStack().size(), 1u);
    EXPECT_EQ(BaseElement::getTopScene().name, "scenes/startScene");
}

// Covers a script that is missing, does not parse, defines no function, raises an error or defines
// a number in the function's place. In each case the later load steps must still run: user data,
// shaders, analytics and the change of scene.
TEST_F(StartupTest, ScriptFailuresInTheLoadDoNotStopTheSplash)
{
    struct Case {
        const char* name;
        const char* script; // none: no lua/game_data.lua at all
    };
    const Case cases[] = {
        {"no file", nullptr},
        {"syntax error", "function game_data_init( return 1 end\n"},
        {"no function", "game_data = {}\n"},
        {"function raises", "function game_data_init() error('broken table') end\n"},
        {"not a function", "game_data_init = 7\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The Lua state and the loaded data outlive a launch, so without a reset a game_data_init
        // from the case before could hide the failure.
        resetProcess();
        if (c.script)
            writeAsset("lua/game_data.lua", c.script);
        else
            removeAsset("lua/game_data.lua");
        // Removes the second logo's sequence, so the start scene can be checked right at frame 92.
        removeAsset("logo2.png");
        UserData::getInstance()->setAutoClearCache(true);
        launch();
        step(92);
        EXPECT_TRUE(GameData::getInstance()->isDataLoaded());
        EXPECT_FALSE(UserData::getInstance()->getAutoClearCache());
        EXPECT_NE(engine::ShaderCache::getInstance()->getProgram("grey_scale"), nullptr);
        EXPECT_TRUE(umeng::stub::started());
        EXPECT_EQ(runningSceneName(), "scenes/startScene");
        // Each failure path has to pop its error message or the value that was not a function;
        // anything left behind would show as a stack height above 0.
        EXPECT_EQ(lua_gettop(engine::LuaEngine::getInstance()->getLuaState()), 0);
    }
}
