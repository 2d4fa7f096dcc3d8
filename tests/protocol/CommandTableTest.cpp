// The command table against the generated pool.
#include "Base/App/Network/CommandTable.h"

#include "System/Network/protobuf/TreasureMessage.pb.h"

#include <google/protobuf/descriptor.h>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <tuple>

namespace {

using google::protobuf::Descriptor;
using google::protobuf::DescriptorPool;
using google::protobuf::FieldDescriptor;

// Each row is checked in three parts: named types must resolve in the pool, a fresh message must
// be creatable from the same name, and the row's form must match which names it has. Assertions
// that guard a pointer end the test at the first bad row, while the expectations let the walk go
// on and report several.
TEST(CommandTable, EveryNamedTypeExistsInTheGeneratedPool)
{
    // Adding or removing a row means changing this number too. A wrong count ends the test before
    // any row is examined.
    ASSERT_EQ(CommandTable::all().size(), 103u);
    for (const CommandInfo& c : CommandTable::all()) {
        // The id alone would not tell which row failed, since some ids have several rows, so the
        // sender is added to the trace.
        SCOPED_TRACE(std::to_string(c.commandId) + " " + c.sender);
        if (c.hasRequest()) {
            // The descriptor is dereferenced two lines on to read its package, so a null has to
            // stop the test here.
            const Descriptor* d = CommandTable::findType(c.request);
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->file()->package(), "userdata");
            EXPECT_NE(CommandTable::newMessage(c.request), nullptr);
        }
        if (c.hasResponse()) {
            const Descriptor* d = CommandTable::findType(c.response);
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->file()->package(), "userdata");
            EXPECT_NE(CommandTable::newMessage(c.response), nullptr);
        }
        // The expected form follows from the two flags alone: a row with a request and no response
        // must say RequestOnly, and one with neither must say Plain, as the row for 10002 does. A
        // row whose names are edited without its form fails here.
        const RequestForm expected =
            c.hasRequest() ? (c.hasResponse() ? RequestForm::RequestAndResponse : RequestForm::RequestOnly)
                           : (c.hasResponse() ? RequestForm::ResponseOnly : RequestForm::Plain);
        EXPECT_EQ(c.form, expected);
        // Building a std::string makes this a comparison of characters. EXPECT_NE on two C strings
        // would compare their addresses.
        EXPECT_NE(std::string(c.summary), "");
    }
    EXPECT_EQ(CommandTable::findType(""), nullptr);
    // A well-formed name that the pool does not hold gives null from both the type lookup and the
    // message factory, so callers can test for it.
    EXPECT_EQ(CommandTable::findType("userdata.NoSuchMessage"), nullptr);
    EXPECT_EQ(CommandTable::newMessage("userdata.NoSuchMessage"), nullptr);
}

// An id may repeat only where the table is meant to offer a choice. One container counts the rows
// of each id, the other catches rows that cannot be told apart.
TEST(CommandTable, IdsAreUniqueExceptTheSharedOnes)
{
    std::map<int32_t, int> rowsPerId;
    // The key holds std::string copies so that rows are ordered by text. With const char* members
    // the tuple would compare pointers, and equal names at different addresses would pass as
    // different.
    std::set<std::tuple<int32_t, std::string, std::string>> rows;
    for (const CommandInfo& c : CommandTable::all()) {
        ++rowsPerId[c.commandId];
        // emplace reports false when an equal triple is already present, so two rows of one id
        // must differ in sender or variant.
        EXPECT_TRUE(rows.emplace(c.commandId, c.sender, c.variant).second) << c.commandId << " " << c.sender;
    }
    for (const auto& [id, count] : rowsPerId) {
        // Three ids may repeat: 10028 with three rows, 10022 and 20200 with two each. With all
        // three in the table they take 7 of the 103 rows, which leaves 96 ids with a single row. A
        // new shared id has to be added here.
        const int expected = id == 10028 ? 3 : (id == 10022 || id == 20200) ? 2 : 1;
        EXPECT_EQ(count, expected) << id;
    }
    // Rows sharing an id agree on what travels, except 10022's responses.
    for (int32_t id : {10028, 20200}) {
        std::vector<const CommandInfo*> shared = CommandTable::find(id);
        // The first row is the reference for the others. The texts are compared, because equal
        // names need not share one address.
        for (const CommandInfo* c : shared) {
            EXPECT_STREQ(c->request, shared.front()->request) << id;
            EXPECT_STREQ(c->response, shared.front()->response) << id;
        }
    }
    // For an id without a row, find gives an empty list and findFor gives null. Neither treats it
    // as an error.
    EXPECT_TRUE(CommandTable::find(20113).empty());
    EXPECT_EQ(CommandTable::findFor(20113, nullptr), nullptr);
}

TEST(CommandTable, LookupByIdAndRequest)
{
    // Exactly one row makes front() valid on the next line and shows that 10000 needs no request
    // to choose by.
    ASSERT_EQ(CommandTable::find(10000).size(), 1u);
    const CommandInfo* login = CommandTable::find(10000).front();
    EXPECT_STREQ(login->sender, "PlayerVarData::reload");
    EXPECT_STREQ(login->request, "userdata.LoginRequest");
    EXPECT_STREQ(login->response, "userdata.LoginResponse");

    // A null request is enough where an id has a single row, because nothing has to be chosen.
    const CommandInfo* items = CommandTable::findFor(10002, nullptr);
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items->form, RequestForm::Plain);

    // The guild shop's list goes by its own id with the ordinary shop reply.
    const CommandInfo* guildShop = CommandTable::findFor(30019, nullptr);
    ASSERT_NE(guildShop, nullptr);
    EXPECT_STREQ(guildShop->sender, "ShopModel::getShopList");
    // The expected name is read from row 10012 instead of being written out, so the two shop
    // replies must change together.
    EXPECT_STREQ(guildShop->response, CommandTable::findFor(10012, nullptr)->response);

    // 10022: the draw's type picks the reply.
    struct Draw {
        const char* type;
        const char* response;
    };
    // There are two rows for 10022 but three draw types, so "one" and "ten" have to land on the
    // same row and "sudoku" on the other.
    for (const Draw& d : {Draw{"one", "userdata.SeekTreasureResponse"}, Draw{"ten", "userdata.SeekTreasureResponse"},
                          Draw{"sudoku", "userdata.TreasureSudokuResponse"}}) {
        // Only type is set, which shows that the choice depends on no other field of the request.
        userdata::SeekTreasureRequest req;
        req.set_type(d.type);
        const CommandInfo* c = CommandTable::findFor(10022, &req);
        ASSERT_NE(c, nullptr) << d.type;
        EXPECT_STREQ(c->response, d.response) << d.type;
    }
    // A type that no row matches gives null. The lookup does not fall back to the first row of the
    // id.
    userdata::SeekTreasureRequest unknown;
    unknown.set_type("five");
    EXPECT_EQ(CommandTable::findFor(10022, &unknown), nullptr);
    // A request without a `type` string cannot choose among 10022's rows.
    userdata::TreasureResponse wrong;
    EXPECT_EQ(CommandTable::findFor(10022, &wrong), nullptr);
}

// Every message is carried by some command (as request, response or inside
// one) except the envelope and a fixed set that only the scripts may use.
TEST(CommandTable, MessagesNoCommandCarries)
{
    std::set<std::string> carried;
    std::vector<const Descriptor*> todo;
    for (const CommandInfo& c : CommandTable::all()) {
        for (const char* name : {c.request, c.response}) {
            // A row without a request or response has an empty name there. It is skipped so that
            // no null descriptor reaches the loop below.
            if (name[0] != '\0') todo.push_back(CommandTable::findType(name));
        }
    }
    while (!todo.empty()) {
        const Descriptor* d = todo.back();
        todo.pop_back();
        // A type already in the set is not expanded again. This saves work for items shared by
        // many messages and would also end the walk on a type that contains itself.
        if (!carried.insert(d->full_name()).second) continue;
        for (int i = 0; i < d->field_count(); ++i) {
            // type() is the same for single and repeated fields, so the elements of lists are
            // followed too.
            if (d->field(i)->type() == FieldDescriptor::TYPE_MESSAGE) {
                todo.push_back(d->field(i)->message_type());
            }
        }
    }

    std::set<std::string> uncarried;
    // Protocol.proto is left out because it declares the envelope, which no row names.
    for (const char* fileName :
         {"Player.proto", "RoleMessage.proto", "PropMessage.proto", "PlaneMessage.proto", "LoginMessage.proto",
          "EndlessMessage.proto", "SignInMessage.proto", "MailBoxMessage.proto", "StageMessage.proto",
          "TaskMessage.proto", "ShopMessage.proto", "ExploreMessage.proto", "TreasureMessage.proto",
          "MineMessage.proto", "GuildMessage.proto", "GhostMessage.proto"}) {
        const auto* fd = DescriptorPool::generated_pool()->FindFileByName(fileName);
        ASSERT_NE(fd, nullptr) << fileName;
        for (int m = 0; m < fd->message_type_count(); ++m) {
            const std::string name = fd->message_type(m)->full_name();
            // The lookup uses the full name; only the stored copy loses its package, so
            // "tutorial.PlayerInfo" is listed as "PlayerInfo".
            if (!carried.count(name)) uncarried.insert(name.substr(name.find('.') + 1));
        }
    }
    // The sets must be equal, so the test fails both when a message loses its last command and
    // when a listed one gains a command. Of the guild file's 47 messages 41 stand here; the other
    // six are the BossStage messages and ChallengeBossPlaneResponse.
    const std::set<std::string> expected = {"PlayerInfo",
                                            "PropInfo",
                                            "EquipAndUnloadWingmanRequest",
                                            "GhostStageBossRequest",
                                            "GhostStageBossResponse",
                                            "GuildItem",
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
    EXPECT_EQ(uncarried, expected);
}

} // namespace
