#pragma once
// Shared set-up of the resource suites: the fixture pack as asset root, no
// search paths, empty caches.

#include "engine/2d/Scene.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/ResourceLog.h"

#include <gtest/gtest.h>

#include <string>

namespace restest {

inline std::string fixtures() { return std::string(VIRETH_TEST_DATA_DIR) + "/fixtures/"; }

class ResourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* fu = engine::FileUtils::getInstance();
        fu->setLookupHook(nullptr);
        fu->setSearchPaths({});
        fu->setAssetRoot(fixtures() + "pack");
        engine::ResourceLog::setEcho(false);
        engine::ResourceLog::clear();
    }
    void TearDown() override
    {
        engine::ResourceLog::setEcho(true);
        // What a test autoreleased without stepping a frame is released here,
        // as the frame's end would, so the leak check sees only real leaks.
        engine::AutoreleasePool::getInstance()->clear();
    }

    // A running scene to add nodes to; entered once the first frame ran.
    engine::Scene* runScene()
    {
        engine::Director::destroyInstance();
        engine::Scene* scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        step();
        return scene;
    }
    static void step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i) engine::Director::getInstance()->stepFrame(1.0f / 60.0f);
    }

    // Whether some logged line holds both texts.
    static bool logged(const std::string& a, const std::string& b = "")
    {
        for (const auto& line : engine::ResourceLog::lines())
            if (line.find(a) != std::string::npos && line.find(b) != std::string::npos) return true;
        return false;
    }
};

} // namespace restest
