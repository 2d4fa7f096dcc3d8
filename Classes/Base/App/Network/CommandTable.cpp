/*
 * Describes the network commands in one constant table and answers questions about it. A row ties
 * a command id to the method that sends it and to the protobuf type names of its request and
 * response, where an empty name stands for no message. find gathers the rows of an id, and findFor
 * narrows them to one by looking at the request's own "type" field. The type names of a row can
 * then go to findType for a descriptor or to newMessage for an empty message object. Nothing here
 * changes the table after start-up, so the row pointers handed out stay valid while the program
 * runs.
 */
#include "Base/App/Network/CommandTable.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

namespace {

// Columns: id, sender, variant, request, response, request kinds, form, summary.
const std::vector<CommandInfo> kCommands = {
    // Player, items, shop, lottery and top-up.
    {10000, "PlayerVarData::reload", "", "userdata.LoginRequest", "userdata.LoginResponse", "",
     RequestForm::RequestAndResponse, "logs in and loads the player's profile and clock"},
    {10001, "RoleModel::createRole", "", "userdata.RoleCreateRequest", "userdata.RoleCreateResponse", "",
     RequestForm::RequestAndResponse, "creates the player's role with nickname and head icon"},
    {10002, "ItemsVarData::reload", "", "", "", "", RequestForm::Plain,
     "reloads the item counts; the reply carries them as its item side list"},
    {10003, "ItemsVarData::compound", "", "userdata.PropComposeRequest", "", "", RequestForm::RequestOnly,
     "compounds the named item"},
    {10004, "PlayerVarData::updateTiliPoints", "", "", "userdata.UpdatePowerResponse", "", RequestForm::ResponseOnly,
     "refreshes the stamina cool-down and purchase state"},
    {10005, "PlayerVarData::buyTiliPoints", "", "", "userdata.UpdatePowerResponse", "", RequestForm::ResponseOnly,
     "buys stamina with diamonds"},
    {10006, "PlayerVarData::updateSkillPoints", "", "", "userdata.UpdateSkillPointsResponse", "",
     RequestForm::ResponseOnly, "refreshes the skill points and their cool-down"},
    {10007, "PlayerVarData::buySkillPoints", "", "", "userdata.UpdateSkillPointsResponse", "",
     RequestForm::ResponseOnly, "buys skill points with diamonds"},
    {10008, "DepotModel::sellProps", "", "userdata.PropSaleRequest", "", "", RequestForm::RequestOnly,
     "sells a count of the named item"},
    {10009, "DepotModel::openBox", "", "userdata.PropBoxRequest", "", "", RequestForm::RequestOnly,
     "opens the named box item"},
    {10010, "DepotModel::usePowerCard", "", "userdata.PropPowerRequest", "", "", RequestForm::RequestOnly,
     "uses the named stamina card"},
    {10011, "ItemsVarData::buy", "shop, item name, count", "userdata.PropBuyRequest", "", "", RequestForm::RequestOnly,
     "buys a count of an item in a shop"},
    {10012, "ShopModel::getShopList", "any shop type but 1", "", "userdata.AllShopInfoResponse", "",
     RequestForm::ResponseOnly, "loads the shop's goods"},
    {10013, "ShopModel::buyProp", "", "userdata.ShopBuyRequest", "", "", RequestForm::RequestOnly,
     "buys one of a shop's goods by its index"},
    {10014, "ShopModel::shopRefresh", "", "userdata.ShopRefreshRequest", "userdata.ShopInfo", "",
     RequestForm::RequestAndResponse, "refreshes a shop's goods"},
    {10015, "ChargeModel::charge", "", "userdata.DiamondBuyRequest", "userdata.DiamondBuyResponse", "",
     RequestForm::RequestAndResponse,
     "buys diamonds by a top-up offer's charge id; the reply gives the new VIP grade and stamina purchase state"},
    {10016, "ChargeModel::getChargeList", "", "userdata.ChargeInfoRequest", "userdata.ChargeInfoResponse", "",
     RequestForm::RequestAndResponse, "loads the list of top-up offers"},
    {10017, "ShopModel::buyGold", "", "userdata.GoldBuyRequest", "userdata.GoldBuyResponse", "",
     RequestForm::RequestAndResponse, "exchanges diamonds for gold the given number of times"},
    {10018, "RoleModel::getRandomNickName", "", "", "userdata.NickNameResponse", "", RequestForm::ResponseOnly,
     "asks for a random nickname"},
    {10019, "PlayerVarData::reloadUnfinishedGuides", "", "", "userdata.NewBieGuideResponse", "",
     RequestForm::ResponseOnly, "loads the newbie guide's unfinished paragraphs"},
    {10020, "PlayerVarData::finishGuideParagraph", "", "userdata.UpdateNewBieGuideRequest", "", "",
     RequestForm::RequestOnly, "reports a finished guide paragraph"},
    {10021, "ShopModel::getLotteryDrawInfo", "", "", "userdata.TreasureResponse", "", RequestForm::ResponseOnly,
     "loads the lottery's prices and cool-downs"},
    {10022, "ShopModel::drawLottery",
     "type \"one\" from ShopModel::drawLotteryOne, \"ten\" from ShopModel::drawLotteryTen",
     "userdata.SeekTreasureRequest", "userdata.SeekTreasureResponse", "one,ten", RequestForm::RequestAndResponse,
     "draws the lottery once or ten times"},
    {10022, "ShopModel::drawLotteryCube", "type \"sudoku\"", "userdata.SeekTreasureRequest",
     "userdata.TreasureSudokuResponse", "sudoku", RequestForm::RequestAndResponse, "draws on the lottery cube"},
    {10023, "ShopModel::getLotteryCube", "", "", "userdata.TreasureSudokuResponse", "", RequestForm::ResponseOnly,
     "loads the lottery cube"},
    {10024, "ShopModel::refreshLotteryCube", "", "", "userdata.TreasureSudokuResponse", "", RequestForm::ResponseOnly,
     "refreshes the lottery cube"},
    {10025, "PlayerVarData::finishGuideStep", "", "userdata.NewBieGuideRewardRequest", "", "", RequestForm::RequestOnly,
     "claims the reward of a finished guide step"},
    {10026, "ShopModel::shopRemoveReddot", "", "userdata.RemoveReddotRequest", "", "", RequestForm::RequestOnly,
     "clears a shop's red dot"},
    {10027, "DepotModel::sellAllUselessProps", "", "", "", "", RequestForm::Plain,
     "sells all items that have no further use"},
    {10028, "DepotModel::importAllExp", "", "userdata.EngineOilUseRequest", "", "", RequestForm::RequestOnly,
     "uses all experience items"},
    {10028, "DepotModel::importExp", "", "userdata.EngineOilUseRequest", "", "", RequestForm::RequestOnly,
     "uses a count of the named experience item"},
    {10028, "ItemsVarData::useAllExpItems", "", "userdata.EngineOilUseRequest", "", "", RequestForm::RequestOnly,
     "uses all experience items"},
    {10029, "DepotModel::openAllBox", "", "", "", "", RequestForm::Plain, "opens all box items"},
    {10030, "ChargeModel::getVipInfo", "", "", "userdata.VipInfoResponse", "", RequestForm::ResponseOnly,
     "loads the VIP state"},
    {10100, "ChargeModel::getChargeInfo", "", "userdata.ChargeOrderRequest", "userdata.ChargeOrderResponse", "",
     RequestForm::RequestAndResponse, "creates a payment order for a top-up offer"},
    {10101, "ChargeModel::queryChargeResult", "", "userdata.OrderResultRequest", "userdata.OrderResultResponse", "",
     RequestForm::RequestAndResponse, "asks for the result of a payment order"},
    {10102, "ChargeModel::uploadChargeResult", "", "userdata.UploadChargeResultRequest", "", "",
     RequestForm::RequestOnly, "reports the result of a payment with its time"},
    // Planes.
    {20000, "PlanesVarData::reload", "", "", "userdata.AllPlaneInfo", "", RequestForm::ResponseOnly,
     "loads all of the player's planes"},
    {20001, "PlanesVarData::upExpByItem", "", "userdata.UpgradePlaneExpRequest", "userdata.PlaneExpResponse", "",
     RequestForm::RequestAndResponse, "raises a plane's experience with an item"},
    {20002, "PlanesVarData::upStars", "", "userdata.PlaneCommonRequest", "userdata.PlaneStarResponse", "",
     RequestForm::RequestAndResponse, "raises a plane's stars"},
    {20003, "PlanesVarData::upBreaks", "", "userdata.PlaneCommonRequest", "userdata.PlaneBreakResponse", "",
     RequestForm::RequestAndResponse, "raises a plane's break level"},
    {20004, "PlanesVarData::refine", "", "userdata.PlaneRefineRequest", "userdata.PlaneRefineResponse", "",
     RequestForm::RequestAndResponse, "refines a plane"},
    {20005, "PlanesVarData::reloadExploreStatus", "", "userdata.PlaneCommonRequest", "userdata.PlaneExploreResponse",
     "", RequestForm::RequestAndResponse, "loads a plane's exploration count and cool-down"},
    {20006, "PlanesVarData::upEquipGrade", "", "userdata.UpgradePlaneEquipRequest", "userdata.PlaneEquipResponse", "",
     RequestForm::RequestAndResponse, "raises the grade of one equipment slot"},
    {20007, "PlanesVarData::breakEquip", "", "userdata.UpgradePlaneEquipRequest", "userdata.PlaneEquipResponse", "",
     RequestForm::RequestAndResponse, "breaks up one equipment slot"},
    {20008, "PlanesVarData::upAllEquipGrade", "", "userdata.PlaneCommonRequest", "userdata.PlaneAllEquipResponse", "",
     RequestForm::RequestAndResponse, "raises the grade of all equipment of a plane"},
    {20009, "PlanesVarData::upSkillGrade", "", "userdata.UpgradePlaneSkillRequest", "userdata.PlaneSkillResponse", "",
     RequestForm::RequestAndResponse, "raises a plane skill's grade"},
    {20010, "PlanesVarData::compound", "", "userdata.PlaneCommonRequest", "userdata.PlaneInfo", "",
     RequestForm::RequestAndResponse, "compounds a plane from its fragments"},
    {20011, "PlanesVarData::upGrade", "", "userdata.UpgradePlaneRequest", "userdata.PlaneExpResponse", "",
     RequestForm::RequestAndResponse, "raises a plane's level"},
    // Stages.
    {20100, "StagesVarData::reload", "all stages", "", "userdata.AllSectionInfoResponse", "", RequestForm::ResponseOnly,
     "loads all chapters and their stages"},
    {20101, "StagesVarData::startStage", "", "userdata.StageBeforeRequest", "userdata.StageBeforeResponse", "",
     RequestForm::RequestAndResponse, "starts a sortie into a stage; the reply carries the battle's check code"},
    {20102, "StagesVarData::passStage", "", "userdata.StageAfterRequest", "userdata.StageAfterResponse", "",
     RequestForm::RequestAndResponse, "reports a finished stage with its check code"},
    {20103, "StagesVarData::getBoxReward", "", "userdata.SectionRewardRequest", "userdata.SectionRewardResponse", "",
     RequestForm::RequestAndResponse, "claims a chapter's star box"},
    {20104, "StagesVarData::sweepStage", "", "userdata.StageSweepRequest", "userdata.StageSweepResponse", "",
     RequestForm::RequestAndResponse, "sweeps a stage"},
    {20105, "StagesVarData::reviveInStage", "", "userdata.StageReviveRequest", "userdata.StageReviveResponse", "",
     RequestForm::RequestAndResponse, "revives during a stage"},
    {20106, "StagesVarData::reload", "one stage by id", "userdata.StageInfoRequest", "userdata.StageInfoResponse", "",
     RequestForm::RequestAndResponse, "loads one stage's state"},
    {20107, "StagesVarData::startEndlessStage", "", "userdata.EndlessBeforeRequest", "userdata.EndlessBeforeResponse",
     "", RequestForm::RequestAndResponse, "starts an endless run; the reply carries the check code"},
    {20108, "StagesVarData::finishEndlessStage", "", "userdata.EndlessAfterRequest", "userdata.EndlessAfterResponse",
     "", RequestForm::RequestAndResponse, "reports a finished endless run with its check code"},
    {20109, "StagesVarData::reloadBossChapters", "", "", "userdata.AllBossDNFSectionInfoResponse", "",
     RequestForm::ResponseOnly, "loads the boss chapters"},
    {20110, "StagesVarData::reloadUnderGroundChapters", "", "", "userdata.AllBossDNFSectionInfoResponse", "",
     RequestForm::ResponseOnly, "loads the underground chapters"},
    {20111, "StagesVarData::buyChallengeTimes", "", "userdata.BuyChallengeTimesRequest", "userdata.StageInfoResponse",
     "", RequestForm::RequestAndResponse, "buys further challenges of a stage"},
    {20112, "StagesVarData::reloadStagePlanes", "", "", "userdata.PlaneUsedResponse", "", RequestForm::ResponseOnly,
     "loads the planes already used in each mode"},
    {20114, "StagesVarData::finishGhostStage", "", "userdata.GhostStageAfterRequest", "", "", RequestForm::RequestOnly,
     "reports a finished ghost stage"},
    // Mines.
    {20200, "MineModel::getMineList", "", "", "userdata.MineInfoResponse", "", RequestForm::ResponseOnly,
     "loads all mines"},
    {20200, "MineModel::updateMineInfo", "", "", "userdata.MineInfoResponse", "", RequestForm::ResponseOnly,
     "reloads the mines to refresh one of them"},
    {20201, "MineModel::build", "", "userdata.MineBuildRequest", "userdata.MineBuildResponse", "",
     RequestForm::RequestAndResponse, "builds a mine in a slot"},
    {20202, "MineModel::upgradeLevel", "", "userdata.MineCommonRequest", "userdata.MineUpGradeResponse", "",
     RequestForm::RequestAndResponse, "raises a mine's level"},
    {20203, "MineModel::upgradeStar", "", "userdata.MineCommonRequest", "userdata.MineStarResponse", "",
     RequestForm::RequestAndResponse, "raises a mine's stars"},
    {20204, "MineModel::rebuild", "", "userdata.MineRebuildRequest", "", "", RequestForm::RequestOnly,
     "rebuilds a mine slot as another kind"},
    {20205, "MineModel::collect", "", "userdata.MineCommonRequest", "userdata.MineCollectResponse", "",
     RequestForm::RequestAndResponse, "collects a mine's output"},
    {20206, "MineModel::accelerate", "", "userdata.MineSpeedRequest", "userdata.MineItem", "",
     RequestForm::RequestAndResponse, "speeds a mine up"},
    {20207, "MineModel::clearTime", "", "userdata.MineCommonRequest", "userdata.MineItem", "",
     RequestForm::RequestAndResponse, "ends a mine's waiting time at once"},
    // Exploration.
    {20300, "ExploreModel::StarAndResourceInfoReflash", "", "", "userdata.AllStarInfo", "", RequestForm::ResponseOnly,
     "loads all stars and their resources"},
    {20301, "ExploreModel::BeginExplore", "", "userdata.StarExploreRequest", "userdata.StarExploreResponse", "",
     RequestForm::RequestAndResponse, "sends a plane to explore a star"},
    {20302, "ExploreModel::CollectResource", "", "userdata.ResourceCommonRequest", "userdata.ResourceCollectResponse",
     "", RequestForm::RequestAndResponse, "collects a star's resource"},
    {20303, "ExploreModel::BuyPower", "", "userdata.ResourceCommonRequest", "userdata.ResourceItem", "",
     RequestForm::RequestAndResponse, "buys power for a star's resource"},
    {20304, "ExploreModel::BuyGuradBuf", "", "userdata.BuyBuffRequest", "", "", RequestForm::RequestOnly,
     "buys a guard buff for a star"},
    {20305, "ExploreModel::SpeedUp", "", "userdata.ResourceSpeedRequest", "userdata.ResourceItem", "",
     RequestForm::RequestAndResponse, "speeds up a resource"},
    {20306, "ExploreModel::MagicBoxRequest", "", "userdata.ExploreMagicBoxRequest", "", "", RequestForm::RequestOnly,
     "opens a star's magic box"},
    {20307, "ExploreModel::TimeClearing", "", "userdata.ResourceCommonRequest", "userdata.ResourceItem", "",
     RequestForm::RequestAndResponse, "ends a resource's waiting time at once"},
    {20308, "ExploreModel::PlaneInfoRequest", "", "", "userdata.ExplorePlaneResponse", "", RequestForm::ResponseOnly,
     "loads the planes' exploration state"},
    // Guild shop and guild-boss stages.
    {30019, "ShopModel::getShopList", "shop type 1", "", "userdata.AllShopInfoResponse", "", RequestForm::ResponseOnly,
     "loads the guild shop's goods"},
    {30022, "StagesVarData::updateGildStages", "", "", "userdata.BossStageListResponse", "", RequestForm::ResponseOnly,
     "loads the guild-boss stages"},
    {30023, "StagesVarData::updateGildUsedPlanes", "", "", "userdata.ChallengeBossPlaneResponse", "",
     RequestForm::ResponseOnly, "loads the planes already used against guild bosses"},
    {30024, "StagesVarData::startGildStage", "", "userdata.BossStageBeforeRequest", "userdata.BossStageBeforeResponse",
     "", RequestForm::RequestAndResponse, "starts a guild-boss stage"},
    {30025, "StagesVarData::finishGildStage", "", "userdata.BossStageAfterRequest", "userdata.BossStageItem", "",
     RequestForm::RequestAndResponse, "reports the damage done in a guild-boss stage"},
    // Endless mode, sign-in, mail, tasks and activities, gift code.
    {60000, "EndlessModel::getPlayerInfo", "", "", "userdata.EndlessPlayerInfoResponse", "", RequestForm::ResponseOnly,
     "loads the player's endless-league standing"},
    {60001, "EndlessModel::getLeagueRank", "", "userdata.EndlessLeagueRequest", "userdata.EndlessLeagueResponse", "",
     RequestForm::RequestAndResponse, "loads a league's ranking"},
    {60002, "EndlessModel::getRank", "", "", "userdata.EndlessRankResponse", "", RequestForm::ResponseOnly,
     "loads the endless ranking"},
    {60003, "EndlessModel::getHonorStoreList", "", "", "userdata.EndlessShopResponse", "", RequestForm::ResponseOnly,
     "loads the honour shop"},
    {60004, "EndlessModel::buyHonorStoreProps", "", "userdata.EndlessShopPurchaseRequest",
     "userdata.EndlessShopResponse", "", RequestForm::RequestAndResponse, "buys in the honour shop"},
    {60005, "EndlessModel::getDailyRewardList", "", "", "userdata.EndlessDailyrewardResponse", "",
     RequestForm::ResponseOnly, "loads the daily rewards"},
    {60006, "EndlessModel::getDailyReward", "", "userdata.EndlessGetDailyrewardRequest", "", "",
     RequestForm::RequestOnly, "claims a daily reward"},
    {60010, "SignInModel::getSignInList", "", "", "userdata.SigninListResponse", "", RequestForm::ResponseOnly,
     "loads the sign-in calendar"},
    {60011, "SignInModel::signIn", "", "userdata.SigninDailyRequest", "", "", RequestForm::RequestOnly,
     "signs in for a day"},
    {60020, "MailBoxModel::getMailList", "", "", "userdata.GetMailListResponse", "", RequestForm::ResponseOnly,
     "loads the mailbox"},
    {60021, "MailBoxModel::readMail", "", "userdata.MailReadRequest", "", "", RequestForm::RequestOnly,
     "marks a mail read"},
    {60022, "MailBoxModel::acceptMailReward", "", "userdata.MailGetPropsRequest", "", "", RequestForm::RequestOnly,
     "claims a mail's attachments"},
    {60030, "TaskModel::getTaskList", "", "userdata.TaskListRequest", "userdata.TaskListResponse", "",
     RequestForm::RequestAndResponse, "loads the tasks of one type"},
    {60031, "TaskModel::acceptTaskReward", "", "userdata.TaskGetRequest", "userdata.TaskListResponse", "",
     RequestForm::RequestAndResponse, "claims a task's reward and returns the refreshed tasks"},
    {60040, "TaskModel::getActiveList", "", "", "userdata.ActivityListResponse", "", RequestForm::ResponseOnly,
     "loads the activities"},
    {60041, "TaskModel::acceptActiveReward", "", "userdata.ActivityRewardRequest", "", "", RequestForm::RequestOnly,
     "claims an activity's reward"},
    {60050, "RoleModel::exchange", "", "userdata.CDKeyRequest", "", "", RequestForm::RequestOnly,
     "redeems a gift code"},
};

// Tells whether value equals one whole element of the comma-separated list kinds. The comparison
// is exact: case counts, blanks are not trimmed, and a part of an element is not enough, so "on"
// is not admitted by "one,ten". A value that itself holds a comma can never match, because
// elements are cut at commas.
bool kindAdmits(const char* kinds, const std::string& value)
{
    const std::string list(kinds);
    size_t start = 0;
    // The test is "<=" so that an empty last element is still looked at. An empty list thus has
    // one empty element, which admits an empty value and nothing else. For that reason findFor
    // checks for an empty kinds column itself and does not rely on this function to treat it as
    // "any kind".
    while (start <= list.size()) {
        // Trace for "one,ten" and "ten": the first comma is at 3, so characters 0 to 2 give "one",
        // which differs. start becomes 4, no further comma is found, end becomes the size 7, and
        // the three characters from 4 give "ten", a match.
        size_t end = list.find(',', start);
        if (end == std::string::npos) end = list.size();
        if (list.compare(start, end - start, value) == 0) return true;
        // Steps over the comma. After the last element end equals the size, so start becomes size
        // + 1 and the loop ends. The loop condition also keeps start within the range that compare
        // accepts, since a position beyond the size would make it throw.
        start = end + 1;
    }
    return false;
}

// Reads the request's string field `type` into out; false when it has none.
bool requestKind(const google::protobuf::Message& request, std::string* out)
{
    // The field is looked up by name at run time through the descriptor, so one function serves
    // all request types and this code needs no generated header. The price is that renaming the
    // field in a message definition breaks no build here; findFor would just stop finding a row
    // for that request.
    const google::protobuf::Descriptor* desc = request.GetDescriptor();
    const google::protobuf::FieldDescriptor* field = desc->FindFieldByName("type");
    // These checks must come before the read: reflection treats GetString on a missing, repeated
    // or non-string field as a fatal usage error, not as an ordinary failure. The test on the C++
    // type also lets a bytes field through, because protobuf gives string and bytes the same C++
    // type.
    if (field == nullptr || field->is_repeated() ||
        field->cpp_type() != google::protobuf::FieldDescriptor::CPPTYPE_STRING) {
        // out is left untouched on this path, so a caller may use it only after a true result.
        return false;
    }
    *out = request.GetReflection()->GetString(request, field);
    // True means that the field exists, not that it was set. An unset field yields its default
    // value, which is the empty string unless the message definition says otherwise.
    return true;
}

} // namespace

// Gives the rows in the order they are written above. The command id is not a unique key: 10022,
// 10028 and 20200 each have more than one row, so code that builds a map from this list must
// decide what to do with the repeats. The table is filled during static initialisation, so it
// should not be read from the initialiser of a global in another source file.
const std::vector<CommandInfo>& CommandTable::all()
{
    return kCommands;
}

// Walks the whole table and collects every row with the id, keeping table order, which findFor
// relies on when it takes the first one. An id without a row gives an empty vector: 20113 does,
// although 20112 and 20114 are present. For 10028 the result has three rows, one for each sender.
std::vector<const CommandInfo*> CommandTable::find(int32_t commandId)
{
    std::vector<const CommandInfo*> rows;
    for (const CommandInfo& info : kCommands) {
        // The address is taken from the table's own element, which works because the loop variable
        // is a reference. With a copy in its place, the pointers would dangle as soon as the loop
        // moved on. The caller gets borrowed pointers and must not delete them.
        if (info.commandId == commandId) rows.push_back(&info);
    }
    return rows;
}

// Picks the row that describes one concrete request. If no row of the id restricts the request
// kinds, the first row is the answer. Otherwise the request's "type" text decides: for 10022,
// "ten" leads to the ShopModel::drawLottery row and "sudoku" to the ShopModel::drawLotteryCube
// row, and these differ in their response type. A null result means either an unknown id or a
// request that no row admits.
const CommandInfo* CommandTable::findFor(int32_t commandId, const google::protobuf::Message* request)
{
    std::vector<const CommandInfo*> rows = find(commandId);
    if (rows.empty()) return nullptr;
    // One restricted row is enough to make the request's type matter for the whole id, so all rows
    // are looked at before any is chosen. In the present table only 10022 has such rows.
    bool selective = false;
    for (const CommandInfo* info : rows) {
        // The first character is read directly, so a row without restriction must hold an empty
        // string in this column and not a null pointer.
        if (info->requestKinds[0] != '\0') selective = true;
    }
    // Without a request there is nothing to choose by, so the first row stands for the id even
    // when rows are restricted: 10022 with a null request gives ShopModel::drawLottery. For ids
    // such as 10028 or 20200 the request is not examined, and the answer is their first row
    // whichever method sent it. Reordering rows that share an id therefore changes this result.
    if (!selective || request == nullptr) return rows.front();
    std::string kind;
    // A request without a usable "type" field cannot be matched to a restricted id, so the answer
    // is null and not a guess at the first row. This also happens when a message of another
    // command is passed with the id.
    if (!requestKind(*request, &kind)) return nullptr;
    for (const CommandInfo* info : rows) {
        // The first fitting row wins. A row with an empty kinds column admits everything, so if an
        // id ever mixes both sorts, the open row has to come after the restricted ones or it would
        // hide them. The empty test stands before kindAdmits because that function would admit
        // only an empty value for such a row.
        if (info->requestKinds[0] == '\0' || kindAdmits(info->requestKinds, kind)) return info;
    }
    // Reached when the type text is in none of the lists. For 10022 that is anything besides
    // "one", "ten" and "sudoku", including the empty text of an unset field.
    return nullptr;
}

// Turns a type name from the table into its protobuf descriptor. The name must be the full one
// with its package, as in "userdata.LoginRequest", and without a leading dot. The descriptor
// belongs to the pool, so the caller only borrows it.
const google::protobuf::Descriptor* CommandTable::findType(const std::string& fullName)
{
    // An empty name is a normal table value for a command without that message, so it is answered
    // before the pool is asked.
    if (fullName.empty()) return nullptr;
    // The generated pool knows just the message types whose generated code is linked into the
    // program. A misspelt name in the table, or a type that was not linked in, shows up here as
    // null at run time and not as a build error.
    return google::protobuf::DescriptorPool::generated_pool()->FindMessageTypeByName(fullName);
}

// Creates an empty message from nothing but its type name, so code that handles commands in
// general needs no switch over the generated classes. The object has the real generated class
// behind the Message pointer, so a caller that knows the type may cast it down. Null comes back
// for an empty or unknown name; for command 10002, whose request and response names are both
// empty, that is the expected result.
std::unique_ptr<google::protobuf::Message> CommandTable::newMessage(const std::string& fullName)
{
    const google::protobuf::Descriptor* desc = findType(fullName);
    if (desc == nullptr) return nullptr;
    // The prototype is the shared default instance of the type. The factory owns it, so it must be
    // neither changed nor deleted and serves only as the source for New. The generated factory is
    // the right partner for findType, because it makes messages only for descriptors from the
    // generated pool.
    const google::protobuf::Message* prototype =
        google::protobuf::MessageFactory::generated_factory()->GetPrototype(desc);
    if (prototype == nullptr) return nullptr;
    // New returns a separate heap object with all fields at their defaults. Wrapping it at once
    // passes ownership to the caller, so each call gives a message that can be filled or parsed
    // into without touching any other.
    return std::unique_ptr<google::protobuf::Message>(prototype->New());
}
