#pragma once
// A running scene rooted by a real World (480 x 800), with the world's
// element hooks installed; element data from JSON text; probe elements that
// record their touch and drag callbacks; touches injected through the
// engine's dispatcher. Live Refs are counted around every test.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "Base/App/ThreadMgr.h"
#include "engine/renderer/TextureCache.h"
#include "Base/Element/BaseElement.h"
#include "Base/Data/ElementData.h"
#include "Base/Element/ElementFactory.h"
#include "Base/Element/ElementWorld.h"
#include "System/Battle/World.h"
#include "System/UI/GuideCenter.h"
#include "engine/2d/Scene.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/base/GLView.h"
#include "engine/base/Ref.h"
#include "engine/base/Touch.h"
#include "engine/renderer/ShaderCache.h"
#include "support/TestScene.h"

// An element with a circle of `radius` around its position in the world,
// recording every touch and drag callback by name ("began", "drag_to:<iname>").
class Probe : public BaseElement {
public:
    float radius = 20.0f;
    bool acceptTouch = true;
    bool acceptDrag = true;
    bool acceptDragIn = true;
    std::vector<std::string> calls;

    const CircleT& getCollisionCircle() override
    {
        m_circle.center = getPositionInWorld();
        m_circle.r = radius;
        return m_circle;
    }
    bool onTouchBegan(const engine::Vec2&) override { return note("began"), acceptTouch; }
    void onTouchMoved(const engine::Vec2&) override { note("moved"); }
    void onTouchEnded(const engine::Vec2&) override { note("ended"); }
    void onTouchCanceled(const engine::Vec2&) override { note("canceled"); }
    bool onDragBegan(const engine::Vec2&) override { return note("drag_began"), acceptDrag; }
    void onDragToTarget(BaseElement* t, const engine::Vec2&, bool f) override
    {
        note("drag_to:" + t->getIName() + (f ? ":1" : ":0"));
    }
    void onDragOutTarget(BaseElement* t, const engine::Vec2&) override { note("drag_out:" + t->getIName()); }
    void onDragToTargetEnded(BaseElement* t, const engine::Vec2&, bool f) override
    {
        note("drag_ended_to:" + t->getIName() + (f ? ":1" : ":0"));
    }
    void onDragCanceled(const engine::Vec2&) override { note("drag_canceled"); }
    bool onDragInSource(BaseElement* s, const engine::Vec2&) override
    {
        return note("in_source:" + s->getIName()), acceptDragIn;
    }
    void onDragOutSource(BaseElement* s, const engine::Vec2&) override { note("out_source:" + s->getIName()); }
    bool onDragInSourceEnded(BaseElement* s, const engine::Vec2&) override
    {
        return note("in_source_ended:" + s->getIName()), acceptDragIn;
    }

private:
    void note(const std::string& call) { calls.push_back(call); }
    CircleT m_circle;
};

// A 480 x 800 view and a running scene whose root is a new World, with the
// world's element hooks installed; one frame stepped.
inline World* startWorldScene(engine::Scene*& scene)
{
    setTestView();
    World::installElementHooks();
    scene = engine::Scene::create();
    World* world = World::create();
    scene->addChild(world);
    runTestScene(scene);
    return world;
}

// Init parameters parsed from "name=value" texts; a text that does not parse
// fails the test.
inline std::vector<InitParam> initParams(std::initializer_list<const char*> texts)
{
    std::vector<InitParam> out;
    for (const char* text : texts) {
        InitParam p;
        EXPECT_TRUE(p.parse(text)) << text;
        out.push_back(p);
    }
    return out;
}

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::Director::destroyInstance();
        engine::AutoreleasePool::getInstance()->clear();
        resetElementWorldHooks();
        GuideCenter::getInstance()->reset();
        ThreadMgr::getInstance()->setNetworkBusy(false);
        engine::ShaderCache::getInstance()->getProgram(engine::ShaderCache::SHADER_POSITION_TEXTURE_COLOR);
        engine::ShaderCache::getInstance()->getProgram(engine::ShaderCache::SHADER_POSITION_COLOR);
        // Images only the texture cache holds are the cache's, not the test's.
        engine::TextureCache::getInstance()->removeUnusedTextures();
        m_baseline = engine::Ref::getLiveCount();

        world = startWorldScene(scene);
    }

    void TearDown() override
    {
        engine::Director::destroyInstance();
        engine::AutoreleasePool::getInstance()->clear();
        for (ElementData* d : m_data) d->release();
        m_data.clear();
        resetElementWorldHooks();
        GuideCenter::getInstance()->reset();
        ThreadMgr::getInstance()->setNetworkBusy(false);
        World::setDefaultKeyBackHandler(nullptr);
        releaseBeforeCount();
        engine::TextureCache::getInstance()->removeUnusedTextures();
        if (countRefs) {
            EXPECT_EQ(engine::Ref::getLiveCount(), m_baseline) << "Refs made by the test are still alive";
        }
    }

    // What a fixture made after the live Refs were counted and keeps past
    // the screens (models and their lists): let go once the director is gone,
    // before the count is checked.
    virtual void releaseBeforeCount() {}

    static engine::Director* director() { return engine::Director::getInstance(); }
    static void frames(int n)
    {
        for (int i = 0; i < n; ++i) director()->stepFrame();
    }

    ElementData* data(const std::string& json)
    {
        rapidjson::Document doc;
        doc.Parse(json.c_str());
        EXPECT_FALSE(doc.HasParseError()) << json;
        auto* d = new ElementData();
        if (!doc.HasParseError()) d->Load(doc);
        m_data.push_back(d);
        return d;
    }

    // An element of class T, initialised from JSON, named and placed in
    // `parent` (the world by default).
    template <typename T = Probe>
    T* make(const std::string& name, const engine::Vec2& at, const std::string& json = "{}",
            engine::Node* parent = nullptr)
    {
        T* e = new T();
        e->setWorld(world);
        e->init(data(json));
        e->setIName(name);
        e->setPosition(at);
        (parent ? parent : world)->addChild(e);
        e->release();
        return e;
    }
    // A touch-enabled probe with a circle, registered with the world.
    Probe* touchable(const std::string& name, const engine::Vec2& at)
    {
        // Touch-enabled, it joins the world's touch registry as it enters.
        return make<Probe>(name, at, R"({"touch_enable": true, "collision_shape": {"type": 1}})");
    }

    static engine::TouchDispatcher* touches() { return director()->getTouchDispatcher(); }
    static void tap(const engine::Vec2& at)
    {
        touches()->touchBegan(0, at);
        touches()->touchEnded(0, at);
    }

    engine::Scene* scene = nullptr;
    World* world = nullptr;
    // Off for tests whose scene changes leave scenes with the director.
    bool countRefs = true;

private:
    unsigned long m_baseline = 0;
    std::vector<ElementData*> m_data;
};
