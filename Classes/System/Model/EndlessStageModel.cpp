#include "System/Model/EndlessStageModel.h"

#include "Base/Data/Tables/ConfigData.h"

void EndlessStageModel::reset()
{
    ertuBossWave = -1;
    bossCount = -1;
    ertuBossHp = 0;
    ertuBossComing = false;
    sprinting = false;
    dieAfterSprint = false;
    isLastPlane = false;
    sprintParam = 0;
    deathSprints = 0;
    deathSprintsUsed = 0;
    blessingRate = 0;
    scoreRate = 0;
    moneyRate = 0;
    boxes.clear();
    endlessData = nullptr;
}

std::string EndlessStageModel::getCName()
{
    return ConfigData::endless_cname;
}
