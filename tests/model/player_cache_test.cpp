// The player cache against the local game server: the login and the tutorial
// list, the stamina and skill-point requests, the tutorial reports, and the
// item requests of the item cache.

#include "support/ModelTestSupport.h"

#include <algorithm>

#include "System/Network/protobuf/LoginMessage.pb.h"
#include "System/Network/protobuf/PropMessage.pb.h"
#include "System/Network/protobuf/RoleMessage.pb.h"

namespace {

using modeltest::ModelFixture;
using peers::Answer;

// Runs PlayerVarData and ItemsVarData over real request frames. A test sends a request, pumps the
// network until the completion callback sets a flag, then checks the cached values, the listeners
// called and the bytes the server received. Checks placed before any pumping show what a request
// changes at the moment it is sent.
class PlayerCacheTest : public ModelFixture {
protected:
    void SetUp() override
    {
        ModelFixture::SetUp();
        initNet();
    }

    // Logs in and waits for the completion.
    void login()
    {
        // The callback holds this local by reference, which works because the wait comes before
        // the return. A failed ASSERT leaves only this helper, and the calling test goes on.
        bool done = false;
        PlayerVarData::getInstance()->reload([&] { done = true; });
        ASSERT_TRUE(waitFor(done));
    }

    // Counts the notifications of every member of the cache.
    void listenToAll(std::vector<std::string>& log)
    {
        // The log is held by reference and must outlive later changes to the watched values.
        // unfinishedGuides is a plain vector without listeners, so changes to it never reach the
        // log.
        PlayerVarData* p = PlayerVarData::getInstance();
        // Key 42 keeps these listeners apart from those the tests add under key 1. The name is
        // captured by value because the parameter is gone once watch returns.
        auto watch = [&log](VarData<int>& v, const char* name) {
            v.addListener([&log, name](int) { log.push_back(name); }, 42);
        };
        watch(p->roleLevel, "roleLevel");
        watch(p->currentExp, "currentExp");
        watch(p->headerIcon, "headerIcon");
        watch(p->vipLevel, "vipLevel");
        watch(p->powerCdTime, "powerCdTime");
        watch(p->powerBoughtTimes, "powerBoughtTimes");
        watch(p->powerBuytimes, "powerBuytimes");
        watch(p->buyPowerDiamond, "buyPowerDiamond");
        watch(p->skillPoints, "skillPoints");
        watch(p->skillBoughtTimes, "skillBoughtTimes");
        watch(p->skillBuyTimes, "skillBuyTimes");
        watch(p->skillCdTime, "skillCdTime");
        watch(p->buySkillDiamond, "buySkillDiamond");
        watch(p->sumDiamond, "sumDiamond");
        watch(p->sumAmount, "sumAmount");
        // The two texts need listeners of their own, since watch takes integer values only.
        p->nickName.addListener([&log](std::string) { log.push_back("nickName"); }, 42);
        p->titleId.addListener([&log](std::string) { log.push_back("titleId"); }, 42);
    }
};

TEST_F(PlayerCacheTest, LoginCarriesTheDeviceFactsAndFillsTheCache)
{
    // The device facts come from the Java side, so the answers must be in place before the login
    // builds its request.
    javaside::setAnswer("com/tvx/vireth2/DevInfo", "getChannel", javaside::Value::ofString("tvx_cn"));
    javaside::setAnswer("com/tvx/vireth2/DevInfo", "getDeviceId", javaside::Value::ofString("dev-42"));
    javaside::setAnswer("com/tvx/vireth2/DevInfo", "getAppVerName", javaside::Value::ofString("2.3.1"));
    javaside::setAnswer("com/tvx/vireth2/DevInfo", "getAppVerCode", javaside::Value::ofInt(231));
    PlayerVarData* p = PlayerVarData::getInstance();
    // Given a name beforehand to show both directions: Ace is sent with the request, and the reply
    // then replaces it with Pilot.
    p->nickName = "Ace";
    p->sumDiamond = 7; // the reply has no sums: both become 0
    std::vector<std::string> order;
    // A listener is handed the old value and reads the new one from the cache, so the value must
    // be stored before the listeners run.
    p->nickName.addListener([&](std::string old) { order.push_back("nickName:" + old + "->" + p->nickName.value); }, 1);
    p->roleLevel.addListener([&](int old) { order.push_back("roleLevel:" + std::to_string(old)); }, 1);
    p->sumDiamond.addListener([&](int old) { order.push_back("sumDiamond:" + std::to_string(old)); }, 1);

    login();

    // Reads the request back from the bytes the server got, which checks what was really sent and
    // not what the cache meant to send.
    auto logins = framesOf(10000);
    ASSERT_EQ(1u, logins.size());
    userdata::LoginRequest request;
    ASSERT_TRUE(request.ParseFromString(logins[0].envelope.messagedata()));
    EXPECT_EQ("tvx_cn", request.channel());
    EXPECT_EQ("dev-42", request.deviceid());
    EXPECT_EQ("2.3.1", request.appvername());
    EXPECT_EQ(231, request.appvercode());
    EXPECT_EQ("android", request.os());
    ASSERT_TRUE(request.has_nickname());
    EXPECT_EQ("Ace", request.nickname());

    // The guide list is requested as part of the login, after the login request itself.
    EXPECT_EQ((std::vector<int>{10000, 10019}), commands());
    // Fixes the order in which the reply is applied: name, level, then sums. The numbers are old
    // values, so sumDiamond:7 marks the fall from 7 to 0.
    EXPECT_EQ((std::vector<std::string>{"nickName:Ace->Pilot", "roleLevel:0", "sumDiamond:7"}), order);
    EXPECT_EQ(12, p->roleLevel.value);
    EXPECT_EQ(340, p->currentExp.value);
    EXPECT_EQ("title_1", p->titleId.value);
    EXPECT_EQ(50, p->buyPowerDiamond.value);
    EXPECT_EQ(20, p->buySkillDiamond.value);
    EXPECT_EQ(0, p->sumDiamond.value);
    EXPECT_EQ(0, p->sumAmount.value);
    EXPECT_EQ((std::vector<int>{1, 2}), p->unfinishedGuides); // a new player's paragraphs
    EXPECT_EQ(1, logCount("PlayerVarData::reload"));
    EXPECT_EQ(1, logCount("PlayerVarData::reload done"));

    // The game clock follows the server's, also as the device clock runs on.
    EXPECT_EQ(1767225600, Util::getCurrTime());
    // Moves the device clock on by 25 seconds without another reply; the game time must follow by
    // the same 25.
    modeltest::fixedNow() += 25;
    EXPECT_EQ(1767225625, Util::getCurrTime());
}

TEST_F(PlayerCacheTest, AnUnchangedLoginNotifiesNothing)
{
    // The first login fills the cache before anyone listens, so only the second is logged. It
    // brings the same values, and storing an equal value must not call listeners.
    login();
    std::vector<std::string> log;
    listenToAll(log);
    login();
    EXPECT_TRUE(log.empty());
}

TEST_F(PlayerCacheTest, TheLoginIsDoneOnlyWhenTheGuideListArrived)
{
    // The login succeeds but the guide list fails, which separates applying the login from
    // completing it.
    server.script(10019, Answer::error(1, "busy"));
    bool done = false;
    PlayerVarData::getInstance()->reload([&] { done = true; });
    // Two frames mean that both requests have reached the server. The further 100 ms give the
    // error time to arrive, so that a wrong completion would show.
    ASSERT_TRUE(nettest::pumpUntil([&] { return server.frameCount() >= 2; }));
    nettest::pumpFor(100);
    EXPECT_FALSE(done);
    EXPECT_EQ(12, PlayerVarData::getInstance()->roleLevel.value); // the login itself was applied
    EXPECT_TRUE(PlayerVarData::getInstance()->unfinishedGuides.empty());
}

TEST_F(PlayerCacheTest, GuideParagraphLeavesTheListBeforeTheReply)
{
    PlayerVarData* p = PlayerVarData::getInstance();
    // Paragraph 3 is listed twice to show that finishing it takes out only the first: 3, 5, 3
    // becomes 5, 3.
    p->unfinishedGuides = {3, 5, 3};
    bool done = false;
    p->finishGuideParagraph(3, [&] { done = true; });
    // Nothing has been pumped yet, so the removal cannot have waited for the reply.
    EXPECT_EQ((std::vector<int>{5, 3}), p->unfinishedGuides);
    p->finishGuideParagraph(9, nullptr); // not listed: nothing removed
    EXPECT_EQ((std::vector<int>{5, 3}), p->unfinishedGuides);
    ASSERT_TRUE(waitFor(done));
    userdata::UpdateNewBieGuideRequest request;
    // The first 10020 frame is the one for paragraph 3. at() throws when no such frame was sent,
    // where an index would read past the end.
    ASSERT_TRUE(request.ParseFromString(framesOf(10020).at(0).envelope.messagedata()));
    EXPECT_EQ(3, request.paragraph());

    // The flag is still true from the request before; without clearing it the next wait would end
    // at once.
    done = false;
    p->finishGuideStep("guide_7", [&] { done = true; });
    ASSERT_TRUE(waitFor(done));
    userdata::NewBieGuideRewardRequest reward;
    ASSERT_TRUE(reward.ParseFromString(framesOf(10025).at(0).envelope.messagedata()));
    EXPECT_EQ("guide_7", reward.guideid());

    // An empty guide list still completes.
    userdata::NewBieGuideResponse none;
    std::string bytes;
    none.SerializePartialToString(&bytes);
    // A successful reply with no paragraphs in it, unlike the error reply that leaves the login
    // waiting.
    server.script(10019, Answer::success(bytes));
    done = false;
    p->reloadUnfinishedGuides([&] { done = true; });
    EXPECT_TRUE(p->unfinishedGuides.empty()); // emptied when sent
    ASSERT_TRUE(waitFor(done));
    EXPECT_TRUE(p->unfinishedGuides.empty());
}

TEST_F(PlayerCacheTest, StaminaAndSkillPointRequests)
{
    PlayerVarData* p = PlayerVarData::getInstance();
    // 11 and 22 are markers that no reply here carries, so a price left alone can be told from one
    // written by a reply.
    p->buyPowerDiamond = 11;
    p->buySkillDiamond = 22;
    struct Step {
        const char* name;
        // The four requests share one signature, with the completion as sole argument, so a member
        // pointer can choose between them.
        void (PlayerVarData::*op)(VarDataBase::Done);
        int buyPowerDiamond, powerBuytimes, buySkillDiamond, skillPoints;
    };
    const Step steps[] = {
        {"10004 leaves the price", &PlayerVarData::updateTiliPoints, 11, 3, 22, 0},
        {"10005 sets the price", &PlayerVarData::buyTiliPoints, 100, 2, 22, 0},
        {"10006 leaves the price", &PlayerVarData::updateSkillPoints, 100, 2, 22, 10},
        {"10007 sets the price", &PlayerVarData::buySkillPoints, 100, 2, 40, 20},
    };
    // The rows run in order on one cache, and each also expects what the earlier ones left. The
    // stamina price, for instance, stays 11 after 10004, becomes 100 with 10005 and is still 100
    // after both skill requests.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        bool done = false;
        (p->*s.op)([&] { done = true; });
        ASSERT_TRUE(waitFor(done));
        EXPECT_EQ(s.buyPowerDiamond, p->buyPowerDiamond.value);
        EXPECT_EQ(s.powerBuytimes, p->powerBuytimes.value);
        EXPECT_EQ(s.buySkillDiamond, p->buySkillDiamond.value);
        EXPECT_EQ(s.skillPoints, p->skillPoints.value);
    }
    EXPECT_EQ(1, p->skillBoughtTimes.value);
    EXPECT_EQ(120, ItemsVarData::getInstance()->getItemCount("tili")); // the 10005 item list

    // A failed request changes nothing and never completes, also when its
    // answer comes late (as on a loaded machine; the answer is slower than a
    // second here): it is not sent again.
    Answer refused = Answer::error(3, "no diamonds");
    refused.delayMs = 1100;
    server.script(10005, refused);
    // The steps left 2 here, the same value a successful purchase brings, so 9 is set to make an
    // unwanted write visible.
    p->powerBuytimes = 9;
    bool called = false;
    // Taken before sending, so that the comparison below counts this request alone: one more frame
    // is right, two would mean it was repeated.
    const size_t framesBefore = server.frameCount();
    p->buyTiliPoints([&] { called = true; });
    // A refused request never calls its completion, so the tip with the error text is the sign
    // that the answer was handled. The limit of 30000 leaves ample room for the slow reply.
    ASSERT_TRUE(nettest::pumpUntil(
        [&] { return std::count(floatingTips.begin(), floatingTips.end(), "no diamonds") > 0; }, 30000));
    EXPECT_EQ(server.frameCount(), framesBefore + 1);
    EXPECT_FALSE(called);
    EXPECT_EQ(9, p->powerBuytimes.value);
    EXPECT_EQ(100, p->buyPowerDiamond.value);
}

TEST_F(PlayerCacheTest, ANewRequestClearsTheChangeRecordAtOnce)
{
    ItemsVarData* items = ItemsVarData::getInstance();
    items->itemChanges["gold"] = 5;
    // Raised before the listener is added, so that the listener sees only the change the request
    // makes.
    items->itemsChanged = true;
    std::vector<bool> flags;
    items->itemsChanged.addListener([&](bool old) { flags.push_back(old); }, 1);
    // The reply is not awaited: the record must be empty and the flag down as soon as the request
    // is sent, or old changes could be taken for those of the new reply.
    PlayerVarData::getInstance()->updateTiliPoints(nullptr);
    EXPECT_TRUE(items->itemChanges.empty());
    EXPECT_FALSE(items->itemsChanged.value);
    // One entry holding the old value, true, shows that the flag fell exactly once.
    EXPECT_EQ((std::vector<bool>{true}), flags);
}

TEST_F(PlayerCacheTest, ItemRequestsFillTheirMessages)
{
    ItemsVarData* items = ItemsVarData::getInstance();
    bool done = false;
    items->reload([&] { done = true; });
    ASSERT_TRUE(waitFor(done));
    EXPECT_EQ(12000, items->getItemCount("gold"));
    EXPECT_EQ(1, logCount("ItemsVarData::reload"));
    EXPECT_EQ(1, logCount("ItemsVarData::reload done"));
    EXPECT_TRUE(items->itemsChanged.value);

    // A counter instead of a flag, because four requests are under way together and the wait must
    // last until each has completed.
    int completions = 0;
    items->compound("wing", [&] { ++completions; });
    items->buy(2, "sweep_ticket", 10, [&] { ++completions; });
    // Without a number the purchase is for one piece, as the second frame confirms below.
    items->buy(1, "shield", [&] { ++completions; });
    items->useAllExpItems([&] { ++completions; });
    ASSERT_TRUE(nettest::pumpUntil([&] { return completions == 4; }));
    EXPECT_EQ(2, logCount("ItemsVarData::buy done"));

    userdata::PropComposeRequest compose;
    ASSERT_TRUE(compose.ParseFromString(framesOf(10003).at(0).envelope.messagedata()));
    EXPECT_EQ("wing", compose.propid());
    // The frames keep the order of sending, so index 0 is the ticket purchase and index 1 the
    // shield.
    auto buys = framesOf(10011);
    ASSERT_EQ(2u, buys.size());
    userdata::PropBuyRequest buy;
    ASSERT_TRUE(buy.ParseFromString(buys[0].envelope.messagedata()));
    EXPECT_EQ("sweep_ticket", buy.propid());
    EXPECT_EQ(10, buy.propnum());
    EXPECT_EQ(2, buy.source());
    // The message can be used again because parsing clears it first, so nothing from the first
    // purchase remains.
    ASSERT_TRUE(buy.ParseFromString(buys[1].envelope.messagedata()));
    EXPECT_EQ("shield", buy.propid());
    EXPECT_EQ(1, buy.propnum());
    EXPECT_EQ(1, buy.source());
    userdata::EngineOilUseRequest oil;
    ASSERT_TRUE(oil.ParseFromString(framesOf(10028).at(0).envelope.messagedata()));
    // Using everything is expressed by use type 2 alone; item and number must be absent from the
    // message, not merely empty or 0.
    EXPECT_EQ(2, oil.usetype());
    EXPECT_FALSE(oil.has_propid());
    EXPECT_FALSE(oil.has_num());

    // After a reset every count is 0 again.
    items->reset();
    EXPECT_EQ(0, items->getItemCount("gold"));
}

} // namespace
