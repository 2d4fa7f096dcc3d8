#pragma once
// Screens over the pack (tests/ui/UIFixture.h) talking to the local game
// server: each test scripts the replies it needs, and the game thread is
// pumped until a reply's callback has run.

#include <google/protobuf/message.h>

#include <functional>
#include <string>

#include "support/NetTestSupport.h"
#include "support/UIFixture.h"
#include "Base/App/Network/NetTips.h"
#include "Base/App/Network/NetworkManager.h"
#include "System/Model/PlayerVarData.h"
#include "engine/2d/SpriteFrameCache.h"

// The head sheet is loaded before the live Refs are counted (the sprite-frame
// cache keeps its frames across tests).
class RoleScreenTest : public UITest {
protected:
    void SetUp() override
    {
        engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
        if (!frames->isSheetLoaded("ui/roleUI.plist")) frames->addSpriteFramesWithFile("ui/roleUI.plist");
        UITest::SetUp();
    }
};

class RolesTest : public RoleScreenTest {
protected:
    void SetUp() override
    {
        RoleScreenTest::SetUp();
        PlayerVarData::getInstance()->reset();
        NetworkManager::destroyInstance();
        nettest::startAndConnectManager(server, serverTips);
    }

    void TearDown() override
    {
        NetworkManager::destroyInstance();
        server.stop();
        NetTips::reset();
        PlayerVarData::getInstance()->reset();
        RoleScreenTest::TearDown();
    }

    // The reply body of a command.
    void answer(int command, const google::protobuf::Message& reply)
    {
        std::string data;
        reply.SerializePartialToString(&data);
        server.script(command, peers::Answer::success(data));
    }

    // Pumps the game thread (one frame each pass) until `done` holds.
    bool until(const std::function<bool()>& done)
    {
        return nettest::pumpUntil([&] {
            director()->stepFrame();
            return done();
        });
    }

    // The frames the server read of that command.
    int sent(int command) const
    {
        int n = 0;
        for (const auto& f : server.frames())
            if (f.envelope.commandid() == command) ++n;
        return n;
    }

    peers::GameServer server;
    std::vector<std::string> serverTips;
};
