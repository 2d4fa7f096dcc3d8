/*
 * Loads stage progress, chapter records and chosen planes from the server into one process-wide
 * cache. The login reload writes normal and hard chapters first, then chains the boss and
 * underground requests, while the plane lists load on their own. Both chained requests share one
 * helper that differs only in command number and target map. Lookups create missing records, so a
 * reply can be written without checking what exists. Records absent from a reply keep their old
 * values, which is why reset() has to run before another player's data is loaded.
 */
#include "System/Model/StagesVarData.h"

#include <algorithm>

#include "Base/Data/Tables/GameData.h"
#include "Base/Data/Tables/ItemTables.h"
#include "Base/App/Network/NetworkManager.h"
#include "System/Network/protobuf/StageMessage.pb.h"
#include "engine/platform/Log.h"

// The result is a key of `planesUsed`. The 20112 reply fills "stage", "boss", "dnf" and "explore";
// it brings no "gild" list, and its "endless" list belongs to no stage type.
std::string stageTypeToPlanes(int type)
{
    switch (type) {
    case 5: return "dnf";
    case 6: return "boss";
    case 7: return "explore";
    case 8:
    case 9:
    case 10: return "gild";
    default: return "stage";
    }
}

StagesVarData* StagesVarData::getInstance()
{
    // Kept for the process: the stage models hold pointers to its records.
    static StagesVarData* instance = new StagesVarData();
    return instance;
}

// A function-local static exists from its first use, so the writer can be set even during static
// initialisation of another source file.
StagesVarData::PlaneResultWriter& StagesVarData::planeResultWriter()
{
    static PlaneResultWriter writer;
    return writer;
}

void StagesVarData::setPlaneResultWriter(PlaneResultWriter writer)
{
    planeResultWriter() = std::move(writer);
}

void StagesVarData::reset()
{
    // This destroys the records, so a pointer or reference from getStage() must not outlive it.
    // Adding stages is harmless to such pointers, because an unordered_map keeps its elements in
    // place when it rehashes.
    stages.clear();
    normalChapters.clear();
    hardChapters.clear();
    bossChapters.clear();
    undergroundChapters.clear();
    sweepDrops.clear();
    sweepExtraDrops.clear();
    endlessProps.clear();
    endlessCheckCode = 0;
    endlessRank = -1;
}

namespace {

// Normal, hard, boss and underground stages share one map keyed by stage id. Only these three
// values are written; revive, purchase and boss values stay as they were.
void applyStageItem(StagesVarData& cache, const userdata::StageItem& item)
{
    StageVarData& stage = cache.getStage(item.stageid());
    stage.stars = item.starnum();
    stage.challengeTimes = item.challengetimes();
    stage.isChallenged = item.ischallenged();
}

} // namespace

void StagesVarData::reload(Done done)
{
    engine::logDebug("StagesVarData::reload");
    NetworkManager::getInstance()->postRequst<userdata::AllSectionInfoResponse>(
        20100, [this, done](const userdata::AllSectionInfoResponse& reply) {
            engine::logDebug("StagesVarData::reload done");
            for (const userdata::SectionItem& section : reply.allsectioninfo()) {
                ChapterVarData& normal = normalChapters[section.sectionid()];
                normal.box1 = section.commonbox1();
                normal.box2 = section.commonbox2();
                normal.box3 = section.commonbox3();
                ChapterVarData& hard = hardChapters[section.sectionid()];
                hard.box1 = section.elitebox1();
                hard.box2 = section.elitebox2();
                hard.box3 = section.elitebox3();
                for (const auto& item : section.allcommonstageinfo()) applyStageItem(*this, item);
                for (const auto& item : section.allelitestageinfo()) applyStageItem(*this, item);
            }
            // `done` waits for this chain but not for the planes, so it may run while `planesUsed`
            // still holds the previous lists. A failure anywhere in the chain means `done` never
            // runs.
            reloadBossChapters([this, done] {
                reloadUnderGroundChapters([done] {
                    if (done) done();
                });
            });
            reloadStagePlanes(nullptr);
        });
}

// `chapters` is captured by reference and used when the reply arrives, so it must be a member of
// the never-destroyed cache, not a local map.
void StagesVarData::reloadBossDnfChapters(int command, std::unordered_map<int, ChapterVarData>& chapters, Done done)
{
    NetworkManager::getInstance()->postRequst<userdata::AllBossDNFSectionInfoResponse>(
        command, [this, &chapters, done](const userdata::AllBossDNFSectionInfoResponse& reply) {
            // Keys follow list order: the third section gets key 3. updateChapterRemainTimes()
            // looks up by the table's section number, so the two must agree.
            int key = 1;
            for (const userdata::BossDNFSectionItem& section : reply.allbbossdnfsectioninfo()) {
                ChapterVarData& chapter = chapters[key++];
                chapter.open = section.open();
                chapter.remainTimes = section.challengetimes();
                for (const auto& item : section.stages()) applyStageItem(*this, item);
            }
            if (done) done();
        });
}

void StagesVarData::reloadBossChapters(Done done)
{
    reloadBossDnfChapters(20109, bossChapters, std::move(done));
}

void StagesVarData::reloadUnderGroundChapters(Done done)
{
    reloadBossDnfChapters(20110, undergroundChapters, std::move(done));
}

void StagesVarData::reloadStagePlanes(Done done)
{
    // The lists are replaced when the reply arrives, so a failed request keeps them.
    NetworkManager::getInstance()->postRequst<userdata::PlaneUsedResponse>(
        20112, [this, done](const userdata::PlaneUsedResponse& reply) {
            planesUsed.clear();
            const std::pair<const char*, const google::protobuf::RepeatedPtrField<std::string>*> groups[] = {
                {"stage", &reply.stageplanegroup()},     {"boss", &reply.bossplanegroup()},
                {"dnf", &reply.dnfplanegroup()},         {"endless", &reply.endlessplanegroup()},
                {"explore", &reply.exploreplanegroup()},
            };
            for (const auto& group : groups) {
                std::vector<std::string>& planes = planesUsed[group.first].planes;
                // At least three slots exist before the copy: one name gives that name and two
                // empty ones, five names give five slots.
                planes.resize(std::max<size_t>(group.second->size(), 3));
                std::copy(group.second->begin(), group.second->end(), planes.begin());
            }
            if (done) done();
        });
}

void StagesVarData::updateChapterRemainTimes(const std::string& stage, int times)
{
    const StageData* row = GameData::getInstance()->getStageDataByName(stage);
    if (!row) return;
    if (row->type == 6) {
        bossChapters[row->section].remainTimes = times;
    } else if (row->type == 5) {
        undergroundChapters[row->section].remainTimes = times;
    }
}

void StagesVarData::failStage(const std::string&, Done) {}
