// Scene transitions: the timed and open-ended simple transition, and a
// transition screen element that finishes the in and out transitions.
#include "support/WorldFixture.h"

#include "Base/Element/SceneTransitions.h"

#include <memory>

namespace {

// A scene that writes its hooks to a shared log as "<name>:<hook>"; the log
// outlives the test's scenes, which the fixture's tear-down still exits.
using HookLog = std::shared_ptr<std::vector<std::string>>;

class HookScene : public engine::Scene {
public:
    static HookScene* create(const std::string& name, const HookLog& log)
    {
        auto* s = new HookScene();
        s->init();
        s->setName(name);
        s->m_log = log;
        s->autorelease();
        return s;
    }
    void onEnter() override { note("onEnter"), engine::Scene::onEnter(); }
    void onEnterTransitionDidFinish() override
    {
        note("onEnterTransitionDidFinish"), engine::Scene::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override
    {
        note("onExitTransitionDidStart"), engine::Scene::onExitTransitionDidStart();
    }
    void onExit() override { note("onExit"), engine::Scene::onExit(); }
    void cleanup() override { note("cleanup"), engine::Scene::cleanup(); }

private:
    void note(const char* hook) { m_log->push_back(getName() + ":" + hook); }
    HookLog m_log;
};

} // namespace

TEST_F(WorldTest, SimpleTransitionEndsAfterItsDurationOrWhenTold)
{
    engine::Scene* target = engine::Scene::create();
    director()->replaceScene(CCTransitionSceneSimple::create(0.0f, target));
    frames(1);
    EXPECT_NE(director()->getRunningScene(), target);
    frames(1); // the first step of its delay
    EXPECT_EQ(director()->getRunningScene(), target);

    engine::Scene* next = engine::Scene::create();
    CCTransitionSceneSimple* open = CCTransitionSceneSimple::create(-1.0f, next);
    open->setScreenOrder(false);
    EXPECT_FALSE(open->isInSceneOnTop());
    director()->replaceScene(open);
    frames(120);
    EXPECT_EQ(director()->getRunningScene(), open);
    open->finish();
    frames(1);
    EXPECT_EQ(director()->getRunningScene(), next);
}

TEST_F(WorldTest, TransitionScreenRunsInThenOutInHookOrder)
{
    auto log = std::make_shared<std::vector<std::string>>();
    HookScene* target = HookScene::create("A", log);
    HookScene* loading = HookScene::create("B", log);
    BaseElement* shutter = make<Probe>("shutter", {0, 0}, "{}", loading);
    CCTransitionSceneSimple* in = CCTransitionSceneSimple::create(-1.0f, loading);
    TransitionSceneElement* layer = TransitionSceneElement::create(shutter, in, target);
    ASSERT_NE(layer, nullptr);
    loading->addChild(layer);
    EXPECT_EQ(layer->getNextScene(), target);
    EXPECT_EQ(layer->getInTransition(), in);

    // An early "finishTransitionOut" does nothing.
    shutter->sendEvent("finishTransitionOut");
    director()->replaceScene(in);
    frames(30);
    EXPECT_EQ(director()->getRunningScene(), in);

    shutter->sendEvent("finishTransitionIn");
    frames(1);
    EXPECT_EQ(director()->getRunningScene(), loading);
    frames(4);
    EXPECT_EQ(director()->getRunningScene(), loading);
    frames(1); // 0.1 s later the open-ended transition to the target runs
    engine::TransitionScene* out = layer->getOutTransition();
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(director()->getRunningScene(), out);
    EXPECT_EQ(out->getInScene(), target);
    EXPECT_FALSE(out->isInSceneOnTop());
    EXPECT_EQ(layer->getNextScene(), nullptr);

    shutter->sendEvent("finishTransitionOut");
    EXPECT_EQ(layer->getOutTransition(), nullptr);
    frames(1);
    EXPECT_EQ(director()->getRunningScene(), target);

    EXPECT_EQ(*log, (std::vector<std::string>{"B:onEnter", "B:onEnterTransitionDidFinish", "B:onExitTransitionDidStart",
                                              "A:onEnter", "B:onExit", "A:onEnterTransitionDidFinish", "B:cleanup"}));
}

TEST_F(WorldTest, TransitionSceneWithoutANextSceneStopsAfterTheInTransition)
{
    BaseElement* shutter = make<Probe>("shutter", {0, 0});
    engine::TransitionScene* t = TransitionSceneElement::scene(shutter, nullptr, true);
    ASSERT_NE(t, nullptr);
    engine::Scene* holder = t->getInScene();
    ASSERT_EQ(holder->getChildrenCount(), 1u);
    auto* layer = dynamic_cast<TransitionSceneElement*>(holder->getChildren()[0]);
    ASSERT_NE(layer, nullptr);
    director()->replaceScene(t);
    frames(1);
    shutter->retain(); // the shutter lives in the old scene, which goes
    frames(1);
    shutter->sendEvent("finishTransitionIn");
    frames(20);
    EXPECT_EQ(director()->getRunningScene(), holder);
    EXPECT_EQ(layer->getOutTransition(), nullptr);
    shutter->release();

    // Made without an element, nothing ever finishes it by event.
    TransitionSceneElement* bare = TransitionSceneElement::create(nullptr, nullptr, nullptr);
    ASSERT_NE(bare, nullptr);
    bare->finishTransitionOut(nullptr, "finishTransitionOut");
    EXPECT_EQ(bare->getOutTransition(), nullptr);
}

TEST_F(WorldTest, ATransitionScreenLeftEarlyLetsItsUnshownSceneGo)
{
    // The loading screen is replaced before its target was shown (the player
    // backs out): the target is cleaned up, as a scene that ran would be, and
    // freed, instead of its elements keeping each other alive.
    auto log = std::make_shared<std::vector<std::string>>();
    HookScene* target = HookScene::create("A", log);
    engine::WeakRef<HookScene> weakTarget(target);
    engine::Scene* loading = engine::Scene::create();
    BaseElement* shutter = make<Probe>("shutter", {0, 0}, "{}", loading);
    CCTransitionSceneSimple* in = CCTransitionSceneSimple::create(-1.0f, loading);
    TransitionSceneElement* layer = TransitionSceneElement::create(shutter, in, target);
    ASSERT_NE(layer, nullptr);
    loading->addChild(layer);
    director()->replaceScene(in);
    frames(2);
    shutter->sendEvent("finishTransitionIn");
    frames(2); // still on the loading screen, the target not shown yet
    ASSERT_EQ(director()->getRunningScene(), loading);
    ASSERT_EQ(layer->getNextScene(), target);

    director()->replaceScene(engine::Scene::create());
    frames(2);
    EXPECT_EQ(*log, (std::vector<std::string>{"A:cleanup"}));
    EXPECT_EQ(weakTarget.get(), nullptr);
}
