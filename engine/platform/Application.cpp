#include "engine/platform/Application.h"

#include "engine/base/Director.h"
#include "engine/base/GLView.h"
#include "engine/base/NotificationCenter.h"

namespace engine {

namespace {
Application* g_application = nullptr;
ApplicationFactory& factory() {
    static ApplicationFactory f;
    return f;
}
unsigned int g_recreated = 0;
} // namespace

Application::Application() { g_application = this; }

Application::~Application() {
    if (g_application == this) g_application = nullptr;
}

Application* Application::getInstance() { return g_application; }

int Application::run() { return applicationDidFinishLaunching() ? 0 : 1; }

void setApplicationFactory(ApplicationFactory f) { factory() = std::move(f); }

bool appStart(int width, int height) {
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
    ++g_recreated;
    NotificationCenter::getInstance()->postNotification("event_come_to_foreground");
    return true;
}

unsigned int getGLContextRecreateCount() { return g_recreated; }

} // namespace engine
