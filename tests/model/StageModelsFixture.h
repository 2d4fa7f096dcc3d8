#pragma once
// The stage view models over tests/model/fixtures/stage_models (stages of
// types 1, 2, 3, 5, 6, 8 and 9, star rewards 10/20/30, the VIP keys of the
// sweep tests, systems 3 and 4 opened at levels 2 and 4), on the model
// fixture's local game server: fresh stage, item and player caches, models
// built as after a login, a player of level 5 without VIP.

#include <memory>
#include <string>
#include <vector>

#include "support/ModelTestSupport.h"
#include "System/Model/EnemiesModel.h"
#include "System/Model/ItemsModel.h"
#include "System/Model/PlanesVarData.h"
#include "System/Model/StagesModel.h"
#include "System/Model/StagesVarData.h"

namespace modeltest {

class StageModelsFixture : public ModelFixture {
protected:
    std::string fixtureName() const override { return "stage_models"; }

    void SetUp() override
    {
        ModelFixture::SetUp();
        cache = StagesVarData::getInstance();
        cache->reset();
        cache->planesUsed.clear();
        cache->stageCheckCode = 0;
        initNet();
        PlayerVarData::getInstance()->roleLevel = 5;
        items_model.init();
        enemies_model.init();
        stages_model.init();
    }
    void TearDown() override
    {
        stages_model.setCurrStageMode(StagesModel::STAGE_MODE_NORMAL);
        ModelMgr::getInstance()->reset();
        PlanesVarData::getInstance()->reset();
        cache->reset();
        cache->planesUsed.clear();
        ModelFixture::TearDown();
        enemies_model.init(); // empty again: no table is loaded
    }

    StageModel* stage(const std::string& name)
    {
        StageModel* model = stages_model.getStage(name);
        EXPECT_NE(nullptr, model) << name;
        return model;
    }
    ChapterStageModel* chapter(int type, int number)
    {
        ChapterStageModel* model = stages_model.getChapter(type, number);
        EXPECT_NE(nullptr, model) << type << "/" << number;
        return model;
    }
    void setStars(const std::string& name, int stars) { cache->getStage(name).stars = stars; }
    void setCount(const std::string& item, int count) { ItemsVarData::getInstance()->getItem(item) = count; }

    StagesVarData* cache = nullptr;
};

} // namespace modeltest
