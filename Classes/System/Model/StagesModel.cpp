/*
 * Owns the stage models and the chapter tree built over them, and answers look-ups by name or by
 * type, chapter and difficulty. init() builds everything from the stage table; until it runs, and
 * again after reset(), look-ups find nothing. The current stage and chapters are plain pointers
 * into these models, so they are dropped whenever the models are released. The sweep lists are
 * rebuilt from StagesVarData on each read.
 */
#include "System/Model/StagesModel.h"

#include "Base/Data/Tables/GameData.h"
#include "Base/Data/Tables/ItemTables.h"
#include "System/Model/ItemModel.h"
#include "System/Model/ModelMgr.h"
#include "System/Model/StagesVarData.h"

StagesModel::StagesModel()
{
    items.setGetter([this] { return getStages(); });
    is_curr_endless.setGetter([this] { return getIsCurrStageMode(STAGE_MODE_ENDLESS); });
    sweep_extra_items.setGetter([this] { return getSweepExtraItems(); });
    sweep_results.setGetter([this] { return getSweepResult(); });
    ModelMgr::getInstance()->addModel(this);
}

StagesModel::~StagesModel()
{
    clearModels();
}

// Copies the current selection and the sprint waves only. The stage list, the name and type maps
// and the sweep lists stay as they are in this object.
StagesModel& StagesModel::operator=(const StagesModel& other)
{
    if (this == &other) return *this;
    BaseModel::operator=(other);
    // The model values stay this object's own: their getters read this object and
    // the widgets bound to them stay bound (a copied getter would read the source).
    currStageMode = other.currStageMode;
    currStageModel = other.currStageModel;
    currBossChapter = other.currBossChapter;
    currUnderGroundChapter = other.currUnderGroundChapter;
    sprintWaves = other.sprintWaves;
    return *this;
}

void StagesModel::clearModels()
{
    // The current pointers go first, as they would dangle once the models below are released.
    currStageModel = nullptr;
    currBossChapter = nullptr;
    currUnderGroundChapter = nullptr;
    sweepResults.clear();
    sweepExtraItems.clear();
    // The chapters first: they point at the stage models.
    for (auto& entry : types) entry.second->release();
    types.clear();
    // The map holds bare pointers without a reference of its own, so it is emptied before `stages`
    // gives the models up.
    stagesByName.clear();
    ModelList::releaseAll(stages);
}

void StagesModel::init()
{
    clearModels();
    for (const StageData& row : GameData::getInstance()->getStageTable()) {
        StageModel* model = new StageModel(&row);
        // A row with a repeated name is still listed here, so its model is released with the rest
        // although getStage(name) never returns it.
        stages.push_back(model);
        stagesByName.emplace(row.name, model); // the first row of a name wins
    }
    // A second pass, so that the stage list and name map are complete before the first type model
    // is built. Each type gets one model, however many rows share it.
    for (const StageData& row : GameData::getInstance()->getStageTable()) {
        if (!types.count(row.type)) types[row.type] = new TypeStageModel(row.type);
    }
}

// Leaves the model empty; init() must run again before stages can be found.
void StagesModel::reset()
{
    currStageMode = STAGE_MODE_NORMAL;
    clearModels();
    endlessStage.reset();
    stageResult.reset();
}

StageModel* StagesModel::getStage(const std::string& name) const
{
    if (name.empty()) return nullptr;
    auto it = stagesByName.find(name);
    return it == stagesByName.end() ? nullptr : it->second;
}

TypeStageModel* StagesModel::getType(int type) const
{
    auto it = types.find(type);
    return it == types.end() ? nullptr : it->second;
}

StageModel* StagesModel::getStage(int type, int chapter, int dif) const
{
    TypeStageModel* model = getType(type);
    return model ? model->getStage(chapter, dif) : nullptr;
}

ChapterStageModel* StagesModel::getChapter(int type, int chapter) const
{
    TypeStageModel* model = getType(type);
    return model ? model->getChapter(chapter) : nullptr;
}

int StagesModel::getChapterCount(int type) const
{
    TypeStageModel* model = getType(type);
    return model ? model->getChapterCount() : 0;
}

int StagesModel::getDifCount(int type, int chapter) const
{
    TypeStageModel* model = getType(type);
    return model ? model->getDifCount(chapter) : 0;
}

bool StagesModel::isExistStageUnpassAndUnlocked() const
{
    for (int type : {1, 2}) {
        // Chapters count from 1. An unknown type has a count of 0, so its loop is skipped.
        for (int c = 1; c <= getChapterCount(type); ++c) {
            ChapterStageModel* chapter = getChapter(type, c);
            if (chapter && !chapter->isPass() && !chapter->getIsLocked()) return true;
        }
    }
    return false;
}

ModelList::Models* StagesModel::getSweepResult()
{
    // renew() starts a new list on each read, so result pointers should not be kept across reads.
    sweepResults.renew();
    const auto& sweeps = StagesVarData::getInstance()->sweepDrops;
    const std::string stage = currStageModel ? currStageModel->getName() : std::string();
    const int money = currStageModel ? currStageModel->getMoneyGet() : 0;
    for (size_t i = 0; i < sweeps.size(); ++i) {
        // One result per sweep; index 0 is shown as "第1战".
        StageResultModel* result = new StageResultModel(static_cast<int>(i));
        result->setStage(stage);
        // Must precede setHpPercent, which gives 0 stars to a result not marked as passed.
        result->setIsPass(true);
        // Each sweep shows the stage's fixed money alone; `dropGold` stays 0.
        result->setGold(money);
        result->setScore(0);
        result->setHpPercent(0);
        result->setPlaneSkillExpGet(0);
        std::vector<std::pair<std::string, int>> gained;
        // Entries without a name or with a count of 0 are left out, so a sweep that gained nothing
        // has an empty list but still gets its row.
        for (const DropOutItemData& drop : sweeps[i])
            if (!drop.name.empty() && drop.count != 0) gained.emplace_back(drop.name, drop.count);
        result->setItemsGet(gained);
        sweepResults.add(result);
    }
    return sweepResults.get();
}

ModelList::Models* StagesModel::getSweepExtraItems()
{
    sweepExtraItems.renew();
    // Unlike the drops of the single sweeps, these are listed unfiltered.
    for (const DropOutItemData& drop : StagesVarData::getInstance()->sweepExtraDrops)
        sweepExtraItems.add(new ItemChangedModel(drop.name, drop.count));
    return sweepExtraItems.get();
}
