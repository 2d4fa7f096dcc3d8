// The stage cache's sortie requests: start, result, sweep, revive, stage
// information and purchases, endless, ghost and guild-boss stages.

#include <cmath>
#include <limits>

#include "Base/App/Network/NetworkManager.h"
#include "System/Model/PlayerVarData.h"
#include "System/Model/StagesVarData.h"
#include "System/Network/protobuf/GhostMessage.pb.h"
#include "System/Network/protobuf/GuildMessage.pb.h"
#include "System/Network/protobuf/StageMessage.pb.h"

namespace {

// Lets callers pass nullptr as completion; invoking an empty std::function would throw.
void runDone(const VarDataBase::Done& done)
{
    if (done) done();
}

// Appends the names in order to a repeated string field of a request. Empty names are sent too, so
// a name keeps its slot: an empty second slot still leaves the third name third.
template <class Field>
void copyNames(const std::vector<std::string>& names, Field* field)
{
    for (const std::string& name : names) field->Add()->assign(name);
}

// The guild boss's hit points; the stage counts as won (3 stars) once they are gone.
void applyBossStage(StagesVarData& cache, const std::string& name, const userdata::BossStageItem& item)
{
    StageVarData& stage = cache.getStage(name);
    stage.bossHp = item.surplusblood();
    stage.bossTotalHp = item.totalblood();
    // With 1 hit point left the stage has 0 stars; at 0 or below it has 3. Nothing in between is
    // used for guild bosses.
    stage.stars = item.surplusblood() < 1 ? 3 : 0;
}

// A stage's information reply (20106, 20111).
void applyStageInfo(StagesVarData& cache, const std::string& name, const userdata::StageInfoResponse& reply)
{
    // For boss and underground stages the one count in the reply belongs to the chapter as well as
    // to the stage, so both records are written and stay equal.
    cache.updateChapterRemainTimes(name, reply.challengetimes());
    StageVarData& stage = cache.getStage(name);
    stage.challengeTimes = reply.challengetimes();
    stage.stars = reply.starnum();
    stage.isChallenged = reply.ischallenged();
    stage.buyTimes = reply.buytimes();
    stage.boughtTimes = reply.boughttimes();
    stage.buyDiamond = reply.diamond();
}

// Keeps the server's order, repeated names and zero counts; leaving out zeros is up to the models
// built from these lists.
std::vector<DropOutItemData> dropsOf(const google::protobuf::RepeatedPtrField<userdata::ItemCount>& items)
{
    std::vector<DropOutItemData> drops;
    for (const auto& item : items) drops.push_back(DropOutItemData{item.propid(), item.count()});
    return drops;
}

// Damage as the protocol's int: truncated toward zero, a value outside the int
// range saturates and a non-number counts as 0 (a plain cast would be undefined).
int damageToInt(float damage)
{
    if (std::isnan(damage)) return 0;
    // The int maximum 2147483647 has no exact float and rounds up to 2147483648, which no longer
    // fits an int. Hence the test is >= and not >: the next smaller float, 2147483520, still
    // converts. Positive infinity ends here too.
    if (damage >= static_cast<float>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (damage <= static_cast<float>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    // The value is now known to fit: 12.9 becomes 12 and -12.9 becomes -12.
    return static_cast<int>(damage);
}

} // namespace

// Opens a chapter sortie. passStage() needs the check code from this reply, so it must not be
// called before `done` has run. The callback captures the stage name by value because the caller's
// string may be gone when the reply arrives.
void StagesVarData::startStage(const std::string& stage, const std::string& plane, const std::string& extra, Done done)
{
    userdata::StageBeforeRequest request;
    request.set_stageid(stage);
    request.add_planegroup(plane);
    request.set_extra(extra);
    NetworkManager::getInstance()->postRequst<userdata::StageBeforeRequest, userdata::StageBeforeResponse>(
        20101, request, [this, stage, done](const userdata::StageBeforeResponse& reply) {
            PlayerVarData::getInstance()->powerCdTime = reply.cdendtime();
            StageVarData& record = getStage(stage);
            record.reviveTimes = reply.times();
            record.nextReviveDiamond = reply.nextdiamond();
            // The old flag has to be read before the next line overwrites it. On the first start
            // of a stage this stores 0, on the second 1, so code running after the reply can still
            // tell a first attempt from a repeat.
            record.challengedBeforeStart = record.isChallenged.value ? 1 : 0;
            record.isChallenged = true;
            // startGildStage() writes the same variable, so it holds the code of whichever of the
            // two starts was answered last. Finish one sortie before starting the next.
            stageCheckCode = reply.checkcode();
            runDone(done);
        });
}

// Reports a won sortie and takes the results from the reply: stars, plane level and player level
// are the server's values, even where they differ from the arguments sent.
void StagesVarData::passStage(const std::string& stage, const std::string& plane, int stars, int score, int extraGold,
                              int skillExp, const std::string& extra, Done done)
{
    userdata::StageAfterRequest request;
    request.set_stageid(stage);
    request.set_planeid(plane);
    request.set_starnum(stars);
    request.set_skillexp(skillExp);
    request.set_score(score);
    request.set_extragold(extraGold);
    request.set_extra(extra);
    // The score is XORed with the code of the last start, read now and not when the reply arrives.
    // A score of 1000 with code 77 sends 933. The same score must go into both fields, or the two
    // no longer match.
    request.set_checkcode(score ^ stageCheckCode);
    NetworkManager::getInstance()->postRequst<userdata::StageAfterRequest, userdata::StageAfterResponse>(
        20102, request, [this, stage, plane, done](const userdata::StageAfterResponse& reply) {
            PlayerVarData* player = PlayerVarData::getInstance();
            player->powerCdTime = reply.cdendtime();
            StageVarData& record = getStage(stage);
            record.stars = reply.starnum();
            updateChapterRemainTimes(stage, reply.challengetimes());
            record.challengeTimes = reply.challengetimes();
            // No writer is set until the plane cache registers one; until then the plane values of
            // the reply are dropped while the stage and player values are still applied.
            if (planeResultWriter()) planeResultWriter()(plane, reply.skillexp(), reply.planelevel(), reply.planeexp());
            player->roleLevel = reply.rolelevel();
            player->currentExp = reply.roleexp();
            player->powerCdTime = reply.cdendtime();
            runDone(done);
        });
}

void StagesVarData::getBoxReward(int type, int chapter, int index, Done done)
{
    userdata::SectionRewardRequest request;
    request.set_sectionid(chapter);
    request.set_type(type);
    request.set_index(index);
    NetworkManager::getInstance()->postRequst<userdata::SectionRewardRequest, userdata::SectionRewardResponse>(
        20103, request, [this, type, chapter, index, done](const userdata::SectionRewardResponse& reply) {
            // Type 1 selects the normal chapters and type 2 the hard ones. Any other type leaves
            // the records alone, but the request has already been sent and `done` still runs.
            std::unordered_map<int, ChapterVarData>* chapters = type == 1   ? &normalChapters
                                                                : type == 2 ? &hardChapters
                                                                            : nullptr;
            // The range check guards the three-element array below: index 0 is box1, 1 is box2, 2
            // is box3. It also comes before the chapter lookup, so an index outside the range
            // creates no empty chapter record.
            if (chapters && index >= 0 && index <= 2) {
                ChapterVarData& record = (*chapters)[chapter];
                VarData<bool>* boxes[] = {&record.box1, &record.box2, &record.box3};
                *boxes[index] = reply.status();
            }
            runDone(done);
        });
}

// Plays a stage `times` times without a sortie, so no check code is involved and the stage's stars
// stay unchanged. Power, level, experience and remaining challenges are overwritten from the
// reply.
void StagesVarData::sweepStage(const std::string& stage, int times, Done done)
{
    userdata::StageSweepRequest request;
    request.set_stageid(stage);
    request.set_times(times);
    NetworkManager::getInstance()->postRequst<userdata::StageSweepRequest, userdata::StageSweepResponse>(
        20104, request, [this, stage, done](const userdata::StageSweepResponse& reply) {
            PlayerVarData* player = PlayerVarData::getInstance();
            player->powerCdTime = reply.cdendtime();
            updateChapterRemainTimes(stage, reply.challengetimes());
            getStage(stage).challengeTimes = reply.challengetimes();
            player->roleLevel = reply.rolelevel();
            player->currentExp = reply.roleexp();
            player->powerCdTime = reply.cdendtime();
            // The drops are replaced by the reply's, so a failed sweep keeps the last ones.
            sweepDrops.clear();
            // There is one inner list per sweep in the reply: three sweeps give three lists, and a
            // sweep without drops still takes its place as an empty one. The extra drops form a
            // single list for the whole request. Both are in place before `done` runs, so the
            // completion can build its result lists from them.
            for (const auto& sweep : reply.sweepdropout()) sweepDrops.push_back(dropsOf(sweep.itemdropout()));
            sweepExtraDrops = dropsOf(reply.extradropout());
            runDone(done);
        });
}

// Refreshes the two revive values that startStage() first filled, so the count and the next price
// come from the server and are not computed here. The check code is left alone: the sortie goes on
// and is still reported with the code of its start.
void StagesVarData::reviveInStage(const std::string& stage, Done done)
{
    userdata::StageReviveRequest request;
    request.set_stageid(stage);
    NetworkManager::getInstance()->postRequst<userdata::StageReviveRequest, userdata::StageReviveResponse>(
        20105, request, [this, stage, done](const userdata::StageReviveResponse& reply) {
            StageVarData& record = getStage(stage);
            record.reviveTimes = reply.times();
            record.nextReviveDiamond = reply.nextdiamond();
            runDone(done);
        });
}

// Refreshes a single stage, and its chapter's remaining count where it has one; the login reload
// of the same name loads the whole cache.
void StagesVarData::reload(const std::string& stage, Done done)
{
    userdata::StageInfoRequest request;
    request.set_stageid(stage);
    NetworkManager::getInstance()->postRequst<userdata::StageInfoRequest, userdata::StageInfoResponse>(
        20106, request, [this, stage, done](const userdata::StageInfoResponse& reply) {
            applyStageInfo(*this, stage, reply);
            runDone(done);
        });
}

// The reply is the same message as for 20106, so the new remaining count, the purchases made and
// the next price are overwritten together; nothing is added up locally. The player's diamonds are
// not changed here.
void StagesVarData::buyChallengeTimes(const std::string& stage, Done done)
{
    userdata::BuyChallengeTimesRequest request;
    request.set_stageid(stage);
    NetworkManager::getInstance()->postRequst<userdata::BuyChallengeTimesRequest, userdata::StageInfoResponse>(
        20111, request, [this, stage, done](const userdata::StageInfoResponse& reply) {
            applyStageInfo(*this, stage, reply);
            runDone(done);
        });
}

void StagesVarData::startEndlessStage(const std::vector<std::string>& planes, Done done)
{
    userdata::EndlessBeforeRequest request;
    copyNames(planes, request.mutable_planegroup());
    NetworkManager::getInstance()->postRequst<userdata::EndlessBeforeRequest, userdata::EndlessBeforeResponse>(
        20107, request, [this, done](const userdata::EndlessBeforeResponse& reply) {
            endlessProps.assign(reply.props().begin(), reply.props().end());
            // Kept apart from the stage check code, so starting an endless sortie does not disturb
            // the code of a chapter or guild-boss stage.
            endlessCheckCode = reply.checkcode();
            PlayerVarData::getInstance()->powerCdTime = reply.cdendtime();
            runDone(done);
        });
}

// Reports an endless sortie. startEndlessStage() must have been answered first, because the score
// is XORed with the code it stored; after reset() that code is 0 and the plain score would be
// sent. The reply updates the player's level, experience and endless rank, but not the power time.
void StagesVarData::finishEndlessStage(int honor, int score, int extraGold, const std::vector<std::string>& planes,
                                       const std::vector<std::string>& boxes, Done done)
{
    userdata::EndlessAfterRequest request;
    request.set_honor(honor);
    request.set_score(score);
    request.set_extragold(extraGold);
    copyNames(planes, request.mutable_planegroup());
    copyNames(boxes, request.mutable_boxes());
    request.set_checkcode(score ^ endlessCheckCode);
    NetworkManager::getInstance()->postRequst<userdata::EndlessAfterRequest, userdata::EndlessAfterResponse>(
        20108, request, [this, done](const userdata::EndlessAfterResponse& reply) {
            PlayerVarData* player = PlayerVarData::getInstance();
            player->roleLevel = reply.rolelevel();
            player->currentExp = reply.roleexp();
            endlessRank = reply.rank();
            runDone(done);
        });
}

// Sends the outcome as 1 or 0, without a check code. No reply message is read: `done` goes
// straight to the network call and no cached record changes.
void StagesVarData::finishGhostStage(const std::string& stage, bool passed, const std::vector<std::string>& planes,
                                     Done done)
{
    userdata::GhostStageAfterRequest request;
    request.set_result(passed ? 1 : 0);
    request.set_stageid(stage);
    copyNames(planes, request.mutable_planes());
    NetworkManager::getInstance()->postRequst(20114, request, done);
}

void StagesVarData::updateGildStages(Done done)
{
    NetworkManager::getInstance()->postRequst<userdata::BossStageListResponse>(
        30022, [this, done](const userdata::BossStageListResponse& reply) {
            // Guild-boss stages live in the same map as chapter stages. A boss absent from the
            // list keeps its earlier hit points and stars.
            for (const auto& item : reply.bossstages()) applyBossStage(*this, item.stageid(), item);
            runDone(done);
        });
}

void StagesVarData::updateGildUsedPlanes(Done done)
{
    NetworkManager::getInstance()->postRequst<userdata::ChallengeBossPlaneResponse>(
        30023, [this, done](const userdata::ChallengeBossPlaneResponse& reply) {
            // Replaced by the reply's list, so a failed request keeps the last one.
            gildUsedPlanes.assign(reply.planes().begin(), reply.planes().end());
            runDone(done);
        });
}

void StagesVarData::startGildStage(const std::string& stage, const std::string& plane, Done done)
{
    userdata::BossStageBeforeRequest request;
    request.set_stageid(stage);
    request.set_planeid(plane);
    NetworkManager::getInstance()->postRequst<userdata::BossStageBeforeRequest, userdata::BossStageBeforeResponse>(
        30024, request, [this, stage, done](const userdata::BossStageBeforeResponse& reply) {
            // The boss's current hit points arrive with the start, so damage dealt by others since
            // the last list is shown. They are filed under the requested name, not under the id
            // inside the reply.
            applyBossStage(*this, stage, reply.bossstage());
            getStage(stage).isChallenged = true;
            stageCheckCode = reply.checkcode();
            runDone(done);
        });
}

void StagesVarData::finishGildStage(const std::string& stage, float damage, Done done)
{
    // Converted once, so the damage field and the check code are built from the same integer:
    // 1500.7 is sent as 1500, and 1500 is what gets XORed.
    const int hurt = damageToInt(damage);
    userdata::BossStageAfterRequest request;
    request.set_stageid(stage);
    request.set_hurt(hurt);
    request.set_checkcode(hurt ^ stageCheckCode);
    NetworkManager::getInstance()->postRequst<userdata::BossStageAfterRequest, userdata::BossStageItem>(
        30025, request, [this, stage, done](const userdata::BossStageItem& reply) {
            // The remaining hit points are the server's; the damage is never subtracted locally.
            // If they fall below 1, this also sets the stage to 3 stars.
            applyBossStage(*this, stage, reply);
            runDone(done);
        });
}
