// The load hook, the renderer start entry, the delegate's launch, background
// and foreground hooks, and VisibleRect.

#include "StartupSupport.h"

#include <cmath>
#include <filesystem>
#include <fstream>

#include "Base/App/AppDelegate.h"
#include "Base/App/AppMain.h"
#include "Base/Data/Tables/GameData.h"
#include "System/Operation/TVXOp_SDK.h"
#include "System/Operation/TVXOp_Utils.h"
#include "Base/App/VisibleRect.h"
#include "engine/base/Director.h"
#include "engine/base/GLView.h"
#include "engine/base/NotificationCenter.h"
#include "engine/lua/LuaEngine.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/GLState.h"
#include "engine/renderer/ShaderCache.h"
#include "engine/renderer/TextureCache.h"
#include "platform/fmod/FmodStudio.h"
#include "platform/jni/JavaSide.h"
#include "platform/jni/JniHelper.h"
#include "platform/umeng/MobClickCpp.h"

namespace {

// Counts the posts of a few engine notifications.
struct Posts {
    std::vector<std::string> names;
    // Registers one observer per name, keyed by this object's address. Each callback captures this
    // and its own copy of the name, so the Posts must stay at one address while it is watching. A
    // name listed twice would be subscribed twice.
    void watch(const std::vector<std::string>& which)
    {
        for (const std::string& n : which)
            engine::NotificationCenter::getInstance()->addObserver(this, n,
                                                                   [this, n](engine::Ref*) { names.push_back(n); });
    }
    // Unsubscribes by the same key. The callbacks hold a raw pointer to this object, so a post
    // after its scope ended would otherwise write to a dead vector.
    ~Posts() { engine::NotificationCenter::getInstance()->removeAllObservers(this); }
};

// Counts the calls the analytics stub recorded under this name since its last reset. A name that
// was not called gives 0.
size_t umengCalls(const std::string& name)
{
    return umeng::stub::callsOf(name).size();
}

// The expected positions are derived from sizes rounded to three decimals, such as 853.333, so
// exact equality would fail. The label tells which anchor is off.
void expectNear(const engine::Vec2& p, float x, float y, const char* what)
{
    EXPECT_NEAR(p.x, x, 0.01f) << what;
    EXPECT_NEAR(p.y, y, 0.01f) << what;
}

} // namespace

// Calls the native entry twice. The first call has to build the view and the delegate; the second
// has to keep both the delegate and the scene and rebuild only the GPU side.
TEST_F(StartupTest, LoadHookAndRendererStartMakeOneDelegate)
{
    EXPECT_EQ(javaside::loadNativeLibrary(), JNI_VERSION_1_4);
    // The load hook has to give the same VM to the JNI helper and to the analytics kit.
    EXPECT_EQ(JniHelper::getJavaVM(), javaside::vm());
    EXPECT_EQ(umeng::stub::javaVM(), javaside::vm());

    // First start: a GL view of the surface size, a delegate, its launch.
    Java_com_tvx_vireth2_GameRenderer_nativeInit(javaside::env(), nullptr, 1080, 1920);
    engine::Application* app = engine::Application::getInstance();
    // The cast shows that the engine's application singleton is the delegate. The pointer is kept
    // and compared again after the second start.
    ASSERT_NE(dynamic_cast<AppDelegate*>(app), nullptr);
    engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getFrameSize().width, 1080.0f);
    EXPECT_EQ(view->getFrameSize().height, 1920.0f);
    step(1);
    EXPECT_EQ(runningSceneName(), "Logo");

    // A re-created GL context: state cache, shaders, primitives and textures
    // rebuilt before the event is posted, the director's GL defaults after it;
    // the same delegate and scene.
    struct GpuCounts {
        unsigned stateCache, shaders, primitives, textures, glDefaults;
        bool operator==(const GpuCounts& o) const
        {
            return stateCache == o.stateCache && shaders == o.shaders && primitives == o.primitives &&
                   textures == o.textures && glDefaults == o.glDefaults;
        }
    };
    // Reads the live counters on each call, so the same lambda serves for the state before the
    // restart, during the event and after it.
    auto counts = [] {
        return GpuCounts{engine::GLState::getStateCacheInvalidations(),
                         unsigned(engine::ShaderCache::getInstance()->getReloadCount()),
                         engine::GLState::getPrimitiveInits(),
                         unsigned(engine::TextureCache::getInstance()->getReloadAllCount()),
                         engine::Director::getInstance()->getGLDefaultValuesCount()};
    };
    const GpuCounts before = counts();
    std::vector<GpuCounts> atPost;
    // Takes the counters while the event is being delivered. Totals read after the call could not
    // tell whether a rebuild came before or after the post. The address of atPost serves as the
    // observer key, so removal by that key leaves other observers alone.
    engine::NotificationCenter::getInstance()->addObserver(&atPost, "event_come_to_foreground",
                                                           [&](engine::Ref*) { atPost.push_back(counts()); });
    unsigned recreated = engine::getGLContextRecreateCount();
    // The launch logs this text, so an unchanged count after the second start shows that the
    // launch hook did not run again.
    size_t launches = logLines("design resolution").size();
    Java_com_tvx_vireth2_GameRenderer_nativeInit(javaside::env(), nullptr, 1080, 1920);
    engine::NotificationCenter::getInstance()->removeAllObservers(&atPost);
    EXPECT_EQ(engine::Application::getInstance(), app);
    // At the moment of the post the four rebuilds have each happened exactly once, while the
    // director's defaults are still untouched. A second rebuild of any of them would fail the
    // comparison too.
    const GpuCounts rebuilt{before.stateCache + 1, before.shaders + 1, before.primitives + 1, before.textures + 1,
                            before.glDefaults};
    ASSERT_EQ(atPost.size(), 1u);
    EXPECT_TRUE(atPost[0] == rebuilt);
    GpuCounts after = rebuilt;
    after.glDefaults += 1;
    EXPECT_TRUE(counts() == after);
    EXPECT_EQ(engine::getGLContextRecreateCount(), recreated + 1);
    EXPECT_EQ(logLines("design resolution").size(), launches);
    step(1);
    EXPECT_EQ(runningSceneName(), "Logo");
}

TEST_F(StartupTest, LaunchSetsFrameSearchPathsAndScripts)
{
    launch();
    engine::Director* director = engine::Director::getInstance();
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60.0);
    EXPECT_EQ(director->getOpenGLView()->getResolutionPolicy(), engine::ResolutionPolicy::NO_BORDER);

    std::string d = TVXOp_SDK::getResourceDir();
    const std::vector<std::string>& paths = engine::FileUtils::getInstance()->getSearchPaths();
    ASSERT_GE(paths.size(), 5u);
    // rfind from position 0 is a prefix test: the first search path has to lie in the resource
    // directory, or a downloaded file could not win over the packaged one.
    EXPECT_EQ(paths[0].rfind(d, 0), 0u) << paths[0];
    EXPECT_NE(paths[1].find("/lua"), std::string::npos) << paths[1];
    EXPECT_NE(paths[2].find("/lua_support"), std::string::npos) << paths[2];

    // The script package and its two modules.
    engine::LuaStack* lua = engine::LuaEngine::getInstance()->getLuaStack();
    EXPECT_TRUE(lua->isTypeRegistered("BaseElement"));
    // executeString returns 0 on success, so a failed assert inside the Lua chunk shows up here as
    // a non-zero result.
    EXPECT_EQ(lua->executeString("assert(type(require('protobuf.c').encode) == 'function')"), 0);
    EXPECT_EQ(lua->executeString("assert(cjson.encode({1, 2}) == '[1,2]')"), 0);
    EXPECT_EQ(lua->executeString("assert(require('cjson') == cjson)"), 0);

    // A file downloaded into the resource directory (stored under its
    // substituted name) shadows the packaged one.
    std::string shadow = TVXOp_Utils::updateFilePath(d, d + "/lua/game_data.lua");
    ASSERT_FALSE(shadow.empty());
    // ofstream does not create directories, so the parent has to exist first. The stream below is
    // a temporary and is closed at the end of its statement, which puts the script on disk before
    // the load reads it.
    std::filesystem::create_directories(std::filesystem::path(shadow).parent_path());
    std::ofstream(shadow) << "function game_data_init() downloaded = true return 1 end\n";
    // Path lookups are cached, so one made before the file existed could still lead to the
    // packaged script.
    engine::FileUtils::getInstance()->purgeCachedEntries();
    step(92);
    ASSERT_TRUE(GameData::getInstance()->isDataLoaded());
    // The downloaded script sets downloaded and leaves game_data alone, while the packaged one
    // creates game_data. Checking both shows that one replaced the other and that they did not
    // both run.
    EXPECT_EQ(lua->executeString("assert(downloaded == true and game_data == nil)"), 0);
}

// The view scales by the larger ratio of frame to design size. For 1080x1920 these are 1080/512 =
// 2.11 and 1920/853.333 = 2.25, so 480 x 853.333 stays visible. The 480x800 rect is centred in the
// design size, not in the visible size: x = (512 - 480) / 2 = 16, y = (853.333 - 800) / 2 =
// 26.667.
TEST_F(StartupTest, DesignResolutionAndVisibleRectFollowTheFrame)
{
    struct Case {
        int w, h;
        float designW, designH, visibleW, visibleH, x, y;
    };
    const Case cases[] = {
        {480, 800, 480.0f, 800.0f, 480.0f, 800.0f, 0.0f, 0.0f},
        {1080, 1920, 512.0f, 853.333f, 480.0f, 853.333f, 16.0f, 26.667f},
        {1920, 1080, 1422.222f, 2370.370f, 1422.222f, 800.0f, 471.111f, 785.185f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        // Each frame size needs a fresh launch, since the design resolution is set there.
        resetProcess();
        launch(c.w, c.h);
        engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
        EXPECT_NEAR(view->getDesignResolutionSize().width, c.designW, 0.01f);
        EXPECT_NEAR(view->getDesignResolutionSize().height, c.designH, 0.01f);
        EXPECT_NEAR(view->getVisibleSize().width, c.visibleW, 0.01f);
        EXPECT_NEAR(view->getVisibleSize().height, c.visibleH, 0.01f);

        VisibleRect::refresh(); // computed once per process; these frames need it again
        engine::Rect r = VisibleRect::getVisibleRect();
        EXPECT_NEAR(r.origin.x, c.x, 0.01f);
        EXPECT_NEAR(r.origin.y, c.y, 0.01f);
        EXPECT_EQ(r.size.width, 480.0f);
        EXPECT_EQ(r.size.height, 800.0f);
        // All nine anchors follow from the rect's lower left corner, with y growing upwards: top
        // is y + 800 and bottom is y itself.
        float x = c.x, y = c.y;
        expectNear(VisibleRect::left(), x, y + 400, "left");
        expectNear(VisibleRect::right(), x + 480, y + 400, "right");
        expectNear(VisibleRect::top(), x + 240, y + 800, "top");
        expectNear(VisibleRect::bottom(), x + 240, y, "bottom");
        expectNear(VisibleRect::center(), x + 240, y + 400, "center");
        expectNear(VisibleRect::leftTop(), x, y + 800, "leftTop");
        expectNear(VisibleRect::rightTop(), x + 480, y + 800, "rightTop");
        expectNear(VisibleRect::leftBottom(), x, y, "leftBottom");
        expectNear(VisibleRect::rightBottom(), x + 480, y, "rightBottom");
    }

    // setSize centres another content size; refresh goes back to 480 x 800.
    VisibleRect::setSize(engine::Size(400.0f, 600.0f));
    // The last case's design size is still in force, so the origin is about (511.111, 885.185).
    engine::Rect r = VisibleRect::getVisibleRect();
    EXPECT_NEAR(r.origin.x, (1422.222f - 400.0f) / 2, 0.01f);
    EXPECT_NEAR(r.origin.y, (2370.370f - 600.0f) / 2, 0.01f);
    EXPECT_EQ(r.size.width, 400.0f);
    EXPECT_EQ(r.size.height, 600.0f);
    VisibleRect::refresh();
    EXPECT_EQ(VisibleRect::getVisibleRect().size.width, 480.0f);
    EXPECT_NEAR(VisibleRect::getVisibleRect().origin.x, 471.111f, 0.01f);
}

TEST_F(StartupTest, BackgroundAndForegroundHooksBeforeAndAfterTheLoad)
{
    launch();
    step(10);
    // Declared after the launch and local to the test, so it collects the names in posting order
    // and unsubscribes at the end.
    Posts posts;
    posts.watch({"pauseGame", "resumeGame"});
    engine::Application* app = engine::Application::getInstance();
    engine::Director* director = engine::Director::getInstance();

    // During the splash: the loop, the notices and the sound only.
    app->applicationDidEnterBackground();
    EXPECT_FALSE(director->isAnimationRunning());
    EXPECT_EQ(fmodstub::log().suspends, 1);
    step(200); // nothing runs while stopped
    // The 200 steps leave the count at 10. The frame arithmetic below relies on this: 10 + 82
    // reaches frame 92.
    EXPECT_EQ(director->getTotalFrames(), 10u);
    EXPECT_FALSE(GameData::getInstance()->isDataLoaded());
    app->applicationWillEnterForeground();
    EXPECT_TRUE(director->isAnimationRunning());
    EXPECT_EQ(fmodstub::log().resumes, 1);
    EXPECT_EQ(posts.names, (std::vector<std::string>{"pauseGame", "resumeGame"}));
    // Before the load neither hook may reach the analytics kit or schedule a reminder.
    EXPECT_EQ(umengCalls("applicationDidEnterBackground"), 0u);
    EXPECT_EQ(umengCalls("applicationWillEnterForeground"), 0u);
    EXPECT_TRUE(javaside::callsOf("startPush").empty());

    step(82); // frame 92: the load
    ASSERT_TRUE(GameData::getInstance()->isDataLoaded());
    // The load itself records an applicationWillEnterForeground call, so the stub is cleared to
    // make the counts below belong to the hooks. The sound log is not cleared, which is why its
    // totals go on to 2.
    umeng::stub::reset();
    javaside::clearCalls();
    posts.names.clear();

    app->applicationDidEnterBackground();
    EXPECT_FALSE(director->isAnimationRunning());
    EXPECT_EQ(fmodstub::log().suspends, 2);
    EXPECT_EQ(umengCalls("applicationDidEnterBackground"), 1u);
    // Going to the background pauses the session and must not end it.
    EXPECT_EQ(umengCalls("end"), 0u);
    std::vector<javaside::Call> pushes = javaside::callsOf("startPush");
    ASSERT_EQ(pushes.size(), 2u);
    struct Reminder {
        const char* name;
        long long at;
    };
    // The times are absolute seconds: one day is 86400 and seven days are 604800 past the test
    // clock. They are compared exactly, so the hook has to read that same clock.
    const Reminder reminders[] = {{"hour24_push", kClock + 86400}, {"day7_push", kClock + 604800}};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(reminders[i].name);
        ASSERT_EQ(pushes[i].args.size(), 4u);
        // The id is derived from the reminder's name, so the order of the two pushes matters here.
        // The two texts are checked only for not being empty.
        EXPECT_EQ(pushes[i].args[0].i, TVXOp_SDK::pushId(reminders[i].name));
        EXPECT_FALSE(pushes[i].args[1].s.empty());
        EXPECT_FALSE(pushes[i].args[2].s.empty());
        EXPECT_EQ(pushes[i].args[3].i, reminders[i].at);
    }

    app->applicationWillEnterForeground();
    EXPECT_TRUE(director->isAnimationRunning());
    EXPECT_EQ(fmodstub::log().resumes, 2);
    EXPECT_EQ(umengCalls("applicationWillEnterForeground"), 1u);
    // The recorded calls were not cleared, so 2 means that returning to the foreground scheduled
    // no further reminder.
    EXPECT_EQ(javaside::callsOf("startPush").size(), 2u);
    EXPECT_EQ(posts.names, (std::vector<std::string>{"pauseGame", "resumeGame"}));
}
