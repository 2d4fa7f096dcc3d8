/*
 * SetUp brings process-wide state (file paths, game data, director, hooks, script state) to a
 * known start, then creates the world and the start scene in it; TearDown takes the same state
 * down again, so one test cannot leak into the next. A test scripts replies with answer(), moves
 * things on through chainEnds() or by stepping the director, and then reads the outcome from the
 * world's dialogs, the scene's watchers, the frames the server received and the captured log. The
 * log is shared with the sink installed in SetUp, so its readers take the same mutex.
 */
#pragma once
// The start scene over the bundled content pack in a running world, with the
// local game server (answering from tests/peers/data unless a test scripts
// an answer) and a connected network manager with short time-outs. The
// scene is built from its element data; its one-frame-later set-up (the
// operations chain) runs only when a test steps the director.

#include <gtest/gtest.h>

#include <google/protobuf/text_format.h>

#include <mutex>
#include <string>
#include <vector>

#include "Base/App/FileCache.h"
#include "Base/Data/Tables/GameData.h"
#include "Base/Element/ElementWorld.h"
#include "Base/Element/WatcherInterface.h"
#include "Base/App/Network/CommandTable.h"
#include "Base/App/Network/NetSideLists.h"
#include "System/Battle/World.h"
#include "System/GameSetup.h"
#include "System/Model/ItemsVarData.h"
#include "System/Model/PlanesVarData.h"
#include "System/Model/PlayerVarData.h"
#include "System/Model/StagesVarData.h"
#include "System/Operation/TVXOp_LoadingDialog.h"
#include "System/UI/ConfirmDialog.h"
#include "System/UI/GuideCenter.h"
#include "System/UI/ScreenSetup.h"
#include "System/UI/StartScene.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "support/NetTestSupport.h"
#include "support/ElementPackageSupport.h"
#include "Base/Element/LuaCallerElement.h"
#include "platform/jni/JavaSide.h"
#include "platform/jni/JniHelper.h"
#include "support/WorldFixture.h"

class StartSceneTest : public nettest::NetFixture {
protected:
    void SetUp() override
    {
        // The base goes first because the server it provides is used on the lines below.
        NetFixture::SetUp();
        std::string error;
        // A failed ASSERT here returns from SetUp; gtest then skips the test body but still runs
        // TearDown, so the clean-up there must cope with a half-built fixture.
        ASSERT_TRUE(server.loadDataDir(std::string(VIRETH_SOURCE_DIR) + "/tests/peers/data", &error)) << error;
        javaside::reset();
        JniHelper::setJavaVM(javaside::vm());
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setSearchPaths({});
        files->setAssetRoot(std::string(VIRETH_SOURCE_DIR) + "/assets/");
        files->purgeCachedEntries();
        GameSetup::installSeams();
        GameSetup::registerElementClasses();
        ScreenSetup::installScreenServices();
        // Element classes are registered and the tables reloaded from empty before createElement
        // below, which needs both to build the scene.
        GameData::getInstance()->reset();
        GameData::getInstance()->preloadData();
        GameData::getInstance()->loadElementGroup("newData/data_elementgroup.json");
        // The sink captures this fixture, so TearDown must remove it before the object dies. It
        // locks because lines can be logged off the test's thread.
        engine::setLogSink([this](engine::LogLevel, const std::string& line) {
            std::lock_guard<std::mutex> lock(m_logMutex);
            m_log.push_back(line);
        });
        // The old director and whatever still waits in the autorelease pool go before the new
        // world is made, so no node of an earlier test lives on beside it.
        engine::Director::destroyInstance();
        engine::AutoreleasePool::getInstance()->clear();
        resetElementWorldHooks();
        GuideCenter::getInstance()->reset();
        // The bundled start scene's script runs in a state with the package.
        openElementPackageInFreshState();
        ScreenSetup::installScriptType();
        world = startWorldScene(scene);
        // The cast gives null if the element data builds some other class, and the assertion then
        // keeps the test body from using a null start.
        start = dynamic_cast<StartScene*>(world->createElement(StartScene::kData, "this"));
        ASSERT_NE(nullptr, start);
    }

    void TearDown() override
    {
        StartScene::resetRoleCreator();
        World::setDefaultKeyBackHandler(nullptr);
        // Both hooks sit on a singleton and outlive the scene. They are emptied because the hook
        // tests rely on finding them unset before the first frame.
        NetworkManager::getInstance()->errorHook = nullptr;
        NetworkManager::getInstance()->waitHook = nullptr;
        // The base is torn down here and not last, while the director and the log sink still
        // exist, so lines logged as it shuts down still reach m_log.
        NetFixture::TearDown();
        LuaCaller::setScriptTypeHook(nullptr);
        engine::LuaEngine::destroyInstance();
        FileCache::clear();
        engine::Director::destroyInstance();
        engine::AutoreleasePool::getInstance()->clear();
        resetElementWorldHooks();
        GuideCenter::getInstance()->reset();
        NetSideLists::reset();
        // Removed late, so the teardown steps above are still captured, but before the fixture
        // that the sink points to is gone.
        engine::setLogSink(nullptr);
        JniHelper::setJavaVM(nullptr);
        GameData::getInstance()->reset();
    }

    // Turns protobuf text into a scripted success: the command's table row names the response
    // type, the text is parsed into a new message of that type, and its bytes become the server's
    // answer. A failed ASSERT leaves only this helper; the calling test goes on with the failure
    // recorded.
    void answer(int command, const std::string& text)
    {
        const CommandInfo* row = CommandTable::findFor(command, nullptr);
        ASSERT_NE(nullptr, row) << command;
        auto message = CommandTable::newMessage(row->response);
        ASSERT_NE(nullptr, message) << row->response;
        google::protobuf::TextFormat::Parser parser;
        // Lets a test write just the fields it cares about; a missing required field would
        // otherwise fail the parse. SerializePartialToString below skips the same check on the way
        // out.
        parser.AllowPartialMessage(true);
        ASSERT_TRUE(parser.ParseFromString(text, message.get())) << text;
        std::string data;
        message->SerializePartialToString(&data);
        server.script(command, peers::Answer::success(data));
    }

    std::vector<int> commands() const
    {
        std::vector<int> ids;
        for (const auto& frame : server.frames()) ids.push_back(frame.envelope.commandid());
        return ids;
    }

    // The chain's end as the SDK reports it, against the local game server.
    void chainEnds(const std::string& uid = "1001", const std::string& nickname = "飞行员1001")
    {
        start->onSdkStarted("127.0.0.1", server.port(), uid, nickname);
    }

    // True while the scene has a "frame_goto_home" watcher that is not paused. The first watcher
    // of that name decides; no watcher list, or none of that name, counts as not going home.
    bool goingHome() const
    {
        if (const auto* watchers = start->getWatchers())
            for (const WatcherInterface* w : *watchers)
                if (w->getName() == "frame_goto_home") return !w->isPaused();
        return false;
    }

    // The dialogs of that element data in the world, in creation order.
    std::vector<ConfirmDialog*> dialogs(const char* cname) const
    {
        std::vector<ConfirmDialog*> found;
        for (engine::Node* child : world->getChildren())
            if (auto* dialog = dynamic_cast<ConfirmDialog*>(child))
                if (dialog->getCName() == cname) found.push_back(dialog);
        return found;
    }

    // Matches a whole line exactly; use loggedStartingWith() when the tail of the line varies.
    bool logged(const std::string& line) const
    {
        std::lock_guard<std::mutex> lock(m_logMutex);
        for (const std::string& l : m_log)
            if (l == line) return true;
        return false;
    }

    // Returns copies in logging order, so the result stays valid after the lock is released. A
    // line shorter than the prefix does not match.
    std::vector<std::string> loggedStartingWith(const std::string& prefix) const
    {
        std::lock_guard<std::mutex> lock(m_logMutex);
        std::vector<std::string> out;
        for (const std::string& l : m_log)
            if (l.compare(0, prefix.size(), prefix) == 0) out.push_back(l);
        return out;
    }

    engine::Scene* scene = nullptr;
    World* world = nullptr;
    StartScene* start = nullptr;
    // Mutable so that the const log readers can lock it.
    mutable std::mutex m_logMutex;
    std::vector<std::string> m_log;
};
