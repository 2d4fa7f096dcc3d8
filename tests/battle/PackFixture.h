#pragma once
// The stage fixture over the bundled content pack: its element and watcher
// groups, the resource caches its visuals fill emptied after each test.

#include "Base/App/FileCache.h"
#include "engine/platform/ResourceLog.h"
#include "support/StageFixture.h"
#include "support/ContentPack.h"

class PackFixture : public StageFixture {
protected:
    static void SetUpTestSuite() { testsupport::loadContentPack(); }
    void SetUp() override
    {
        engine::ResourceLog::setEcho(false);
        FileCache::init();
        StageFixture::SetUp();
    }
    void TearDown() override
    {
        engine::Director::destroyInstance();
        engine::AutoreleasePool::getInstance()->clear();
        testsupport::releaseResourceCaches();
        engine::ResourceLog::setEcho(true);
        StageFixture::TearDown();
    }
};
