/*
 * Converts between Lua tables and protobuf messages through reflection, so no message type is
 * named in the code. encode looks up the descriptor, creates an empty message, fills it from the
 * table and serializes it; decode parses the bytes into such a message and builds a table from it.
 * In both directions the walk follows the descriptor's fields, with one function handling a whole
 * message and another a single value, and the two call each other for nested messages. Errors
 * found while filling travel back as a false result plus a text, which encode turns into nil and a
 * message.
 */
#include "platform/protobuf/LuaProtobuf.h"

#include <cmath>
#include <memory>
#include <string>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

extern "C" {
#include <lauxlib.h>
}

using google::protobuf::Descriptor;
using google::protobuf::DescriptorPool;
using google::protobuf::EnumValueDescriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using google::protobuf::MessageFactory;
using google::protobuf::Reflection;

namespace {

constexpr int kMaxDepth = 64; // nesting limit for tables and messages

const Descriptor* findMessage(const std::string& name)
{
    return DescriptorPool::generated_pool()->FindMessageTypeByName(name);
}

std::unique_ptr<Message> newMessage(const Descriptor* d)
{
    // The factory keeps ownership of the prototype; only the instance from New belongs to the
    // caller, hence the unique_ptr. It is null when the factory has no class for the descriptor.
    const Message* proto = MessageFactory::generated_factory()->GetPrototype(d);
    return std::unique_ptr<Message>(proto ? proto->New() : nullptr);
}

bool integral(lua_Number n)
{
    // The finite test is needed because infinity equals its own floor. 3.0 passes, 3.5 and NaN do
    // not.
    return std::isfinite(n) && std::floor(n) == n;
}

// ---- table -> message ----

bool fillMessage(lua_State* L, int index, Message* msg, int depth, std::string* error);

// Stores the Lua value at index into field f, appending when repeated is set and overwriting
// otherwise. On a mismatch it writes the reason to error and returns false. It leaves the Lua
// stack to its caller, fillMessage.
bool setScalar(lua_State* L, int index, Message* msg, const FieldDescriptor* f, bool repeated, int depth,
               std::string* error)
{
    const Reflection* r = msg->GetReflection();
    const std::string where = f->full_name();
    // The exact type is compared because lua_isnumber and lua_isstring also accept convertible
    // values; here the string "5" is refused for an integer field, and the number 5 for a string
    // field.
    int t = lua_type(L, index);
    auto wrong = [&](const char* expected) {
        *error = "field " + where + ": expected " + expected + ", got " + lua_typename(L, t);
        return false;
    };
    switch (f->cpp_type()) {
    case FieldDescriptor::CPPTYPE_INT32:
    case FieldDescriptor::CPPTYPE_INT64:
    case FieldDescriptor::CPPTYPE_UINT32:
    case FieldDescriptor::CPPTYPE_UINT64: {
        if (t != LUA_TNUMBER || !integral(lua_tonumber(L, index))) return wrong("an integer");
        lua_Number n = lua_tonumber(L, index);
        switch (f->cpp_type()) {
        case FieldDescriptor::CPPTYPE_INT32:
            // The range is checked before the cast, since converting an out-of-range double to an
            // integer is undefined behaviour in C++.
            if (n < -2147483648.0 || n > 2147483647.0) return wrong("a 32-bit integer");
            repeated ? r->AddInt32(msg, f, static_cast<int32_t>(n)) : r->SetInt32(msg, f, static_cast<int32_t>(n));
            break;
        case FieldDescriptor::CPPTYPE_UINT32:
            if (n < 0 || n > 4294967295.0) return wrong("an unsigned 32-bit integer");
            repeated ? r->AddUInt32(msg, f, static_cast<uint32_t>(n)) : r->SetUInt32(msg, f, static_cast<uint32_t>(n));
            break;
        case FieldDescriptor::CPPTYPE_INT64:
            // The upper bound is exclusive because 2^63 - 1 has no exact double; written as a
            // double it would round up to 2^63 and let that value through. The lower bound, -2^63,
            // is exact and therefore allowed.
            if (n < -9223372036854775808.0 || n >= 9223372036854775808.0) return wrong("a 64-bit integer");
            repeated ? r->AddInt64(msg, f, static_cast<int64_t>(n)) : r->SetInt64(msg, f, static_cast<int64_t>(n));
            break;
        default:
            // Same reasoning as for the signed case: 2^64 itself is the first double that no
            // longer fits.
            if (n < 0 || n >= 18446744073709551616.0) return wrong("an unsigned 64-bit integer");
            repeated ? r->AddUInt64(msg, f, static_cast<uint64_t>(n)) : r->SetUInt64(msg, f, static_cast<uint64_t>(n));
            break;
        }
        return true;
    }
    case FieldDescriptor::CPPTYPE_DOUBLE:
    case FieldDescriptor::CPPTYPE_FLOAT: {
        if (t != LUA_TNUMBER) return wrong("a number");
        lua_Number n = lua_tonumber(L, index);
        if (f->cpp_type() == FieldDescriptor::CPPTYPE_DOUBLE)
            repeated ? r->AddDouble(msg, f, n) : r->SetDouble(msg, f, n);
        else
            repeated ? r->AddFloat(msg, f, static_cast<float>(n)) : r->SetFloat(msg, f, static_cast<float>(n));
        return true;
    }
    case FieldDescriptor::CPPTYPE_BOOL:
        if (t != LUA_TBOOLEAN) return wrong("a boolean");
        repeated ? r->AddBool(msg, f, lua_toboolean(L, index) != 0) : r->SetBool(msg, f, lua_toboolean(L, index) != 0);
        return true;
    case FieldDescriptor::CPPTYPE_STRING: {
        if (t != LUA_TSTRING) return wrong("a string");
        size_t len = 0;
        // The length is taken along so that bytes after an embedded zero are kept.
        const char* s = lua_tolstring(L, index, &len);
        std::string value(s, len);
        repeated ? r->AddString(msg, f, value) : r->SetString(msg, f, value);
        return true;
    }
    case FieldDescriptor::CPPTYPE_ENUM: {
        const EnumValueDescriptor* v = nullptr;
        if (t == LUA_TNUMBER && integral(lua_tonumber(L, index))) {
            // Enum numbers are 32-bit; a number beyond that range names no value.
            lua_Number n = lua_tonumber(L, index);
            if (n >= -2147483648.0 && n <= 2147483647.0) v = f->enum_type()->FindValueByNumber(static_cast<int>(n));
        } else if (t == LUA_TSTRING)
            v = f->enum_type()->FindValueByName(lua_tostring(L, index));
        else
            return wrong("an enum number or name");
        if (!v) {
            *error = "field " + where + ": not a value of " + f->enum_type()->full_name();
            return false;
        }
        repeated ? r->AddEnum(msg, f, v) : r->SetEnum(msg, f, v);
        return true;
    }
    case FieldDescriptor::CPPTYPE_MESSAGE: {
        if (t != LUA_TTABLE) return wrong("a table");
        // The nested message is owned by msg and exists before its fields are read, so an empty
        // table still marks a singular field as present. If filling fails, the half-filled message
        // stays in its parent, and encode discards the whole tree.
        Message* sub = repeated ? r->AddMessage(msg, f) : r->MutableMessage(msg, f);
        return fillMessage(L, index, sub, depth + 1, error);
    }
    }
    return wrong("a supported value");
}

// Fills msg from the table at index, one descriptor field at a time, and stops at the first field
// that fails. Each round leaves the stack as high as it found it, also on failure.
bool fillMessage(lua_State* L, int index, Message* msg, int depth, std::string* error)
{
    // The outermost message has depth 0, so depths 0 to 64 are accepted and 65 is refused. This
    // also ends the recursion for a table that contains itself.
    if (depth > kMaxDepth) {
        *error = "message nesting deeper than 64";
        return false;
    }
    // The pushes below would shift what a relative index refers to, so it is made absolute first:
    // with 5 slots in use, -1 becomes 5.
    if (index < 0) index = lua_gettop(L) + index + 1;
    const Descriptor* d = msg->GetDescriptor();
    for (int i = 0; i < d->field_count(); ++i) {
        const FieldDescriptor* f = d->field(i);
        lua_pushstring(L, f->name().c_str());
        lua_rawget(L, index); // raw: no metamethod may raise past our objects
        int value = lua_gettop(L);
        bool ok = true;
        if (lua_isnil(L, value)) {
            // absent: left unset
        } else if (f->is_repeated()) {
            if (!lua_istable(L, value)) {
                *error = "field " + f->full_name() + ": expected an array";
                ok = false;
            } else {
                // Elements are read from 1 to the raw length. A nil within that range is not
                // skipped; setScalar rejects it as a wrong type, so the whole encode fails.
                int n = static_cast<int>(lua_objlen(L, value));
                for (int k = 1; ok && k <= n; ++k) {
                    lua_rawgeti(L, value, k);
                    ok = setScalar(L, lua_gettop(L), msg, f, true, depth, error);
                    lua_pop(L, 1);
                }
            }
        } else {
            ok = setScalar(L, value, msg, f, false, depth, error);
        }
        // Cuts the stack back to below the fetched field value, for success and failure alike,
        // before the result is examined.
        lua_settop(L, value - 1);
        if (!ok) return false;
    }
    return true;
}

// ---- message -> table ----

void pushValue(lua_State* L, const Message& msg, const FieldDescriptor* f, int k);

// Leaves exactly one new table on the stack. Fields are added under their names, and nested
// messages come back here through pushValue.
void pushMessage(lua_State* L, const Message& msg)
{
    lua_newtable(L);
    const Reflection* r = msg.GetReflection();
    const Descriptor* d = msg.GetDescriptor();
    for (int i = 0; i < d->field_count(); ++i) {
        const FieldDescriptor* f = d->field(i);
        if (f->is_repeated()) {
            int n = r->FieldSize(msg, f);
            lua_createtable(L, n, 0);
            for (int k = 0; k < n; ++k) {
                pushValue(L, msg, f, k);
                // Protobuf counts elements from 0 and Lua arrays from 1, so element 0 lands at key
                // 1. The call also pops the value, leaving the array on top.
                lua_rawseti(L, -2, k + 1);
            }
        } else {
            // An unset field gets no key, so scripts read nil instead of the default. A proto3
            // field without presence tracking counts as unset while it holds its default, such as
            // 0.
            if (!r->HasField(msg, f)) continue;
            pushValue(L, msg, f, -1);
        }
        // The array or value just built is on top and the message's table below it; this pops the
        // former into the latter.
        lua_setfield(L, -2, f->name().c_str());
    }
}

// k < 0: the singular value.
void pushValue(lua_State* L, const Message& msg, const FieldDescriptor* f, int k)
{
    const Reflection* r = msg.GetReflection();
    // Reflection has separate getters for repeated and singular fields and treats using the wrong
    // kind as a fatal error, so k must match the field's kind.
    bool rep = k >= 0;
    switch (f->cpp_type()) {
    case FieldDescriptor::CPPTYPE_INT32:
        lua_pushnumber(L, rep ? r->GetRepeatedInt32(msg, f, k) : r->GetInt32(msg, f));
        break;
    case FieldDescriptor::CPPTYPE_INT64:
        lua_pushnumber(L, static_cast<lua_Number>(rep ? r->GetRepeatedInt64(msg, f, k) : r->GetInt64(msg, f)));
        break;
    case FieldDescriptor::CPPTYPE_UINT32:
        lua_pushnumber(L, rep ? r->GetRepeatedUInt32(msg, f, k) : r->GetUInt32(msg, f));
        break;
    case FieldDescriptor::CPPTYPE_UINT64:
        lua_pushnumber(L, static_cast<lua_Number>(rep ? r->GetRepeatedUInt64(msg, f, k) : r->GetUInt64(msg, f)));
        break;
    case FieldDescriptor::CPPTYPE_DOUBLE:
        lua_pushnumber(L, rep ? r->GetRepeatedDouble(msg, f, k) : r->GetDouble(msg, f));
        break;
    case FieldDescriptor::CPPTYPE_FLOAT:
        lua_pushnumber(L, rep ? r->GetRepeatedFloat(msg, f, k) : r->GetFloat(msg, f));
        break;
    case FieldDescriptor::CPPTYPE_BOOL:
        lua_pushboolean(L, (rep ? r->GetRepeatedBool(msg, f, k) : r->GetBool(msg, f)) ? 1 : 0);
        break;
    case FieldDescriptor::CPPTYPE_STRING: {
        std::string s = rep ? r->GetRepeatedString(msg, f, k) : r->GetString(msg, f);
        lua_pushlstring(L, s.data(), s.size());
        break;
    }
    case FieldDescriptor::CPPTYPE_ENUM:
        lua_pushnumber(L, rep ? r->GetRepeatedEnumValue(msg, f, k) : r->GetEnumValue(msg, f));
        // The value is read as a plain number, not through its descriptor, so a number the enum
        // does not define can still be passed on.
        break;
    case FieldDescriptor::CPPTYPE_MESSAGE:
        pushMessage(L, rep ? r->GetRepeatedMessage(msg, f, k) : r->GetMessage(msg, f));
        break;
    }
}

// Returns the count of results pushed, as Lua expects from a C function: nil first, then the text.
int pushFailure(lua_State* L, const std::string& error)
{
    lua_pushnil(L);
    lua_pushlstring(L, error.data(), error.size());
    return 2;
}

int encode(lua_State* L)
{
    if (lua_type(L, 1) != LUA_TSTRING) return pushFailure(L, "encode: the message name must be a string");
    if (lua_type(L, 2) != LUA_TTABLE) return pushFailure(L, "encode: the message must be a table");
    std::string name = lua_tostring(L, 1);
    const Descriptor* d = findMessage(name);
    if (!d) return pushFailure(L, "encode: unknown message " + name);
    std::unique_ptr<Message> msg = newMessage(d);
    if (!msg) return pushFailure(L, "encode: no message class for " + name);
    std::string error;
    // The message is the outermost one, hence depth 0. The field's error text is prefixed with the
    // message name here.
    if (!fillMessage(L, 2, msg.get(), 0, &error)) return pushFailure(L, "encode " + name + ": " + error);
    std::string bytes;
    msg->SerializePartialToString(&bytes);
    lua_pushlstring(L, bytes.data(), bytes.size());
    return 1;
}

int decode(lua_State* L)
{
    if (lua_type(L, 1) != LUA_TSTRING) return pushFailure(L, "decode: the message name must be a string");
    if (lua_type(L, 2) != LUA_TSTRING) return pushFailure(L, "decode: the bytes must be a string");
    std::string name = lua_tostring(L, 1);
    size_t len = 0;
    const char* data = lua_tolstring(L, 2, &len);
    // The parser takes its size as an int, so a length above the largest 32-bit signed value must
    // be refused before the cast.
    if (len > 0x7fffffff) return pushFailure(L, "decode: the bytes are too long");
    const Descriptor* d = findMessage(name);
    if (!d) return pushFailure(L, "decode: unknown message " + name);
    std::unique_ptr<Message> msg = newMessage(d);
    if (!msg) return pushFailure(L, "decode: no message class for " + name);
    if (!msg->ParsePartialFromArray(data, static_cast<int>(len)))
        return pushFailure(L, "decode " + name + ": the bytes do not parse");
    pushMessage(L, *msg);
    return 1;
}

} // namespace

extern "C" int luaopen_protobuf_c(lua_State* L)
{
    lua_newtable(L);
    lua_pushcfunction(L, encode);
    lua_setfield(L, -2, "encode");
    lua_pushcfunction(L, decode);
    lua_setfield(L, -2, "decode");
    return 1;
}

namespace platform {

void registerProtobufModule(lua_State* L)
{
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "preload");
    lua_pushcfunction(L, luaopen_protobuf_c);
    // require consults package.preload before searching for files, so the opener runs only when a
    // script first asks for the module. The package library must already be open in this state.
    lua_setfield(L, -2, "protobuf.c");
    lua_pop(L, 2);
}

} // namespace platform
