#pragma once
// Shared fixture of the plane tests: the model fixture (local game server with
// the bundled answer files, fixed clock, captured log) over the plane tables
// of tests/planes/fixtures/planes, with a fresh plane cache.

#include <google/protobuf/text_format.h>

#include <string>
#include <vector>

#include "support/ModelTestSupport.h"
#include "System/Model/PlanesVarData.h"

namespace planetest {

using modeltest::reply;

class PlaneFixture : public modeltest::ModelFixture {
protected:
    std::string fixtureName() const override { return "planes"; }
    void SetUp() override
    {
        ModelFixture::SetUp();
        cache = PlanesVarData::getInstance();
        cache->reset();
    }
    void TearDown() override
    {
        cache->reset();
        ModelFixture::TearDown();
    }

    PlanesVarData* cache = nullptr;
};

} // namespace planetest

#include "Base/Element/LuaCallerElement.h"
#include "System/Model/ItemsModel.h"
#include "System/Model/PlaneEquipModel.h"
#include "System/Model/PlaneModel.h"
#include "System/Model/PlanesModel.h"
#include "System/Model/SourceStonesModel.h"
#include "System/Model/StagesModel.h"
#include "System/Model/StagesVarData.h"
#include "System/Network/protobuf/PlaneMessage.pb.h"
#include "engine/lua/LuaEngine.h"

namespace planetest {

// The plane models over the fixture tables, with the recording wingman
// module of the fixture folder (lua/wingmansModel.lua) and a fresh script
// state per test. No connection: the models only read the caches.
class PlaneModelFixture : public PlaneFixture {
protected:
    void SetUp() override
    {
        PlaneFixture::SetUp();
        engine::LuaEngine::destroyInstance();
        stages_model.reset();
        StagesVarData::getInstance()->planesUsed.clear();
        items_model.init();
        source_stones_model.init();
        PlayerVarData::getInstance()->roleLevel = 50;
    }
    void TearDown() override
    {
        planes_model.reset();
        planes_model.setExpItem("");
        items_model.reset();
        stages_model.reset();
        StagesVarData::getInstance()->planesUsed.clear();
        engine::LuaEngine::destroyInstance();
        PlaneFixture::TearDown();
    }

    // Writes one plane record through the reply path (protobuf text of a
    // PlaneInfo; fields left out read as the initial values).
    void setPlane(const std::string& text)
    {
        userdata::PlaneInfo info;
        google::protobuf::TextFormat::Parser parser;
        parser.AllowPartialMessage(true);
        ASSERT_TRUE(parser.ParseFromString(text, &info)) << text;
        cache->updatePlaneData(&info);
    }
    static std::string sixEquips(const std::string& names = "eq_none00")
    {
        std::string out;
        for (int i = 0; i < 6; ++i)
            out += "equips { index: " + std::to_string(i) + " name: '" + names + "' level: 0 } ";
        return out;
    }
    static std::string fourSkills(int active = 0, int p1 = 0, int p2 = 0, int p3 = 0)
    {
        return "skills { index: 0 level: " + std::to_string(active) +
               " } skills { index: 1 level: " + std::to_string(p1) +
               " } skills { index: 2 level: " + std::to_string(p2) +
               " } skills { index: 3 level: " + std::to_string(p3) + " } ";
    }
    void setCount(const std::string& item, int count) { ItemsVarData::getInstance()->getItem(item) = count; }
    void lua(const std::string& code) { ASSERT_EQ(0, engine::LuaEngine::getInstance()->executeString(code)) << code; }
    // The wingman module's calls since the last clearCalls(), joined by ";".
    std::string calls() { return LuaCaller::callLuaFunc<std::string>("wingman_log"); }
    void clearCalls() { lua("wingman_calls = {}"); }

    PlaneModel* plane(const std::string& name)
    {
        PlaneModel* model = planes_model.getPlane(name);
        EXPECT_NE(nullptr, model) << name;
        return model;
    }
};

} // namespace planetest
