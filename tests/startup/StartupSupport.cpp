/*
 * Gives each start-up test its own process state: SetUp builds a scratch folder, clears what
 * earlier code left in the singletons, then installs this fixture's file roots, scene hook, clock
 * and log sink. A test calls launch() first and step() after it, then reads the outcome through
 * runningSceneName() and logLines(). resetProcess() runs at both ends, so neither a test nor its
 * successor depends on running order.
 */
#include "StartupSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Base/App/AnalyticsMine.h"
#include "Base/App/AppHooks.h"
#include "Base/App/AppMain.h"
#include "Base/Data/Tables/ConfigData.h"
#include "Base/Data/Tables/GameData.h"
#include "Base/App/Util.h"
#include "Base/Element/BaseElement.h"
#include "engine/2d/Scene.h"
#include "engine/base/Director.h"
#include "engine/base/NotificationCenter.h"
#include "engine/lua/LuaEngine.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/renderer/ShaderCache.h"
#include "platform/fmod/FmodStudio.h"
#include "platform/jni/JavaSide.h"
#include "platform/umeng/MobClickCpp.h"

namespace fs = std::filesystem;

namespace {

std::time_t fixedClock()
{
    return StartupTest::kClock;
}

// Keys that resetProcess() removes from the shader cache; programs under other keys stay cached,
// so a new key has to be listed here to be dropped between tests.
const char* const kGameShaders[] = {"blink_white", "grey_scale", "grey_scale_dim", "mask_sp0"};

} // namespace

void StartupTest::SetUp()
{
    std::string tmpl = (fs::temp_directory_path() / "vireth_startup_XXXXXX").string();
    // mkdtemp overwrites the trailing X's in place and returns a pointer into tmpl, so the buffer
    // must be writable and the path is copied to m_root before tmpl goes out of scope.
    char* made = ::mkdtemp(tmpl.data());
    ASSERT_NE(made, nullptr);
    m_root = made;
    m_assets = m_root + "/assets/";
    fs::copy(std::string(VIRETH_SOURCE_DIR) + "/assets", m_assets, fs::copy_options::recursive);

    resetProcess();
    // The splash hands over to the start screen as the game's start-up installs it.
    AppHooks::get().replaceScene = [](const std::string& name) { BaseElement::replaceScene(name); };
    engine::FileUtils* fu = engine::FileUtils::getInstance();
    fu->setAssetRoot(m_assets);
    fu->setSearchPaths({});
    fu->setWritablePath(m_root + "/writable/");
    fu->purgeCachedEntries();
    Util::setDeviceClock(fixedClock);
    // The sink captures this, so TearDown has to remove it before the fixture is destroyed.
    engine::setLogSink([this](engine::LogLevel, const std::string& text) { m_log.push_back(text); });
}

void StartupTest::TearDown()
{
    // Runs while the sink and scratch files still exist, so lines logged during the reset still
    // land in m_log.
    resetProcess();
    AppHooks::get().replaceScene = AppHooks::defaults().replaceScene;
    engine::setLogSink(nullptr);
    Util::setDeviceClock(nullptr);
    // With an error code, a failed delete does not throw out of teardown.
    std::error_code ec;
    fs::remove_all(m_root, ec);
}

void StartupTest::resetProcess()
{
    delete engine::Application::getInstance();
    engine::Director::destroyInstance();
    engine::LuaEngine::destroyInstance();
    engine::NotificationCenter::destroyInstance();
    BaseElement::clearSceneStack();
    GameData::getInstance()->reset();
    GameData::getInstance()->setDataLoaded(false);
    ConfigData::resetDefaults();
    AnalyticsMine::purge();
    for (const char* key : kGameShaders) engine::ShaderCache::getInstance()->removeProgram(key);
    umeng::stub::reset();
    javaside::reset();
    fmodstub::resetLog();
    engine::FileUtils::getInstance()->purgeCachedEntries();
}

// A failed assertion returns from launch() alone: the renderer is not started after a wrong JNI
// version, but the calling test carries on unless it checks for fatal failures.
void StartupTest::launch(int width, int height)
{
    ASSERT_EQ(javaside::loadNativeLibrary(), JNI_VERSION_1_4);
    ASSERT_TRUE(startRenderer(width, height));
}

void StartupTest::step(int frames)
{
    // The time step is fixed, not measured: step(30) passes in half a second of game time however
    // fast the machine is.
    for (int i = 0; i < frames; ++i) engine::Director::getInstance()->stepFrame(1.0f / 60.0f);
}

std::string StartupTest::runningSceneName()
{
    // An unnamed scene and no running scene both give "".
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    return scene ? scene->getName() : std::string();
}

void StartupTest::writeAsset(const std::string& relative, const std::string& text)
{
    fs::create_directories(fs::path(m_assets + relative).parent_path());
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // cache is purged.
    std::ofstream(m_assets + relative, std::ios::binary | std::ios::trunc) << text;
    engine::FileUtils::getInstance()->purgeCachedEntries();
}

void StartupTest::removeAsset(const std::string& relative)
{
    std::error_code ec;
    fs::remove(m_assets + relative, ec);
    engine::FileUtils::getInstance()->purgeCachedEntries();
}

std::vector<std::string> StartupTest::logLines(const std::string& prefix) const
{
    std::vector<std::string> out;
    // An empty prefix matches every line; a line shorter than the prefix never matches.
    for (const std::string& line : m_log)
        if (line.compare(0, prefix.size(), prefix) == 0) out.push_back(line);
    return out;
}

::testing::AssertionResult sameColor(const engine::Color3B& a, const engine::Color3B& b)
{
    if (a == b) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << int(a.r) << "," << int(a.g) << "," << int(a.b) << ") vs ("
                                         << int(b.r) << "," << int(b.g) << "," << int(b.b) << ")";
}
