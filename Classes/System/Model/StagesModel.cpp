#include "System/Model/StagesModel.h"

#include "System/Model/ModelMgr.h"

StagesModel::StagesModel() { ModelMgr::getInstance()->addModel(this); }

void StagesModel::reset() {
    currStageMode = STAGE_MODE_NORMAL;
    currStageModel = nullptr;
}
