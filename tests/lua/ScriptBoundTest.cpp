// Objects handed to the scripts are marked; only marked objects reach the
// script host when they die, and they still leave the scripts' object map.
#include <gtest/gtest.h>

#include <tolua++.h>

#include <set>
#include <vector>

#include "engine/2d/Node.h"
#include "engine/lua/LuaEngine.h"

using engine::LuaEngine;
using engine::Node;
using engine::Ref;

namespace {

// Each test runs on a new engine. The tests push nodes to Lua, then release them from C++ and
// watch the object maps, the release hook or the userdata left behind.
class ScriptBoundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LuaEngine::destroyInstance();
        stack = LuaEngine::getInstance()->getLuaStack();
        L = stack->getLuaState();
    }
    void TearDown() override { LuaEngine::destroyInstance(); }

    // Entries of every tolua++ object map (the global one and each root
    // class's, which its derived classes share).
    int objectMapEntries()
    {
        // Puts the Lua stack back to its entry height on return, so counting in the middle of a
        // test leaves that test's values alone.
        ScopeCheck keep(L);
        int entries = 0;
        // Several tables can refer to the same map, so its address is remembered and its entries
        // are counted once.
        std::set<const void*> seen;
        // table must be an absolute or pseudo index: the key pushed first would shift a relative
        // one. That is why the registry loop passes lua_gettop(L) and not -1.
        auto countUbox = [&](int table) {
            lua_pushstring(L, "tolua_ubox");
            lua_rawget(L, table);
            if (lua_istable(L, -1) && seen.insert(lua_topointer(L, -1)).second) {
                lua_pushnil(L);
                while (lua_next(L, -2) != 0) {
                    ++entries;
                    lua_pop(L, 1);
                }
            }
            lua_pop(L, 1);
        };
        countUbox(LUA_REGISTRYINDEX);
        lua_pushnil(L);
        while (lua_next(L, LUA_REGISTRYINDEX) != 0) {
            // lua_type inspects the key without converting it; changing a key in place would
            // confuse the next lua_next.
            if (lua_type(L, -2) == LUA_TSTRING && lua_istable(L, -1)) countUbox(lua_gettop(L));
            lua_pop(L, 1);
        }
        return entries;
    }
    struct ScopeCheck {
        explicit ScopeCheck(lua_State* s) : L(s), top(lua_gettop(s)) {}
        ~ScopeCheck() { lua_settop(L, top); }
        lua_State* L;
        int top;
    };

    engine::LuaStack* stack = nullptr;
    lua_State* L = nullptr;
};

TEST_F(ScriptBoundTest, PushedObjectLeavesTheObjectMapWhenDestroyed)
{
    // Counts are compared with this baseline, so entries already present do not matter.
    const int before = objectMapEntries();
    Node* node = new Node();
    EXPECT_FALSE(node->isScriptBound());
    stack->pushObject(node, "Node");
    lua_setglobal(L, "held");
    EXPECT_TRUE(node->isScriptBound());
    EXPECT_EQ(objectMapEntries(), before + 1);
    ASSERT_EQ(stack->executeString("held.extra = 7"), 0);

    // Drops the reference from new. The Lua global still holds the userdata, but that does not
    // keep the node alive.
    node->release();
    EXPECT_EQ(objectMapEntries(), before);
    lua_getglobal(L, "held");
    // The userdata outlives the node, so its pointer must now read as null.
    EXPECT_EQ(tolua_tousertype(L, -1, nullptr), nullptr);
    lua_pop(L, 1);
}

TEST_F(ScriptBoundTest, OnlyMarkedObjectsReachTheScriptReleaseHook)
{
    std::vector<Ref*> released;
    // The hook captures a local vector by reference, so it has to be cleared before the test
    // returns.
    Ref::setScriptReleaseHook([&released](Ref* r) { released.push_back(r); });

    Node* plain = new Node();
    Node* pushed = new Node();
    Node* refused = new Node();
    stack->pushObject(pushed, "Node");
    stack->pushObject(refused, "NoSuchType"); // not pushed, so not marked
    stack->clean();
    EXPECT_FALSE(plain->isScriptBound());
    EXPECT_TRUE(pushed->isScriptBound());
    EXPECT_FALSE(refused->isScriptBound());

    // Converted while the node is alive; after the release only the address is compared.
    Ref* pushedRef = pushed;
    plain->release();
    refused->release();
    pushed->release();
    Ref::setScriptReleaseHook(nullptr);
    ASSERT_EQ(released.size(), 1u);
    EXPECT_EQ(released[0], pushedRef);
}

TEST_F(ScriptBoundTest, ClosingTheHostStopsTheHook)
{
    Node* node = new Node();
    stack->pushObject(node, "Node");
    stack->clean();
    // The node is released after the host is gone. TearDown destroys the instance a second time,
    // which therefore has to be harmless.
    LuaEngine::destroyInstance();
    // No host: destroying a marked object must not reach a closed state.
    node->release();
    SUCCEED();
}

} // namespace
