// The scripts' "protobuf.c" module: decode of any game message from outside
// bytes into a table, and the table encoded again. The first two bytes pick
// the message among every message (nested ones too) of the game's schema.

#include "FuzzSupport.h"

#include <google/protobuf/descriptor.h>

#include <vector>

#include "platform/protobuf/LuaProtobuf.h"

extern "C" {
#include <lauxlib.h>
#include <lualib.h>
}

namespace {

lua_State* g_lua = nullptr;
std::vector<std::string> g_messages;

void addMessages(const google::protobuf::Descriptor* message)
{
    g_messages.push_back(message->full_name());
    for (int i = 0; i < message->nested_type_count(); ++i) addMessages(message->nested_type(i));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::quiet();
    // Each schema file registers under its bare name.
    for (const char* file :
         {"EndlessMessage.proto", "ExploreMessage.proto", "GhostMessage.proto", "GuildMessage.proto",
          "LoginMessage.proto", "MailBoxMessage.proto", "MineMessage.proto", "PlaneMessage.proto", "Player.proto",
          "PropMessage.proto", "RoleMessage.proto", "ShopMessage.proto", "SignInMessage.proto", "StageMessage.proto",
          "TaskMessage.proto", "TreasureMessage.proto"}) {
        const auto* descriptor = google::protobuf::DescriptorPool::generated_pool()->FindFileByName(file);
        if (!descriptor) continue;
        for (int i = 0; i < descriptor->message_type_count(); ++i) addMessages(descriptor->message_type(i));
    }
    if (g_messages.empty()) std::abort();
    g_lua = luaL_newstate();
    luaL_openlibs(g_lua);
    platform::registerProtobufModule(g_lua);
    if (luaL_dostring(g_lua, "pb = require('protobuf.c')") != 0) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    const std::string& name = g_messages[(data[0] * 256u + data[1]) % g_messages.size()];
    lua_State* L = g_lua;
    const int top = lua_gettop(L);
    lua_getglobal(L, "pb");
    lua_getfield(L, -1, "decode");
    lua_pushlstring(L, name.data(), name.size());
    lua_pushlstring(L, reinterpret_cast<const char*>(data + 2), size - 2);
    if (lua_pcall(L, 2, 2, 0) != 0) std::abort(); // the module returns failures, it never raises
    if (lua_istable(L, -2)) {
        const int message = lua_gettop(L) - 1;
        lua_getfield(L, top + 1, "encode");
        lua_pushlstring(L, name.data(), name.size());
        lua_pushvalue(L, message);
        if (lua_pcall(L, 2, 2, 0) != 0) std::abort();
    }
    lua_settop(L, top);
    lua_gc(L, LUA_GCCOLLECT, 0);
    fuzz::endOfInput();
    return 0;
}
