// Placeholder application delegate: runs one empty scene until the game's
// start-up replaces this file.

#include "AppDelegateFactory.h"

#include "engine/engine.h"

namespace {

class PlaceholderDelegate : public engine::Application {
public:
    bool applicationDidFinishLaunching() override {
        engine::Director* director = engine::Director::getInstance();
        director->setAnimationInterval(1.0 / 60.0);
        engine::Scene* scene = engine::Scene::create();
        scene->setName("empty");
        director->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override { engine::Director::getInstance()->stopAnimation(); }
    void applicationWillEnterForeground() override { engine::Director::getInstance()->startAnimation(); }
};

} // namespace

engine::Application* createApplicationDelegate() { return new PlaceholderDelegate(); }
