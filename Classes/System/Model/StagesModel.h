#pragma once
// Stages model: first version, holding the state of the current sortie that
// the element scripts and the plane models read (the sortie plan, the stage
// mode and the stage being played). The full model replaces it.

#include "System/Model/BaseModel.h"

// First version of one stage's view model: its stage type.
class StageModel : public BaseModel {
public:
    explicit StageModel(int type = 0) : m_type(type) {}
    int getType() const { return m_type; }

private:
    int m_type;
};

class StagesModel : public BaseModel {
public:
    // The kind of sortie being played.
    enum StageMode { STAGE_MODE_NORMAL = 0, STAGE_MODE_ENDLESS = 1, STAGE_MODE_GILD = 2, STAGE_MODE_GHOST = 3 };

    StagesModel();
    StagesModel& operator=(const StagesModel& other) = default;

    // Mode 0 and no current stage.
    void reset() override;

    void setCurrStageMode(int mode) { currStageMode = mode; }
    int getCurrStageMode() const { return currStageMode; }
    bool getIsCurrStageMode(int mode) const { return currStageMode == mode; }
    // The stage being played or swept (not owned), or none.
    void setCurrStageModel(StageModel* model) { currStageModel = model; }
    StageModel* getCurrStageModel() const { return currStageModel; }

    // Number of waves the sortie's opening sprint lasts.
    int sprintWaves = 0;
    int currStageMode = STAGE_MODE_NORMAL;
    StageModel* currStageModel = nullptr;
};

extern StagesModel& stages_model;
