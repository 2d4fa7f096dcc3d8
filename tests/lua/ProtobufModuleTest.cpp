/*
 * Runs Lua chunks against the native protobuf module and checks what comes back on both sides of
 * the language border. Each test starts on a fresh Lua engine with the module registered and
 * loaded into the global pb. A chunk leaves its results in further globals, which the C++ code
 * then reads by name. Valid messages go from table to bytes and back, and one result is also
 * parsed by the C++ protobuf library. Bad calls are expected to return nil and a message instead
 * of raising a Lua error.
 */
#include <gtest/gtest.h>

#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/wrappers.pb.h>

#include "engine/lua/LuaEngine.h"
#include "platform/protobuf/LuaProtobuf.h"

namespace {

class ProtobufModuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Destroying first gives the test a new Lua state even if something earlier in the process
        // had already created the engine.
        engine::LuaEngine::destroyInstance();
        stack = engine::LuaEngine::getInstance()->getLuaStack();
        L = stack->getLuaState();
        // Registration has to come before the require, which finds the module by the name
        // 'protobuf.c'. The chunk assigns pb without local, so chunks run later can use it.
        platform::registerProtobufModule(L);
        ASSERT_EQ(stack->executeString("pb = require('protobuf.c')"), 0);
    }
    void TearDown() override { engine::LuaEngine::destroyInstance(); }
    // Copies by length, so zero bytes inside a string survive, and copies before the pop, after
    // which Lua may collect the string. A number is converted to text; a boolean, table or nil
    // gives "(nil)".
    std::string globalString(const char* name)
    {
        lua_getglobal(L, name);
        size_t len = 0;
        const char* s = lua_tolstring(L, -1, &len);
        std::string out = s ? std::string(s, len) : "(nil)";
        lua_pop(L, 1);
        return out;
    }
    engine::LuaStack* stack = nullptr;
    lua_State* L = nullptr;
};

TEST_F(ProtobufModuleTest, RoundTripsEveryKindOfField)
{
    // The enum goes in by name and comes back as its number: "TYPE_INT32" returns as 5. Lua arrays
    // start at 1, so public_dependency[2] is the second entry, 1. The variables bytes, raw, zeros
    // and big are deliberately not local, because the C++ checks below read them as globals.
    ASSERT_EQ(stack->executeString(R"(
        local src = {
          name = "a.proto", package = "pkg", dependency = { "x.proto", "y.proto" },
          public_dependency = { 0, 1 },
          message_type = { { name = "M", field = { { name = "id", number = 1, label = 2, type = "TYPE_INT32" } } } },
          options = { java_multiple_files = true, optimize_for = 2 },
        }
        bytes = assert(pb.encode("google.protobuf.FileDescriptorProto", src))
        local back = assert(pb.decode("google.protobuf.FileDescriptorProto", bytes))
        assert(back.name == "a.proto" and back.package == "pkg")
        assert(#back.dependency == 2 and back.dependency[2] == "y.proto")
        assert(back.public_dependency[2] == 1)
        local f = back.message_type[1].field[1]
        assert(f.name == "id" and f.number == 1 and f.label == 2 and f.type == 5)
        assert(back.options.java_multiple_files == true and back.options.optimize_for == 2)
        assert(back.syntax == nil)       -- absent fields stay absent
        assert(#back.enum_type == 0)     -- repeated fields are always arrays
        raw = assert(pb.encode("google.protobuf.BytesValue", { value = "a\0b\255" }))
        zeros = pb.decode("google.protobuf.BytesValue", raw).value
        big = pb.decode("google.protobuf.Int64Value", pb.encode("google.protobuf.Int64Value", { value = -4294967296 })).value
    )"),
              0);
    // A second, independent reader: an encoder and decoder that shared the same mistake would pass
    // the Lua checks but not this parse.
    google::protobuf::FileDescriptorProto parsed;
    ASSERT_TRUE(parsed.ParseFromString(globalString("bytes")));
    EXPECT_EQ(parsed.message_type(0).field(0).type(), google::protobuf::FieldDescriptorProto::TYPE_INT32);
    // The explicit length 4 covers a, zero, b and 0xff; without it the expected string would end
    // at the zero byte and be just "a".
    EXPECT_EQ(globalString("zeros"), std::string("a\0b\xff", 4));
    lua_getglobal(L, "big");
    // The value is -2^32, too wide for 32 bits yet exact in a double, so a cut to 32 bits on the
    // way would show.
    EXPECT_EQ(lua_tonumber(L, -1), -4294967296.0);
    lua_pop(L, 1);
}

TEST_F(ProtobufModuleTest, UnsetRequiredFieldsEncodePartially)
{
    // UninterpretedOption.NamePart has two required fields.
    ASSERT_EQ(
        stack->executeString("np = pb.encode('google.protobuf.UninterpretedOption.NamePart', { name_part = 'n' })\n"
                             "back = pb.decode('google.protobuf.UninterpretedOption.NamePart', np)\n"
                             "part = back.name_part; ext = tostring(back.is_extension)"),
        0);
    EXPECT_EQ(globalString("part"), "n");
    // The chunk applied tostring, so "nil" means the field was absent after decoding. A global
    // that was never set would read as "(nil)" instead.
    EXPECT_EQ(globalString("ext"), "nil");
}

TEST_F(ProtobufModuleTest, BadInputGivesAnErrorResult)
{
    // code is the body of a Lua function and error is a fragment its second result must contain.
    // The value 1.5 fails as a non-integer, while 2^40 is whole but beyond the 32-bit limit of
    // 2147483647.
    const struct {
        const char* code;
        const char* error;
    } cases[] = {
        {"return pb.encode('no.Such', {})", "unknown message no.Such"},
        {"return pb.decode('no.Such', '')", "unknown message no.Such"},
        {"return pb.encode('google.protobuf.FileDescriptorProto', { name = 5 })", "expected a string"},
        {"return pb.encode('google.protobuf.FileDescriptorProto', { dependency = 'x' })", "expected an array"},
        {"return pb.encode('google.protobuf.Int32Value', { value = 1.5 })", "expected an integer"},
        {"return pb.encode('google.protobuf.Int32Value', { value = 2^40 })", "32-bit"},
        {"return pb.encode('google.protobuf.FieldDescriptorProto', { type = 'TYPE_NOPE' })", "not a value of"},
        {"return pb.encode('google.protobuf.FieldDescriptorProto', { type = 99 })", "not a value of"},
        {"return pb.encode('google.protobuf.FieldDescriptorProto', { type = 2^40 })", "not a value of"},
        {"return pb.encode('google.protobuf.FieldDescriptorProto', { type = -2^63 })", "not a value of"},
        {"return pb.encode('google.protobuf.BoolValue', { value = 1 })", "expected a boolean"},
        {"return pb.decode('google.protobuf.FileDescriptorProto', '\\255\\255\\255')", "do not parse"},
        {"return pb.encode('google.protobuf.BoolValue', 'x')", "must be a table"},
        {"return pb.encode(nil, {})", "name must be a string"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // The function wrapper lets a case use return, while the chunk around it stores both
        // results in globals. A case that raised an error instead of returning one would fail the
        // executeString check.
        std::string code = std::string("local v, e = (function() ") + c.code + " end)(); result = tostring(v); err = e";
        ASSERT_EQ(stack->executeString(code), 0);
        EXPECT_EQ(globalString("result"), "nil");
        EXPECT_NE(globalString("err").find(c.error), std::string::npos) << globalString("err");
    }
}

} // namespace
