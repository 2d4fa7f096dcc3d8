#pragma once
// The stage cache: the player's stage progress on the game server (one record
// per stage and per chapter of four chapter families), the drops of the last
// sweep, the endless sortie's props and rank, the planes chosen per sortie
// key, and the check codes the server hands out when a sortie starts. Every
// stage request goes through here; a reply is applied to the records on the
// game thread before the caller's completion runs. A failed request changes
// no record and calls no completion. Game thread only.

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "System/Model/VarData.h"
#include "System/Model/VarDataBase.h"

// The cached state of one stage.
struct StageVarData {
    VarData<int> stars{0};
    VarData<int> challengeTimes{0};
    VarData<int> reviveTimes{0};
    VarData<int> nextReviveDiamond{0};
    VarData<bool> isChallenged{false};
    VarData<int> buyTimes{0};
    VarData<int> boughtTimes{0};
    VarData<int> buyDiamond{0};
    VarData<int> bossHp{0};
    VarData<int> bossTotalHp{0};
    // `isChallenged` as the last start reply found it (1 or 0); -1 before any start.
    int challengedBeforeStart = -1;
};

// The cached state of one chapter; `open` and `remainTimes` are kept for boss
// and underground chapters only.
struct ChapterVarData {
    VarData<bool> box1{false};
    VarData<bool> box2{false};
    VarData<bool> box3{false};
    VarData<bool> open{false};
    VarData<int> remainTimes{0};
};

struct DropOutItemData {
    std::string name;
    int count = 0;
};

// The planes chosen for one kind of sortie; a new list holds three empty names.
struct PlanesUsedVarDaa {
    std::vector<std::string> planes = std::vector<std::string>(3);
};

// The sortie key of a stage type: 5 "dnf", 6 "boss", 7 "explore", 8 to 10
// "gild", any other "stage".
std::string stageTypeToPlanes(int type);

class StagesVarData : public VarDataBase {
public:
    static StagesVarData* getInstance();

    // The login reload: 20100, then 20109 and 20112 at once, then 20110 after
    // the 20109 reply; `done` runs after the 20110 reply.
    void reload(Done done) override;
    // Empties the stage and chapter records, the sweep drops and the endless
    // props; endlessCheckCode 0, endlessRank -1. The stage check code, the
    // planes used and the guild planes stay.
    void reset() override;

    void reloadBossChapters(Done done);        // 20109
    void reloadUnderGroundChapters(Done done); // 20110
    void reloadStagePlanes(Done done);         // 20112
    void startStage(const std::string& stage, const std::string& plane, const std::string& extra,
                    Done done); // 20101
    void passStage(const std::string& stage, const std::string& plane, int stars, int score, int extraGold,
                   int skillExp, const std::string& extra, Done done);         // 20102
    void getBoxReward(int type, int chapter, int index, Done done);            // 20103
    void sweepStage(const std::string& stage, int times, Done done);           // 20104
    void reviveInStage(const std::string& stage, Done done);                   // 20105
    void reload(const std::string& stage, Done done);                          // 20106
    void buyChallengeTimes(const std::string& stage, Done done);               // 20111
    void startEndlessStage(const std::vector<std::string>& planes, Done done); // 20107
    void finishEndlessStage(int honor, int score, int extraGold, const std::vector<std::string>& planes,
                            const std::vector<std::string>& boxes, Done done); // 20108
    void finishGhostStage(const std::string& stage, bool passed, const std::vector<std::string>& planes,
                          Done done);                                                   // 20114
    void updateGildStages(Done done);                                                   // 30022
    void updateGildUsedPlanes(Done done);                                               // 30023
    void startGildStage(const std::string& stage, const std::string& plane, Done done); // 30024
    void finishGildStage(const std::string& stage, float damage, Done done);            // 30025
    // A failed chapter stage is not reported: nothing is sent, `done` never runs.
    void failStage(const std::string& stage, Done done);
    // The remaining challenges of the boss (type 6) or underground (type 5)
    // chapter of the stage's "section"; other stages change nothing.
    void updateChapterRemainTimes(const std::string& stage, int times);

    // Lookups create the record when it is missing.
    StageVarData& getStage(const std::string& name) { return stages[name]; }
    PlanesUsedVarDaa& getPlanesUsed(const std::string& key) { return planesUsed[key]; }

    // The plane cache's record of a plane takes the plane values of a pass
    // reply (skill experience, level, experience); set by the plane cache.
    using PlaneResultWriter = std::function<void(const std::string& plane, int skillExp, int level, int exp)>;
    static void setPlaneResultWriter(PlaneResultWriter writer);

    std::unordered_map<std::string, StageVarData> stages;
    std::unordered_map<int, ChapterVarData> normalChapters;
    std::unordered_map<int, ChapterVarData> hardChapters;
    std::unordered_map<int, ChapterVarData> bossChapters;        // by position in the server's list + 1
    std::unordered_map<int, ChapterVarData> undergroundChapters; // by position in the server's list + 1
    std::vector<std::vector<DropOutItemData>> sweepDrops;
    std::vector<DropOutItemData> sweepExtraDrops;
    std::vector<std::string> endlessProps;
    int endlessCheckCode = 0;
    int stageCheckCode = 0;
    int endlessRank = -1;
    std::unordered_map<std::string, PlanesUsedVarDaa> planesUsed;
    std::vector<std::string> gildUsedPlanes;

private:
    StagesVarData() = default;
    void reloadBossDnfChapters(int command, std::unordered_map<int, ChapterVarData>& chapters, Done done);
    static PlaneResultWriter& planeResultWriter();
};
