// Wire bytes of the client's messages, byte for byte.
#include "MessageFill.h"

#include "System/Network/protobuf/GuildMessage.pb.h"
#include "System/Network/protobuf/LoginMessage.pb.h"
#include "System/Network/protobuf/Player.pb.h"
#include "System/Network/protobuf/PropMessage.pb.h"
#include "Base/App/Network/Protocol.pb.h"
#include "System/Network/protobuf/ShopMessage.pb.h"
#include "System/Network/protobuf/SignInMessage.pb.h"
#include "System/Network/protobuf/StageMessage.pb.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

namespace {

// Taking int lets values above 0x7F and characters stand in one list without narrowing errors.
// Zero bytes are kept, where a string built from a plain literal would end at the first of them.
std::string bytes(std::initializer_list<int> values)
{
    std::string out;
    for (int v : values) out.push_back(static_cast<char>(v));
    return out;
}

// One message and its exact encoding. The message is built by a function that runs inside the
// loop, under the trace that names the case.
struct WireCase {
    const char* what;
    std::function<std::string()> build;
    std::string expected;
};

// Several cases set just the fields they are about and leave the message incomplete, so they
// depend on serialize skipping the required-field check. Fields are written in order of their
// numbers, whatever the order of the setters.
TEST(WireBytes, MessagesEncodeAsExpected)
{
    const std::vector<WireCase> cases = {
        {"bodiless request: no messageData at all",
         [] {
             // 10002 = 78 * 128 + 18, so the low seven bits come first as 0x92 (18 with the
             // continuation bit), then 0x4E (78). Keys 0x08, 0x10 and 0x20 are fields 1, 2 and 4.
             framework::ProtocolMessage m;
             m.set_commandid(10002);
             m.set_uid(7);
             m.set_seqid(3);
             return prototest::serialize(m);
         },
         bytes({0x08, 0x92, 0x4E, 0x10, 0x07, 0x20, 0x03})},
        {"request whose message has no field set: messageData present, length 0",
         [] {
             // Setting an empty string still marks the field as present, which adds 0x1A 0x00
             // (field 3, length 0) to the bytes of the case above.
             framework::ProtocolMessage m;
             m.set_commandid(10002);
             m.set_uid(7);
             m.set_messagedata(std::string());
             m.set_seqid(3);
             return prototest::serialize(m);
         },
         bytes({0x08, 0x92, 0x4E, 0x10, 0x07, 0x1A, 0x00, 0x20, 0x03})},
        {"showTime -1 is a ten-byte varint",
         [] {
             // A negative int32 is extended to 64 bits before encoding. At seven bits a byte that
             // takes ten bytes: nine of 0xFF and a last 0x01.
             framework::PushItem m;
             m.set_name("a");
             m.set_showtime(-1);
             return prototest::serialize(m);
         },
         bytes({0x0A, 0x01, 0x61, 0x10, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01})},
        {"side lists: one element each, with its own tag",
         [] {
             // Each element has its own key and length. The first is 8 bytes long: 2 + 4 for the
             // name "gold" and 2 for the count.
             framework::ResultMessage m;
             m.set_resultcode(0);
             auto* item = m.add_itemchanged();
             item->set_name("gold");
             item->set_count(5);
             auto* dot = m.add_reddotchanged();
             dot->set_name("mail");
             dot->set_display(true);
             return prototest::serialize(m);
         },
         bytes({0x08, 0x00, 0x1A, 0x08, 0x0A, 0x04, 'g', 'o', 'l', 'd',  0x10,
                0x05, 0x22, 0x08, 0x0A, 0x04, 'm',  'a', 'i', 'l', 0x10, 0x01})},
        {"PlayerInfo: level and pi take two-byte tags 152,1 and 162,1",
         [] {
             // level is field 19, so its tag is 19 * 8 = 152, or 0x98 0x01. pi is field 20 with
             // wire type 2, which gives 162, or 0xA2 0x01. Its length of 4 covers two empty
             // strings of two bytes each.
             tutorial::PlayerInfo m;
             m.set_name("");
             m.set_level(1);
             auto* p = m.add_pi();
             p->set_name("");
             p->set_item_name("");
             return prototest::serialize(m);
         },
         bytes({0x0A, 0x00, 0x98, 0x01, 0x01, 0xA2, 0x01, 0x04, 0x0A, 0x00, 0x12, 0x00})},
        {"LoginRequest: an empty nickName is sent with length 0",
         [] {
             // The empty channel and the version code 0 are sent as well, because a field that was
             // set is written even when it holds its default value.
             userdata::LoginRequest m;
             m.set_channel("");
             m.set_deviceid("d");
             m.set_appvername("1");
             m.set_appvercode(0);
             m.set_os("android");
             m.set_nickname("");
             return prototest::serialize(m);
         },
         bytes({0x0A, 0x00, 0x12, 0x01, 'd', 0x1A, 0x01, '1', 0x20, 0x00, 0x2A,
                0x07, 'a',  'n',  'd',  'r', 'o',  'i',  'd', 0x32, 0x00})},
        {"LoginResponse: fields 16 to 18 take tags 128,1 136,1 144,1",
         [] {
             // One tag byte has room for field numbers up to 15, so field 16 is the first to need
             // two: 16 * 8 = 128 becomes 0x80 0x01.
             userdata::LoginResponse m;
             m.set_buyskilldiamond(1);
             m.set_sumdiamond(2);
             m.set_sumamount(3);
             return prototest::serialize(m);
         },
         bytes({0x80, 0x01, 0x01, 0x88, 0x01, 0x02, 0x90, 0x01, 0x03})},
        {"OrderResultRequest of the red-dot query: both fields present and empty",
         [] {
             userdata::OrderResultRequest m;
             m.set_orderid("");
             m.set_thirdorderid("");
             return prototest::serialize(m);
         },
         bytes({0x0A, 0x00, 0x12, 0x00})},
        {"EngineOilUseRequest with useType 2 carries field 1 alone",
         [] {
             userdata::EngineOilUseRequest m;
             m.set_usetype(2);
             return prototest::serialize(m);
         },
         bytes({0x08, 0x02})},
        {"SeatItem discount: fixed 32-bit float, tag 0x3D",
         [] {
             // 0x3D is 7 * 8 + 5, field 7 with the fixed 32-bit wire type. 0.5f is 0x3F000000,
             // written with the lowest byte first.
             userdata::SeatItem m;
             m.set_discount(0.5f);
             return prototest::serialize(m);
         },
         bytes({0x3D, 0x00, 0x00, 0x00, 0x3F})},
        {"GuildSeatItem discount: fixed 32-bit float, tag 45",
         [] {
             // The same kind of value under another number: 45 = 5 * 8 + 5 is field 5, and 1.0f is
             // 0x3F800000.
             userdata::GuildSeatItem m;
             m.set_discount(1.0f);
             return prototest::serialize(m);
         },
         bytes({45, 0x00, 0x00, 0x80, 0x3F})},
        {"StageBeforeRequest: keys 0x12 0x1A 0x22 only, extra present when empty",
         [] {
             // The lowest key here is 0x12, field 2, so the stage id does not travel as field 1.
             userdata::StageBeforeRequest m;
             m.set_stageid("s");
             m.add_planegroup("p");
             m.set_extra("");
             return prototest::serialize(m);
         },
         bytes({0x12, 0x01, 's', 0x1A, 0x01, 'p', 0x22, 0x00})},
        {"PlaneItem: star is a string, break an int32",
         [] {
             // The setter ends in an underscore because break is a C++ keyword. The schema's own
             // name has none, so lookups by name use "break".
             userdata::PlaneItem m;
             m.set_planeid("x");
             m.set_level(2);
             m.set_star("3");
             m.set_break_(4);
             return prototest::serialize(m);
         },
         bytes({0x0A, 0x01, 'x', 0x10, 0x02, 0x1A, 0x01, '3', 0x20, 0x04})},
        {"NewestMsgItem puts its time last",
         [] {
             userdata::NewestMsgItem m;
             m.set_title("t");
             m.set_content("c");
             m.set_msgtime(9);
             return prototest::serialize(m);
         },
         bytes({0x0A, 0x01, 't', 0x12, 0x01, 'c', 0x18, 0x09})},
        {"Chinese text is carried as UTF-8 bytes",
         [] {
             // The length counts bytes, not characters, so this one character is sent with length
             // 3.
             userdata::SigninItem m;
             m.set_propid("金");
             return prototest::serialize(m);
         },
         bytes({0x12, 0x03, 0xE9, 0x87, 0x91})},
        {"an only, empty repeated list serializes to zero bytes",
         [] {
             // The three results are joined, so a single stray byte from any of them makes the
             // case fail.
             return prototest::serialize(userdata::GuildDonateListResponse()) +
                    prototest::serialize(userdata::ChatMessageListResponse()) +
                    prototest::serialize(userdata::ApplyMemberListResponse());
         },
         std::string()},
    };
    for (const WireCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(prototest::hex(c.build()), prototest::hex(c.expected));
    }
}

// Both envelopes return an empty string for messageData, so the has_ accessor is the only way to
// tell a missing body from an empty one.
TEST(WireBytes, ParsedEnvelopeKeepsMessageDataPresence)
{
    framework::ProtocolMessage bodiless;
    ASSERT_TRUE(bodiless.ParseFromString(bytes({0x08, 0x92, 0x4E, 0x10, 0x07, 0x20, 0x03})));
    EXPECT_FALSE(bodiless.has_messagedata());

    framework::ProtocolMessage empty;
    ASSERT_TRUE(empty.ParseFromString(bytes({0x08, 0x92, 0x4E, 0x10, 0x07, 0x1A, 0x00, 0x20, 0x03})));
    EXPECT_TRUE(empty.has_messagedata());
    EXPECT_EQ(empty.messagedata(), "");
    EXPECT_EQ(empty.commandid(), 10002);
    EXPECT_EQ(empty.seqid(), 3);
}

// A parser has to accept fields in any order, although the serializer writes them by number, so
// this input is built by hand.
TEST(WireBytes, FieldsParseInAnyOrderAndNegativeValuesSurvive)
{
    // showTime before name, and -1 as a ten-byte varint.
    framework::PushItem m;
    // 0x10 is field 2, showTime, and 0x0A is field 1, name. The ten-byte value is cut back to 32
    // bits on reading, which gives -1 again.
    ASSERT_TRUE(
        m.ParseFromString(bytes({0x10, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x0A, 0x01, 0x61})));
    EXPECT_EQ(m.name(), "a");
    EXPECT_EQ(m.showtime(), -1);
}

} // namespace
