// Registration of the schema files and the rules of their messages.
#include "MessageFill.h"

#include "Base/App/Network/CommandTable.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/util/message_differencer.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using google::protobuf::Descriptor;
using google::protobuf::DescriptorPool;
using google::protobuf::FieldDescriptor;
using google::protobuf::FileDescriptor;
using google::protobuf::Message;

// One expected schema file: the bare name it is registered under, its package and the number of
// its top-level messages.
struct SchemaFile {
    const char* name;
    const char* package;
    int messages;
};

// Three tests below walk this list, so a new schema file is covered once it has a row here. The
// counts add up to 198 messages, and adding a message to a file means raising that file's count.
const std::vector<SchemaFile> kFiles = {
    {"Protocol.proto", "framework", 5},       {"Player.proto", "tutorial", 2},
    {"RoleMessage.proto", "userdata", 11},    {"PropMessage.proto", "userdata", 19},
    {"PlaneMessage.proto", "userdata", 20},   {"LoginMessage.proto", "userdata", 2},
    {"EndlessMessage.proto", "userdata", 13}, {"SignInMessage.proto", "userdata", 3},
    {"MailBoxMessage.proto", "userdata", 5},  {"StageMessage.proto", "userdata", 25},
    {"TaskMessage.proto", "userdata", 9},     {"ShopMessage.proto", "userdata", 5},
    {"ExploreMessage.proto", "userdata", 13}, {"TreasureMessage.proto", "userdata", 6},
    {"MineMessage.proto", "userdata", 10},    {"GuildMessage.proto", "userdata", 47},
    {"GhostMessage.proto", "userdata", 3},
};

// Looks the name up exactly as registered and returns null when there is no such file. The pool
// owns the descriptor, so callers must not delete it.
const FileDescriptor* file(const char* name)
{
    return DescriptorPool::generated_pool()->FindFileByName(name);
}

// Besides the names, this pins down the properties the later tests build on, namely the package,
// the message count, the syntax and the absence of imports.
TEST(Schema, EveryFileIsRegisteredUnderItsBareName)
{
    for (const SchemaFile& f : kFiles) {
        SCOPED_TRACE(f.name);
        const FileDescriptor* fd = file(f.name);
        ASSERT_NE(fd, nullptr);
        EXPECT_EQ(fd->name(), f.name);
        EXPECT_EQ(fd->package(), f.package);
        EXPECT_EQ(fd->message_type_count(), f.messages);
        // proto2 is what gives the messages required fields and lets a scalar that was set to its
        // default differ from one never set. Other tests here depend on both.
        EXPECT_EQ(fd->syntax(), FileDescriptor::SYNTAX_PROTO2);
        EXPECT_EQ(fd->dependency_count(), 0);
    }
    // Compiled from their own folder, so no path prefix is registered.
    EXPECT_EQ(file("Classes/Base/App/Network/Protocol.proto"), nullptr);
    EXPECT_EQ(file("System/Network/protobuf/RoleMessage.proto"), nullptr);
}

// Exceptions to the conventions are gathered into sets during the walk and compared once at the
// end, so a new float, bytes or defaulted field anywhere appears by its full name in one failure.
TEST(Schema, FilesKeepTheConventions)
{
    std::set<std::string> floats, defaults, bytesFields;
    for (const SchemaFile& f : kFiles) {
        const FileDescriptor* fd = file(f.name);
        ASSERT_NE(fd, nullptr) << f.name;
        // fillMessage has no case for enums, so an enum field would stay unset there, and a
        // required one would leave the filled message incomplete.
        EXPECT_EQ(fd->enum_type_count(), 0) << f.name;
        EXPECT_EQ(fd->extension_count(), 0) << f.name;
        for (int m = 0; m < fd->message_type_count(); ++m) {
            const Descriptor* d = fd->message_type(m);
            EXPECT_EQ(d->nested_type_count(), 0) << d->full_name();
            EXPECT_EQ(d->enum_type_count(), 0) << d->full_name();
            for (int i = 0; i < d->field_count(); ++i) {
                const FieldDescriptor* field = d->field(i);
                // A packed list writes one tag and a length for all its numbers, an unpacked one a
                // tag for each element. Changing this would change the bytes on the wire.
                EXPECT_FALSE(field->is_packed()) << field->full_name();
                if (field->type() == FieldDescriptor::TYPE_FLOAT) floats.insert(field->full_name());
                if (field->type() == FieldDescriptor::TYPE_BYTES) bytesFields.insert(field->full_name());
                // This is true only for a default written in the schema, not for the implicit
                // zero, false or empty value.
                if (field->has_default_value()) defaults.insert(field->full_name());
                // With no imports, a message field can only refer to a type of its own file.
                // Comparing pointers works because a pool holds a single descriptor for each file.
                if (field->type() == FieldDescriptor::TYPE_MESSAGE) {
                    EXPECT_EQ(field->message_type()->file(), fd) << field->full_name();
                }
            }
        }
    }
    EXPECT_EQ(floats, (std::set<std::string>{"userdata.SeatItem.discount", "userdata.GuildSeatItem.discount"}));
    // Bytes fields are confined to the two envelope messages; text in all the userdata and
    // tutorial messages has to be a string field.
    EXPECT_EQ(bytesFields,
              (std::set<std::string>{"framework.ProtocolMessage.messageData", "framework.ResultMessage.resultData"}));
    EXPECT_EQ(defaults, (std::set<std::string>{"userdata.ShopInfo.reddot"}));
    // The declared default equals the implicit one, so a reader gets false for an absent reddot
    // either way, and only the descriptor shows the difference.
    const FieldDescriptor* reddot = CommandTable::findType("userdata.ShopInfo")->FindFieldByName("reddot");
    EXPECT_FALSE(reddot->default_value_bool());
}

// Names are compared position by position, so a message inserted in the middle fails at its own
// index and at those after it.
TEST(Schema, GuildFileDeclaresItsMessagesInOrder)
{
    const char* order[] = {"GuildItem",
                           "GuildMemberItem",
                           "PlayerGuildInfoResponse",
                           "SearchGuildRequest",
                           "GuildInfoListRequest",
                           "GuildInfoListResponse",
                           "ApplyGuildRequest",
                           "ApplyGuildListResponse",
                           "CancelApplyGuildRequest",
                           "CreateGuildRequest",
                           "ApplyMemberListResponse",
                           "ApplyItem",
                           "AllowOrRefuseJoinGuildRequest",
                           "AllowJoinGuildResponse",
                           "PublishAnnounceRequest",
                           "MemberManagerRequest",
                           "GuildMemberListResponse",
                           "GuildMemberInfoRequest",
                           "GuildMemberInfoResponse",
                           "PlaneItem",
                           "WingmanItem",
                           "PresentOrCollenctPowerRequest",
                           "GuildDonateListResponse",
                           "DonateItem",
                           "MemberDonateRequest",
                           "MemberDonateResponse",
                           "GuildSeatItem",
                           "GuildShopInfoResponse",
                           "GuildShopBuyRequest",
                           "BossStageListResponse",
                           "BossStageItem",
                           "ChallengeBossPlaneResponse",
                           "BossStageBeforeRequest",
                           "BossStageBeforeResponse",
                           "BossStageAfterRequest",
                           "BossHurtRankRequest",
                           "BossHurtRankResponse",
                           "HurtItem",
                           "ChatMessageListRequest",
                           "ChatMessageListResponse",
                           "ChatItem",
                           "SendChatMessageRequest",
                           "SystemMessageRequest",
                           "SystemMessageResponse",
                           "SysMsgItem",
                           "NewestMessageResponse",
                           "NewestMsgItem"};
    const FileDescriptor* fd = file("GuildMessage.proto");
    ASSERT_NE(fd, nullptr);
    // The loop below indexes both the descriptor and the array, which has 47 names. A different
    // count must therefore stop the test first.
    ASSERT_EQ(fd->message_type_count(), 47);
    for (int i = 0; i < 47; ++i) EXPECT_EQ(fd->message_type(i)->name(), order[i]) << i;
}

// Every message of every file survives a round trip with all its fields set.
TEST(Schema, EveryMessageRoundTrips)
{
    // For each type a message is filled, written, read into a second object and compared in two
    // ways, once by field values and once by bytes.
    for (const SchemaFile& f : kFiles) {
        const FileDescriptor* fd = file(f.name);
        ASSERT_NE(fd, nullptr) << f.name;
        for (int m = 0; m < fd->message_type_count(); ++m) {
            const std::string type = fd->message_type(m)->full_name();
            SCOPED_TRACE(type);
            std::unique_ptr<Message> filled = CommandTable::newMessage(type);
            ASSERT_NE(filled, nullptr);
            prototest::fillMessage(filled.get());
            // This checks the filler as well: it fails if the depth limit or an unhandled field
            // type leaves a required field unset.
            EXPECT_TRUE(filled->IsInitialized());
            const std::string wire = prototest::serialize(*filled);

            // Parsing goes into a new object, so nothing in the comparison can come from the
            // filled one.
            std::unique_ptr<Message> parsed = CommandTable::newMessage(type);
            ASSERT_TRUE(parsed->ParseFromString(wire));
            EXPECT_TRUE(google::protobuf::util::MessageDifferencer::Equals(*filled, *parsed));
            // Writing the parsed message again must give the same bytes, so reading neither drops
            // nor adds anything that would be sent.
            EXPECT_EQ(prototest::serialize(*parsed), wire);
        }
    }
}

// A field cleared from a filled message: parsing must fail exactly when it, or
// a field inside it, is required. Paths step into the first element of lists.
struct ParseCase {
    const char* type;
    const char* path;
    bool parses;
};

// Takes one step of the path per call. For "mail.prop.propNum" the first call finds mail and
// passes on "prop.propNum", the second finds prop, and the third clears propNum. The message must
// be filled beforehand, since the path leads through its submessages and lists.
void clearPath(Message* message, const std::string& path)
{
    // Without a dot, find gives npos, and substr(0, npos) then takes the whole path as the field
    // name.
    const size_t dot = path.find('.');
    const std::string head = path.substr(0, dot);
    const FieldDescriptor* f = message->GetDescriptor()->FindFieldByName(head);
    // A fatal assertion leaves only this call, not the test that made it, but it does keep the
    // null field from being used below.
    ASSERT_NE(f, nullptr) << head;
    const google::protobuf::Reflection* refl = message->GetReflection();
    if (dot == std::string::npos) {
        refl->ClearField(message, f);
    } else if (f->is_repeated()) {
        // Element 0 exists because the filler adds two to each list. The second element stays
        // complete, so one incomplete element is enough to make the parse fail.
        clearPath(refl->MutableRepeatedMessage(message, f, 0), path.substr(dot + 1));
    } else {
        clearPath(refl->MutableMessage(message, f), path.substr(dot + 1));
    }
}

// Each case removes a single field from a complete message, so a failed parse can only be due to
// that field.
TEST(Schema, RequiredFieldsAreEnforcedOnParsingOnly)
{
    // An optional submessage may be absent, but once present it must be complete.
    // PlayerGuildInfoResponse shows both: without guildInfo it parses, while with a guildInfo that
    // lacks totalForce it does not. A case marked false therefore says that the last field of its
    // path is required in the message that holds it.
    const std::vector<ParseCase> cases = {
        {"framework.ProtocolMessage", "commandId", false},
        {"framework.ProtocolMessage", "uid", false},
        {"framework.ProtocolMessage", "messageData", true},
        {"framework.ResultMessage", "resultCode", false},
        {"framework.ResultMessage", "resultData", true},
        {"framework.ResultMessage", "itemChanged.name", false},
        {"framework.ResultMessage", "redDotChanged.display", false},
        {"framework.ResultMessage", "pushChanged.showTime", false},
        {"userdata.LoginResponse", "serverTime", false},
        {"userdata.LoginResponse", "sumDiamond", true},
        {"userdata.VipInfoResponse", "sumAmount", true},
        {"userdata.ChargeInfoResponse", "charges.first", false},
        {"userdata.GoldBuyResponse", "gotGoldItems.critMultiple", false},
        {"userdata.DiamondBuyResponse", "powerBuytimes", true},
        {"userdata.AllShopInfoResponse", "shopInfos.reddot", true},
        {"userdata.AllShopInfoResponse", "shopInfos.cause", true},
        {"userdata.AllShopInfoResponse", "shopInfos.refreshTimes", false},
        {"userdata.AllShopInfoResponse", "shopInfos.seatItem.discount", false},
        {"userdata.SigninListResponse", "signin.state", false},
        {"userdata.AllPlaneInfo", "planes.owned", false},
        {"userdata.AllPlaneInfo", "planes.equips.name", false},
        {"userdata.GetMailListResponse", "mail.prop.propNum", false},
        {"userdata.StageInfoResponse", "diamond", true},
        {"userdata.StageBeforeResponse", "checkCode", false},
        {"userdata.StageSweepResponse", "extraDropOut.count", false},
        {"userdata.StageSweepResponse", "sweepDropOut.itemDropOut.count", false},
        {"userdata.EndlessRankResponse", "rankInfo.uid", false},
        {"userdata.TaskListResponse", "task.icon", false},
        {"userdata.GhostStageBossResponse", "stageId", true},
        {"userdata.GhostStageBossResponse", "lasttime", false},
        {"userdata.AllStarInfo", "allStar.guarderInfo.escapeTime", false},
        {"userdata.AllStarInfo", "allStar.guarderInfo.buff", true},
        {"userdata.AllStarInfo", "allStar.allResource.destoryTime", true},
        {"userdata.StarExploreResponse", "starInfo", true},
        {"userdata.MineInfoResponse", "allItem.collectTime", false},
        {"userdata.TreasureSudokuResponse", "items.count", false},
        {"userdata.SeekTreasureResponse", "planeid", true},
        {"userdata.PlayerGuildInfoResponse", "guildInfo", true},
        {"userdata.PlayerGuildInfoResponse", "guildInfo.totalForce", false},
        {"userdata.GuildMemberListResponse", "memberInfos.militaryRank", true},
        {"userdata.GuildMemberListResponse", "memberInfos.offlineTime", false},
        {"userdata.GuildMemberInfoResponse", "plane", false},
        {"userdata.GuildMemberInfoResponse", "wingmans.star", false},
        {"userdata.BossStageBeforeResponse", "bossStage.totalBlood", false},
        {"userdata.BossHurtRankResponse", "hurts.plane.break", false},
        {"userdata.GuildShopInfoResponse", "seatItem.bought", false},
        {"userdata.ChatMessageListResponse", "chats.myself", false},
        {"userdata.NewestMessageResponse", "msgItems.title", false},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " without " + c.path);
        std::unique_ptr<Message> m = CommandTable::newMessage(c.type);
        ASSERT_NE(m, nullptr);
        prototest::fillMessage(m.get());
        // The clearing has to follow the fill, which would otherwise set the field again.
        clearPath(m.get(), c.path);
        const std::string wire = prototest::serialize(*m); // serializing never refuses
        std::unique_ptr<Message> parsed = CommandTable::newMessage(c.type);
        EXPECT_EQ(parsed->ParseFromString(wire), c.parses);
        // Parsing clears the object first, so the second attempt is independent of the first
        // although it reuses the same message. The length is cast because ParseFromArray takes an
        // int.
        EXPECT_EQ(parsed->ParseFromArray(wire.data(), static_cast<int>(wire.size())), c.parses);
    }
}

TEST(Schema, EmptyBodiesParseOnlyWithoutRequiredFields)
{
    // An absent messageData yields an empty result, which lacks resultCode.
    std::unique_ptr<Message> result = CommandTable::newMessage("framework.ResultMessage");
    EXPECT_FALSE(result->ParseFromString(std::string()));
    // None of these types has a required field at its top level, so zero bytes are a valid
    // encoding and give a message with nothing set.
    for (const char* type : {"userdata.NewBieGuideResponse", "userdata.AllPlaneInfo", "userdata.StarExploreResponse",
                             "userdata.MineInfoResponse"}) {
        std::unique_ptr<Message> m = CommandTable::newMessage(type);
        EXPECT_TRUE(m->ParseFromString(std::string())) << type;
    }
}

TEST(Schema, UndeclaredFieldsAreRetained)
{
    // SeatItem and MineItem skip number 3; any message may meet a number it does
    // not declare. Such a field parses and is written again.
    const std::string extra("\x18\x07", 2);       // field 3, varint 7
    // 99 * 8 = 792 = 6 * 128 + 24, so the tag takes two bytes: 24 with the continuation bit is
    // 0x98, followed by 0x06.
    const std::string extra99("\x98\x06\x2A", 3); // field 99, varint 42
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"userdata.SeatItem", extra},
        {"userdata.MineItem", extra},
        {"framework.ResultMessage", extra99},
        {"userdata.LoginResponse", extra99},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        std::unique_ptr<Message> m = CommandTable::newMessage(c.first);
        prototest::fillMessage(m.get());
        // The extra field goes at the end because unknown fields are written after the declared
        // ones. Placed anywhere else, it would still parse but move when written again, and the
        // byte comparison below would fail.
        const std::string wire = prototest::serialize(*m) + c.second;
        std::unique_ptr<Message> parsed = CommandTable::newMessage(c.first);
        ASSERT_TRUE(parsed->ParseFromString(wire));
        // Exactly one unknown field means that the appended one was kept and all the others were
        // recognized.
        EXPECT_EQ(parsed->GetReflection()->GetUnknownFields(*parsed).field_count(), 1);
        EXPECT_EQ(prototest::serialize(*parsed), wire);
    }
}

} // namespace
