#pragma once
// Shared set-up of the app resource tests: the engine test pack as asset root,
// this folder's fixtures on the search path, emptied caches and a running scene.
#include "Base/App/FileCache.h"
#include "Base/App/Util.h"

#include "engine/2d/Scene.h"
#include "engine/base/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/ResourceLog.h"

#include <gtest/gtest.h>

#include <string>

class AppResTest : public ::testing::Test {
protected:
    static std::string enginePack() { return std::string(VIRETH_SOURCE_DIR) + "/tests/engine_res/fixtures/pack"; }
    static std::string appFixtures() { return std::string(VIRETH_TEST_DATA_DIR) + "/fixtures"; }

    void SetUp() override
    {
        resetResources();
        startScene();
    }
    void TearDown() override
    {
        FileCache::clear();
        engine::Director::destroyInstance();
        engine::ResourceLog::setEcho(true);
    }

    // Quiet resource log, test roots, empty caches, no director.
    static void resetResources()
    {
        engine::ResourceLog::setEcho(false);
        auto* fu = engine::FileUtils::getInstance();
        fu->setAssetRoot(enginePack());
        fu->setSearchPaths({appFixtures()});
        Util::clearCacheResources();
        engine::Director::destroyInstance();
    }
    // A fresh scene, run for one frame.
    void startScene()
    {
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        step();
    }
    static void step(int n = 1)
    {
        for (int i = 0; i < n; ++i) engine::Director::getInstance()->stepFrame();
    }

    engine::Scene* scene = nullptr;
};
