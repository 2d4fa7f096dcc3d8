#pragma once
// The scripts' "protobuf.c" module: encode and decode messages by full name
// over the generated descriptor pool (every message compiled into the program).
//
//   local pb = require("protobuf.c")
//   local bytes, err = pb.encode("pkg.Message", { id = 1, name = "x", items = { {...}, {...} } })
//   local msg, err = pb.decode("pkg.Message", bytes)
//
// Tables use the fields' names. Numbers are Lua numbers (64-bit values beyond
// 2^53 lose precision), bools are booleans, string and bytes fields are Lua
// strings (zeros allowed), enums are numbers (encode also takes the value's
// name), messages are tables and repeated fields arrays. decode gives only
// the fields present in the bytes (repeated ones always, maybe empty).
// Unknown table keys are ignored. Unset required fields are encoded as they
// are (partial) and decoded likewise. Failures (unknown message name, a value
// of the wrong type, bytes that do not parse) return nil and an error text;
// nothing is raised.

extern "C" {
#include <lua.h>
int luaopen_protobuf_c(lua_State* L);
}

namespace platform {
// Makes require("protobuf.c") open the module (package.preload entry).
void registerProtobufModule(lua_State* L);
} // namespace platform
