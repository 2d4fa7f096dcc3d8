#pragma once
// The state of one endless sortie: boss warnings and the second-phase boss,
// the sprint flags, the pre-battle props in effect, the chests collected and
// the endless tuning row in use. reset() clears it before each endless start;
// the endless screens and the battle elements write and read it. Game thread
// only.

#include <string>
#include <vector>

#include "System/Model/BaseModel.h"

class EndlessData;

class EndlessStageModel : public BaseModel {
public:
    EndlessStageModel() { reset(); }

    void reset() override;

    int ertuBossWave;     // bossCount at the second-phase boss's first appearance; -1 until then
    int bossCount;        // boss warnings in this run
    float ertuBossHp;     // hit points left of the second-phase boss
    bool ertuBossComing;  // the current warning brings the second-phase boss
    bool sprinting;
    bool dieAfterSprint;  // the plane is destroyed when the running sprint ends
    bool isLastPlane;     // no further plane follows in the endless plane list
    int sprintParam;      // "prewar_sprint"
    int deathSprints;     // "prewar_death"
    int deathSprintsUsed;
    float blessingRate;   // "prewar_blessing" / 100
    float scoreRate;      // "prewar_score" / 100
    float moneyRate;      // "prewar_money" / 100
    std::vector<std::string> boxes;  // chests collected in the run
    const EndlessData* endlessData;

    void setEndlessData(const EndlessData* data) { endlessData = data; }
    const EndlessData* getEndlessData() const { return endlessData; }
    // The element name of the endless stage.
    static std::string getCName();
};
