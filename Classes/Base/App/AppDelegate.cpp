#include "Base/App/AppDelegate.h"

#include <algorithm>
#include <cstdlib>

#include "Base/App/AnalyticsMine.h"
#include "Base/App/AppHooks.h"
#include "Base/App/FileCache.h"
#include "Base/Data/Lua/ElementPackage.h"
#include "Base/Data/Tables/GameData.h"
#include "Base/App/Logo.h"
#include "Base/App/SoundMgr.h"
#include "Base/App/Util.h"
#include "engine/base/Director.h"
#include "engine/base/GLView.h"
#include "engine/base/NotificationCenter.h"
#include "engine/lua/LuaEngine.h"
#include "engine/platform/Log.h"

AppDelegate::~AppDelegate()
{
    // The kit is started by the data load; before it there is nothing to unload
    // (and asking for the wrapper would start the kit).
    if (GameData::getInstance()->isDataLoaded()) AnalyticsMine::sharedAnalytics()->unloadPlugin();
    // The file cache's prototypes (layout widgets, armatures, particle
    // dictionaries) hold their own references; they go with the app.
    FileCache::clear();
}

bool AppDelegate::applicationDidFinishLaunching()
{
    srand48(static_cast<long>(Util::getDeviceTime()));

    engine::Director* director = engine::Director::getInstance();
    engine::GLView* view = director->getOpenGLView();
    if (!view) {
        view = engine::GLView::create("vireth");
        director->setOpenGLView(view);
    }

    // Cover the frame with a design area of the frame's aspect ratio that
    // holds the 480 x 800 content area.
    engine::Size frame = view->getFrameSize();
    float wr = frame.width / 480.0f;
    float hr = frame.height / 800.0f;
    float r = (wr > 0.0f && hr > 0.0f) ? std::max(wr, hr) / std::min(wr, hr) : 1.0f;
    view->setDesignResolutionSize(480.0f * r, 800.0f * r, engine::ResolutionPolicy::NO_BORDER);
    engine::logDebug("design resolution %.2f x %.2f for a %.0f x %.0f frame", 480.0f * r, 800.0f * r, frame.width,
                     frame.height);

    director->setAnimationInterval(1.0 / 60.0);

    Util::initSearchPaths();

    engine::LuaEngine* lua = engine::LuaEngine::getInstance();
    tolua_Element_open(lua->getLuaState());
    register_all_element_manual(lua->getLuaState());

    engine::Scene* splash = Logo::scene();
    if (splash) director->runWithScene(splash);
    return true;
}

void AppDelegate::applicationDidEnterBackground()
{
    engine::Director::getInstance()->stopAnimation();
    engine::NotificationCenter::getInstance()->postNotification("pauseGame");
    SoundMgr::suspend();
    if (GameData::getInstance()->isDataLoaded()) {
        AnalyticsMine::sharedAnalytics()->stopSession(false);
        // The models schedule their reminders (PushModel's one-day and seven-day notices).
        const auto& background = AppHooks::get().enteredBackground;
        if (background) background();
    }
}

void AppDelegate::applicationWillEnterForeground()
{
    engine::Director::getInstance()->startAnimation();
    engine::NotificationCenter::getInstance()->postNotification("resumeGame");
    SoundMgr::resume();
    if (GameData::getInstance()->isDataLoaded()) AnalyticsMine::sharedAnalytics()->startSession();
}
