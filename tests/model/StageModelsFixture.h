#pragma once
// The stage view models over tests/model/fixtures/stage_models (stages of
// types 1, 2, 3, 5, 6, 8 and 9, star rewards 10/20/30, the VIP keys of the
// sweep tests, systems 3 and 4 opened at levels 2 and 4), on the model
// fixture's local game server: fresh stage, item and player caches, models
// built as after a login, a player of level 5 without VIP.

#include <google/protobuf/text_format.h>

#include <memory>
#include <string>
#include <vector>

#include "ModelTestSupport.h"
#include "System/Model/EnemiesModel.h"
#include "System/Model/ItemsModel.h"
#include "System/Model/PlanesVarData.h"
#include "System/Model/StagesModel.h"
#include "System/Model/StagesVarData.h"

namespace modeltest {

// A success answer carrying the message written in text format.
template <class M>
peers::Answer replyOf(const std::string& text) {
    M message;
    EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(text, &message)) << text;
    std::string bytes;
    message.SerializePartialToString(&bytes);
    return peers::Answer::success(bytes);
}

class StageModelsFixture : public ModelFixture {
protected:
    std::string fixtureName() const override { return "stage_models"; }

    void SetUp() override {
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
    void TearDown() override {
        stages_model.setCurrStageMode(StagesModel::STAGE_MODE_NORMAL);
        ModelMgr::getInstance()->reset();
        PlanesVarData::getInstance()->reset();
        cache->reset();
        cache->planesUsed.clear();
        ModelFixture::TearDown();
        enemies_model.init();  // empty again: no table is loaded
    }

    // Runs one request and waits for its completion.
    template <class F>
    void run(F send) {
        bool done = false;
        send([&] { done = true; });
        ASSERT_TRUE(waitFor(done));
    }

    // The request body of the last frame of a command.
    template <class M>
    M lastRequest(int command) {
        M message;
        auto frames = framesOf(command);
        EXPECT_FALSE(frames.empty()) << command;
        if (!frames.empty()) EXPECT_TRUE(message.ParseFromString(frames.back().envelope.messagedata()));
        return message;
    }

    StageModel* stage(const std::string& name) {
        StageModel* model = stages_model.getStage(name);
        EXPECT_NE(nullptr, model) << name;
        return model;
    }
    ChapterStageModel* chapter(int type, int number) {
        ChapterStageModel* model = stages_model.getChapter(type, number);
        EXPECT_NE(nullptr, model) << type << "/" << number;
        return model;
    }
    void setStars(const std::string& name, int stars) { cache->getStage(name).stars = stars; }
    void setCount(const std::string& item, int count) { ItemsVarData::getInstance()->getItem(item) = count; }

    // Counts the notifications of a model value under a fresh key.
    template <class V>
    int* watch(V& value) {
        m_counters.push_back(std::make_unique<int>(0));
        int* counter = m_counters.back().get();
        value.addListener([counter] { ++*counter; }, reinterpret_cast<intptr_t>(counter));
        return counter;
    }

    StagesVarData* cache = nullptr;

private:
    std::vector<std::unique_ptr<int>> m_counters;
};

}  // namespace modeltest
