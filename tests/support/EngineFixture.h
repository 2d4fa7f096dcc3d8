/*
 * Resets the engine singletons around each test and supplies a node and a scene that record their
 * life-cycle calls as "id:event" strings in a vector the test owns. The life-cycle overrides call
 * the base class first and log afterwards, so anything the base call logs comes earlier in the
 * vector. Tests compare that order after driving the director with runScene() and frames().
 */
#pragma once
// A fresh director (480 x 800 design, no-border) and notification centre per test.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "support/TestScene.h"

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::Director::destroyInstance();
        engine::NotificationCenter::destroyInstance();
        setTestView();
        // Drained last, so objects still pooled from earlier work or from the view setup are
        // released before the test body starts.
        engine::AutoreleasePool::getInstance()->clear();
    }
    void TearDown() override
    {
        engine::Director::destroyInstance();
        engine::NotificationCenter::destroyInstance();
    }
    // Hook logs of the Log* helpers; a member, so teardown may still write to it.
    std::vector<std::string> log;

    static engine::Director* director() { return engine::Director::getInstance(); }
    static void frames(int n, float dt = 1.0f / 60.0f)
    {
        for (int i = 0; i < n; ++i) director()->stepFrame(dt);
    }
    // Runs a fresh scene and lets it enter.
    engine::Scene* runScene()
    {
        engine::Scene* s = engine::Scene::create();
        director()->runWithScene(s);
        director()->stepFrame();
        return s;
    }
};

// A node that logs its life-cycle hooks and its destruction.
class LogNode : public engine::NodeRGBA {
public:
    // The vector is borrowed and must outlive the node, since the destructor writes to it too;
    // null turns logging off.
    explicit LogNode(std::vector<std::string>* log, std::string id) : m_log(log), m_id(std::move(id)) {}
    static LogNode* create(std::vector<std::string>* log, const std::string& id)
    {
        auto* n = new LogNode(log, id);
        n->init();
        n->setName(id);
        // Hands the creating reference to the pool: a node that nobody has retained or added to a
        // parent by the next drain is destroyed, and logs that.
        n->autorelease();
        return n;
    }
    // Logged before the base destructor runs, so it precedes whatever is logged while the base
    // part is torn down.
    ~LogNode() override { add("destroyed"); }
    void onEnter() override
    {
        NodeRGBA::onEnter();
        add("enter");
    }
    void onEnterTransitionDidFinish() override
    {
        NodeRGBA::onEnterTransitionDidFinish();
        add("enterDone");
    }
    void onExitTransitionDidStart() override
    {
        NodeRGBA::onExitTransitionDidStart();
        add("exitStart");
    }
    void onExit() override
    {
        NodeRGBA::onExit();
        add("exit");
    }
    void cleanup() override
    {
        NodeRGBA::cleanup();
        add("cleanup");
    }
    // Does not call the base; create() itself schedules nothing, so a test wanting these lines has
    // to schedule updates.
    void update(float) override { add("update"); }

private:
    void add(const std::string& what)
    {
        // For id "a", entering appends "a:enter".
        if (m_log) m_log->push_back(m_id + ":" + what);
    }
    std::vector<std::string>* m_log;
    std::string m_id;
};

// A scene that logs its hooks.
class LogScene : public engine::Scene {
public:
    // Unlike LogNode, the log must not be null, and neither updates nor destruction are recorded.
    LogScene(std::vector<std::string>* log, std::string id) : m_log(log), m_id(std::move(id)) {}
    static LogScene* create(std::vector<std::string>* log, const std::string& id)
    {
        auto* s = new LogScene(log, id);
        s->init();
        s->setName(id);
        s->autorelease();
        return s;
    }
    void onEnter() override
    {
        Scene::onEnter();
        add("enter");
    }
    void onEnterTransitionDidFinish() override
    {
        Scene::onEnterTransitionDidFinish();
        add("enterDone");
    }
    void onExitTransitionDidStart() override
    {
        Scene::onExitTransitionDidStart();
        add("exitStart");
    }
    void onExit() override
    {
        Scene::onExit();
        add("exit");
    }
    void cleanup() override
    {
        Scene::cleanup();
        add("cleanup");
    }

private:
    void add(const std::string& what) { m_log->push_back(m_id + ":" + what); }
    std::vector<std::string>* m_log;
    std::string m_id;
};
