/*
 * Starts the game on the first appStart() call and rebuilds GPU state on later ones; whether the
 * director already has a GL view decides between the two paths. An application registers itself in
 * its constructor, and the factory supplies one when none exists. run() then turns the launch
 * hook's answer into an exit code.
 */
#include "engine/platform/Application.h"

#include "engine/base/Director.h"
#include "engine/base/GLView.h"
#include "engine/base/NotificationCenter.h"
#include "engine/renderer/GLState.h"
#include "engine/renderer/ShaderCache.h"
#include "engine/renderer/TextureCache.h"

namespace engine {

namespace {
Application* g_application = nullptr;
ApplicationFactory& factory()
{
    // Built on first use, so setApplicationFactory() also works from another file's static
    // initialiser.
    static ApplicationFactory f;
    return f;
}
unsigned int g_recreated = 0;
} // namespace

Application::Application()
{
    g_application = this;
}

Application::~Application()
{
    // Constructing a second application replaces the pointer, so destroying the older one must not
    // clear it.
    if (g_application == this) g_application = nullptr;
}

Application* Application::getInstance()
{
    return g_application;
}

int Application::run()
{
    return applicationDidFinishLaunching() ? 0 : 1;
}

void setApplicationFactory(ApplicationFactory f)
{
    factory() = std::move(f);
}

bool appStart(int width, int height)
{
    Director* director = Director::getInstance();
    if (!director->getOpenGLView()) {
        GLView* view = GLView::create("vireth");
        view->setFrameSize(static_cast<float>(width), static_cast<float>(height));
        director->setOpenGLView(view);
        if (!factory()) return false;
        Application* app = Application::getInstance();
        if (!app) app = factory()();
        return app && app->run() == 0;
    }
    // The GL context was re-created: everything on the GPU is rebuilt, then
    // the game hears of it, then the director's GL defaults come back.
    ++g_recreated;
    // Goes first, because the cached state describes the lost context, not the new one.
    GLState::invalidateStateCache();
    ShaderCache::getInstance()->reloadDefaultShaders();
    GLState::initPrimitives();
    TextureCache::getInstance()->reloadAllTextures();
    NotificationCenter::getInstance()->postNotification("event_come_to_foreground");
    director->setGLDefaultValues();
    return true;
}

unsigned int getGLContextRecreateCount()
{
    return g_recreated;
}

} // namespace engine
