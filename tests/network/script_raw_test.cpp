// The scripts' raw requests (NetworkManager postRawReq / postRawReqWithResp
// of the "Element" package) against the local server: the request bytes go
// out whole, zero bytes included, and the reply bytes reach the handler whole.
#include <gtest/gtest.h>

#include "support/NetTestSupport.h"
#include "support/ElementPackageSupport.h"

namespace {

using nettest::NetFixture;
using nettest::pumpUntil;

class ScriptRawTest : public NetFixture {
protected:
    void SetUp() override
    {
        NetFixture::SetUp();
        lua = openElementPackageInFreshState();
    }
    void TearDown() override
    {
        engine::LuaEngine::destroyInstance();
        NetFixture::TearDown();
    }
    std::string global(const char* name)
    {
        lua_State* L = lua->getLuaState();
        lua_getglobal(L, name);
        size_t len = 0;
        const char* s = lua_tolstring(L, -1, &len);
        std::string out = s ? std::string(s, len) : "";
        lua_pop(L, 1);
        return out;
    }
    engine::LuaStack* lua = nullptr;
};

TEST_F(ScriptRawTest, BytesWithZerosTravelWholeBothWays)
{
    const std::string reply("r\0e\0ply", 7);
    server.setFallback(peers::Answer::success(reply));
    initNet(5);
    ASSERT_EQ(lua->executeString("net = NetworkManager:getInstance() "
                                 "back = net:postRawReqWithResp(7, 'a\\0b', function(r) got = r end) "
                                 "net:postRawReq(8, function() plain = 'done' end)"),
              0);
    EXPECT_EQ(global("back"), "a"); // the request bytes back, up to their first zero byte
    ASSERT_TRUE(pumpUntil([&] { return global("got").size() == reply.size() && global("plain") == "done"; }));
    EXPECT_EQ(global("got"), reply);
    auto frames = server.frames();
    ASSERT_GE(frames.size(), 1u);
    EXPECT_EQ(frames[0].envelope.messagedata(), std::string("a\0b", 3));
}

} // namespace
