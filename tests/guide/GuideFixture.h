#pragma once
// The guide's tests: the local game server and the static data of the model
// tests (the guide table from fixtures/guide), a director with a 480 x 800
// view, screens pushed by name ("gt/menu", "gt/map": screens that note the
// watchers they are asked to start), a fresh guide.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "Base/Data/Tables/ConfigData.h"
#include "Base/Data/Tables/GameData.h"
#include "Base/Data/Tables/SideTables.h"
#include "Base/App/ThreadMgr.h"
#include "Base/Element/BaseElement.h"
#include "Base/Element/ElementFactory.h"
#include "Base/App/Network/Protocol.pb.h"
#include "System/Battle/World.h"
#include "System/Model/PlayerVarData.h"
#include "System/Network/protobuf/RoleMessage.pb.h"
#include "System/UI/GuideCenter.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/base/GLView.h"
#include "guide/GuideRows.h"
#include "support/ModelTestSupport.h"
#include "support/TestScene.h"

namespace guidetest {

// A screen that notes the watchers it is asked to start.
class WatchScreen : public BaseElement {
public:
    static std::vector<std::string>& started()
    {
        static std::vector<std::string> list;
        return list;
    }
    void startWatch(const std::string& name) override { started().push_back(getCName() + ":" + name); }
};

inline BaseElement* constructWatchScreen()
{
    return new WatchScreen();
}

class GuideFixture : public modeltest::ModelFixture {
protected:
    static constexpr const char* kScreenType = "StageInfoElement";

    std::string fixtureName() const override { return "guide"; }

    void SetUp() override
    {
        ModelFixture::SetUp();
        initNet();
        engine::Director::destroyInstance();
        engine::AutoreleasePool::getInstance()->clear();
        setTestView();
        World::installElementHooks();
        rapidjson::Document doc;
        doc.Parse(R"([{"c_name": "gt/menu", "class_type": "StageInfoElement"},
                      {"c_name": "gt/map", "class_type": "StageInfoElement"}])");
        GameData::getInstance()->addElementGroup("gt", "guide_test", doc);
        ElementFactory::registerClass(kScreenType, &constructWatchScreen);
        BaseElement::clearSceneStack();
        WatchScreen::started().clear();
        GuideCenter::getInstance()->reset();
        ConfigData::dbg_newbie_guide_disabled = false;
    }

    void TearDown() override
    {
        GuideCenter::getInstance()->reset();
        BaseElement::clearSceneStack();
        ElementFactory::registerClass(kScreenType, nullptr);
        engine::Director::destroyInstance();
        engine::AutoreleasePool::getInstance()->clear();
        ModelFixture::TearDown();
    }

    static engine::Director* director() { return engine::Director::getInstance(); }
    static void frames(int n)
    {
        for (int i = 0; i < n; ++i) director()->stepFrame();
    }
    // Frames, with the game thread's queue run once per frame as the game
    // runs it.
    static void gameFrames(int n)
    {
        for (int i = 0; i < n; ++i) {
            director()->stepFrame();
            ThreadMgr::getInstance()->update(1.0f / 60.0f);
        }
    }

    static GuideCenter* guide() { return GuideCenter::getInstance(); }
    static PlayerVarData* player() { return PlayerVarData::getInstance(); }

    // The paragraph numbers of the finish reports sent so far.
    std::vector<int> finishedReports() const
    {
        std::vector<int> out;
        for (const auto& f : framesOf(10020)) {
            userdata::UpdateNewBieGuideRequest request;
            EXPECT_TRUE(request.ParseFromString(f.envelope.messagedata()));
            out.push_back(request.paragraph());
        }
        return out;
    }
    // Waits until the server has seen `n` frames of the command.
    ::testing::AssertionResult serverSaw(int command, size_t n)
    {
        if (nettest::pumpUntil([&] { return framesOf(command).size() >= n; })) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "command " << command << " seen " << framesOf(command).size();
    }
};

} // namespace guidetest
