#pragma once
// The frame of the replay tests: the pack's static data and groups loaded
// once from the source tree, a fresh director on the arena's 480 x 800 view
// for each test, and the caches emptied after it.

#include <gtest/gtest.h>

#include <string>

#include "Base/App/FileCache.h"
#include "System/Battle/BattleReplay.h"
#include "System/GameSetup.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/platform/FileUtils.h"

class BattleReplayFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        engine::FileUtils::getInstance()->setSearchPaths({});
        engine::FileUtils::getInstance()->setAssetRoot(std::string(VIRETH_SOURCE_DIR) + "/assets/");
        GameSetup::install();
        BattleReplay::loadContent();
    }
    void SetUp() override
    {
        engine::Director::destroyInstance();
        BattleReplay::setUpView();
    }
    void TearDown() override
    {
        engine::Director::destroyInstance();
        engine::AutoreleasePool::getInstance()->clear();
        FileCache::clear();
    }
};
