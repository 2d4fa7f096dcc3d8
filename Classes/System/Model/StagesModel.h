#pragma once
// The stage view models (the global `stages_model`): one StageModel per row
// of the stage table, grouped by stage type and chapter; the kind of sortie
// being played and its stage; the result of the current sortie and the state
// of a running endless sortie; the result lists of the last sweep. init()
// builds the models after each login's reload, reset() destroys them before
// the next one. Game thread only.

#include <string>
#include <unordered_map>

#include "System/Model/BaseModel.h"
#include "System/Model/ChapterStageModel.h"
#include "System/Model/EndlessStageModel.h"
#include "System/Model/ModelList.h"
#include "System/Model/StageModel.h"
#include "System/Model/StageResultModel.h"

class StagesModel : public BaseModel {
public:
    // The kind of sortie being played.
    enum StageMode { STAGE_MODE_NORMAL = 0, STAGE_MODE_ENDLESS = 1, STAGE_MODE_GILD = 2, STAGE_MODE_GHOST = 3 };

    StagesModel();
    ~StagesModel() override;
    // Copies the model values and the sortie values; the stage models, the
    // result and the endless state stay this model's own.
    StagesModel& operator=(const StagesModel& other);

    ModelValue<ModelList::Models*> items;
    ModelValue<bool> is_curr_endless;
    ModelValue<ModelList::Models*> sweep_extra_items;
    ModelValue<ModelList::Models*> sweep_results;
    StageResultModel stageResult;
    EndlessStageModel endlessStage;
    ModelList::Models stages;  // owned: one reference each, in table order
    std::unordered_map<std::string, StageModel*> stagesByName;
    std::unordered_map<int, TypeStageModel*> types;  // owned: one reference each
    int currStageMode = STAGE_MODE_NORMAL;
    StageModel* currStageModel = nullptr;  // not owned
    ModelList sweepResults;
    ModelList sweepExtraItems;
    ChapterStageModel* currBossChapter = nullptr;         // not owned
    ChapterStageModel* currUnderGroundChapter = nullptr;  // not owned
    // Number of waves the sortie's opening sprint lasts.
    int sprintWaves = 0;

    // Builds a stage model per row, then a type model per stage type.
    void init() override;
    // Mode 0, no current stage or chapter, no models or sweep lists; the
    // result and the endless state reset.
    void reset() override;

    ModelList::Models* getStages() { return &stages; }
    // The first model of that name; none for "" or a name not in the table.
    StageModel* getStage(const std::string& name) const;
    StageModel* getStage(int type, int chapter, int dif) const;
    ChapterStageModel* getChapter(int type, int chapter) const;
    int getChapterCount(int type) const;
    int getDifCount(int type, int chapter) const;

    // Changing the mode notifies nothing.
    void setCurrStageMode(int mode) { currStageMode = mode; }
    int getCurrStageMode() const { return currStageMode; }
    bool getIsCurrStageMode(int mode) const { return currStageMode == mode; }
    // The stage being played or swept (not owned), or none.
    void setCurrStageModel(StageModel* model) { currStageModel = model; }
    StageModel* getCurrStageModel() const { return currStageModel; }

    // Some normal or hard chapter is open and not passed.
    bool isExistStageUnpassAndUnlocked() const;
    bool isExistTwoEndlessStageUnfinished() const { return false; }

    // One result model per list of the last sweep's drops (zero counts left
    // out); the previous models stay alive until the next call.
    ModelList::Models* getSweepResult();
    // One item-change model per extra drop of the last sweep.
    ModelList::Models* getSweepExtraItems();

private:
    void clearModels();
    TypeStageModel* getType(int type) const;
};

extern StagesModel& stages_model;
