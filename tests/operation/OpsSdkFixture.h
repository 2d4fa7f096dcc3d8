#pragma once
// The operations SDK against the local operations server over loopback: a
// scratch writable folder (settings, downloads), the fake Java side, a
// running scene rooted by a real World with the content pack's element
// groups (the SDK's dialogs), and the SDK's screen hooks recording the
// confirmation dialogs and tips they are asked for.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/ScratchDir.h"
#include "Base/Data/Tables/ConfigData.h"
#include "Base/App/FileCache.h"
#include "Base/Data/Tables/GameData.h"
#include "Base/App/ThreadMgr.h"
#include "Base/Element/ElementWorld.h"
#include "OpsServer.h"
#include "System/Battle/World.h"
#include "System/GameSetup.h"
#include "System/Operation/TVXOp_Hooks.h"
#include "System/Operation/TVXOp_LoadingDialog.h"
#include "System/Operation/TVXOp_LoginApi.h"
#include "System/Operation/TVXOp_NoticeApi.h"
#include "System/Operation/TVXOp_OnlineApi.h"
#include "support/WorldFixture.h"
#include "engine/2d/Scene.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/base/GLView.h"
#include "engine/base/UserDefault.h"
#include "engine/platform/FileUtils.h"
#include "platform/jni/JavaSide.h"
#include "platform/jni/JniHelper.h"

class OpsSdkTest : public ::testing::Test {
protected:
    struct Confirm {
        std::string text;
        std::function<void()> onOk, onCancel;
    };

    void SetUp() override
    {
        dir = testsupport::makeScratchDir();
        engine::FileUtils* fu = engine::FileUtils::getInstance();
        fu->setWritablePath(dir);
        fu->setSearchPaths({});
        fu->setLookupHook(nullptr);
        fu->setAssetRoot(std::string(VIRETH_SOURCE_DIR) + "/assets/");
        fu->purgeCachedEntries();
        engine::UserDefault::destroyInstance();
        javaside::reset();
        JniHelper::setJavaVM(javaside::vm());
        ConfigData::dbg_disable_res_update = false;

        GameSetup::registerElementClasses();
        GameData::getInstance()->loadElementGroup("newData/data_elementgroup.json");
        engine::Director::destroyInstance();
        engine::AutoreleasePool::getInstance()->clear();
        resetElementWorldHooks();
        world = startWorldScene(scene);

        TVXOp_Hooks::reset();
        TVXOp_Hooks& hooks = TVXOp_Hooks::get();
        hooks.confirm = [this](const std::string& text, std::function<void()> ok, std::function<void()> cancel) {
            confirms.push_back(Confirm{text, std::move(ok), std::move(cancel)});
        };
        hooks.tip = [this](const std::string& text) { tips.push_back(text); };
        hooks.exitGame = [this] { ++exits; };
        hooks.richText = [this](BaseElement*, const std::string& text) {
            richTexts.push_back(text);
            return true;
        };

        peers::OpsServer::Options options;
        options.dataDir = dataDir();
        server = std::make_unique<peers::OpsServer>(options);
        std::string error;
        ASSERT_TRUE(server->start(&error)) << error;
        TVXOp_OnlineApi::setServer("http://127.0.0.1", server->port());
        TVXOp_OnlineApi::getInstance()->setTimeOutMs(3000);
        TVXOp_LoginApi::getInstance()->resetForTest();
        TVXOp_NoticeApi::getInstance()->clear();
        drain();
    }

    void TearDown() override
    {
        drain();
        server->stop();
        engine::Director::destroyInstance();
        engine::AutoreleasePool::getInstance()->clear();
        // The file cache's layout prototypes hold references, as the app lets go at exit.
        FileCache::clear();
        resetElementWorldHooks();
        TVXOp_Hooks::reset();
        TVXOp_LoginApi::getInstance()->resetForTest();
        TVXOp_NoticeApi::getInstance()->clear();
        TVXOp_OnlineApi::setServer("http://127.0.0.1", 15703);
        TVXOp_OnlineApi::getInstance()->setTimeOutMs(10000);
        ConfigData::dbg_disable_res_update = false;
        engine::UserDefault::destroyInstance();
        engine::FileUtils::getInstance()->setAssetRoot("");
        JniHelper::setJavaVM(nullptr);
        testsupport::removeTree(dir);
    }

    // The bundled answers; a test may script others on top.
    virtual std::string dataDir() const { return VIRETH_OPS_DATA_DIR; }

    static engine::Director* director() { return engine::Director::getInstance(); }
    static void frames(int n)
    {
        for (int i = 0; i < n; ++i) director()->stepFrame();
    }
    // Runs the game thread's queue empty (one task per frame), stepping the
    // director too.
    static void drain(int count = 60)
    {
        for (int i = 0; i < count; ++i) {
            ThreadMgr::getInstance()->update(1.0f / 60.0f);
            director()->stepFrame();
        }
    }

    // The element children of the world of a class, in order.
    template <class T>
    std::vector<T*> dialogs() const
    {
        std::vector<T*> out;
        for (engine::Node* child : world->getChildren()) {
            if (T* d = dynamic_cast<T*>(child)) out.push_back(d);
        }
        return out;
    }
    std::vector<peers::OpsRequest> posts(const std::string& action = "") const
    {
        std::vector<peers::OpsRequest> out;
        for (const peers::OpsRequest& r : server->requests()) {
            if (r.method == "POST" && (action.empty() || r.action == action)) out.push_back(r);
        }
        return out;
    }

    std::string dir;
    engine::Scene* scene = nullptr;
    World* world = nullptr;
    std::unique_ptr<peers::OpsServer> server;
    std::vector<Confirm> confirms;
    std::vector<std::string> tips;
    std::vector<std::string> richTexts;
    int exits = 0;
};
