// The start scene's way from the end of the operations chain to the main
// menu: the cache reloads with their progress, role creation, the role
// report and the introductory stage check; and the updated-file reloads.
#include "StartSceneFixture.h"

#include "System/Model/ModelMgr.h"
#include "System/UI/CreateRoleDialog.h"
#include "System/Model/PlayerModel.h"
#include "System/Model/StageModel.h"
#include "System/Model/StagesModel.h"

namespace {

// The bundled login reply of a player who has no role yet.
std::string loginWithoutRole(const char* nickname)
{
    return std::string("nickName: '") + nickname +
           "' headerIcon: 0 roleLevel: 1 vipLevel: 0 currentExp: 0 titleId: '' skillPoints: 0 powerCdTime: 0 "
           "powerBoughtTimes: 0 powerBuytimes: 3 skillCdTime: 0 skillBoughtTimes: 0 skillBuyTimes: 3 "
           "serverTime: 1767225600 buyPowerDiamond: 50 buySkillDiamond: 20";
}

// A cache whose reload answers only when the test says so, recording the
// loading dialog's target when the reload starts.
class HeldCache : public VarDataBase {
public:
    explicit HeldCache(std::vector<int>& seen) : m_seen(seen) {}
    void reload(Done done) override
    {
        m_seen.push_back(gpLoadingDialog ? gpLoadingDialog->getTarget() : -1);
        m_done = std::move(done);
    }
    void reset() override {}
    void answer()
    {
        Done done = std::move(m_done);
        m_done = nullptr;
        if (done) done();
    }

private:
    std::vector<int>& m_seen;
    Done m_done;
};

} // namespace

TEST_F(StartSceneTest, TheFourCachesReloadInOrderAndTheScenePlayerGoesHome)
{
    chainEnds();
    ASSERT_TRUE(nettest::pumpUntil([this] { return goingHome(); }));
    // The login, its guide list, items, planes, then the stage reload's chain.
    const std::vector<int> ids = commands();
    ASSERT_GE(ids.size(), 5u);
    EXPECT_EQ(std::vector<int>(ids.begin(), ids.begin() + 5), (std::vector<int>{10000, 10019, 10002, 20000, 20100}));
    EXPECT_EQ(start->getCacheIndex(), 4);
    EXPECT_EQ(start->getCacheList(),
              (std::vector<VarDataBase*>{PlayerVarData::getInstance(), ItemsVarData::getInstance(),
                                         PlanesVarData::getInstance(), StagesVarData::getInstance()}));
    // The nickname went out with the login; the reply's replaced it.
    EXPECT_EQ(server.frames()[0].envelope.commandid(), 10000);
    EXPECT_EQ(PlayerVarData::getInstance()->nickName.value, "Pilot");
    EXPECT_EQ(player_model.getUid(), "1001");
    EXPECT_EQ(gpLoadingDialog, nullptr);
    // The pack has no introductory stage: no stage request.
    for (int id : commands()) EXPECT_NE(id, 20106);
    // The role went to the SDK.
    bool reported = false;
    for (const javaside::Call& c : javaside::calls()) reported = reported || c.method == "uploadGameRole";
    EXPECT_TRUE(reported);
}

TEST_F(StartSceneTest, ProgressCountsTheCachesAndTheScriptSteps)
{
    struct Case {
        int scriptSteps;
        std::vector<int> atStarts; // the dialog's target as each reload starts
        int afterLast;
        std::vector<int> afterSteps;
    } cases[] = {
        {2, {16, 33, 50, 66}, 83, {83, 100}}, {0, {25, 50, 75, 100}, 100, {}}, // 125 shows as 100
    };
    for (const Case& c : cases) {
        std::vector<int> seen;
        HeldCache caches[4] = {HeldCache(seen), HeldCache(seen), HeldCache(seen), HeldCache(seen)};
        StartScene* scene = dynamic_cast<StartScene*>(world->createElement(StartScene::kData, "this"));
        ASSERT_NE(nullptr, scene);
        scene->setLuaLoadingCount(c.scriptSteps);
        scene->setCacheList({&caches[0], &caches[1], &caches[2], &caches[3]});
        int done = 0;
        scene->refreshNextVarData([&done] { ++done; });
        for (HeldCache& cache : caches) cache.answer();
        EXPECT_EQ(seen, c.atStarts) << c.scriptSteps;
        EXPECT_EQ(done, 1);
        ASSERT_NE(gpLoadingDialog, nullptr);
        EXPECT_EQ(gpLoadingDialog->getTarget(), c.afterLast) << c.scriptSteps;
        for (size_t step = 0; step < c.afterSteps.size(); ++step) {
            scene->setLuaLoadingProgress(static_cast<int>(step));
            EXPECT_EQ(gpLoadingDialog->getTarget(), c.afterSteps[step]) << step;
        }
        TVXOp_LoadingDialog::closeDialog();
        scene->RemoveSelf();
    }
}

TEST_F(StartSceneTest, APlayerWithoutARoleCreatesOneBeforeGoingHome)
{
    answer(10000, loginWithoutRole(""));
    std::string proposed;
    StartScene::Done created;
    StartScene::setRoleCreator([&](const std::string& nickname, const StartScene::Done& completion) {
        proposed = nickname;
        created = completion;
    });
    chainEnds("1001", "飞行员1001");
    ASSERT_TRUE(nettest::pumpUntil([&] { return static_cast<bool>(created); }));
    EXPECT_EQ(proposed, "");
    nettest::pumpFor(20);
    EXPECT_FALSE(goingHome());
    created();
    EXPECT_TRUE(goingHome());
}

TEST_F(StartSceneTest, ByDefaultANewPlayerGetsTheRoleCreationDialog)
{
    answer(10000, loginWithoutRole("New"));
    chainEnds();
    ASSERT_TRUE(nettest::pumpUntil([this] {
        for (engine::Node* child : world->getChildren())
            if (dynamic_cast<CreateRoleDialog*>(child)) return true;
        return false;
    }));
    EXPECT_FALSE(goingHome());
}

TEST_F(StartSceneTest, UpdatedFilesReloadWhatTheyChangedInOrder)
{
    struct Case {
        std::vector<std::string> names;
        std::vector<std::string> reloads;
    } cases[] = {
        {{}, {}},
        {{"ui/a.png", "newData/data_x.json", "data/data_item.json"},
         {"StartScene: static data updated, reloading", "StartScene: element data updated, reloading",
          "StartScene: resources updated, clearing the caches"}},
        {{"newData/data_scenes.json"}, {"StartScene: element data updated, reloading"}},
        {{"datafile.json", "lua/x.lua"}, {"StartScene: resources updated, clearing the caches"}},
    };
    for (const Case& c : cases) {
        {
            std::lock_guard<std::mutex> lock(m_logMutex);
            m_log.clear();
        }
        StartScene::reloadUpdatedFiles(c.names);
        EXPECT_EQ(loggedStartingWith("StartScene: "), c.reloads) << c.names.size();
        EXPECT_TRUE(GameData::getInstance()->isDataLoaded());
    }
}

TEST_F(StartSceneTest, TheIntroductoryStageIsPlayedWhileItHasNoStars)
{
    // A stage table with an introductory stage (type 3, chapter 1, stage 1).
    engine::FileUtils::getInstance()->setSearchPaths({std::string(VIRETH_TEST_DATA_DIR) + "/fixtures"});
    engine::FileUtils::getInstance()->purgeCachedEntries();
    GameData::getInstance()->reset();
    GameData::getInstance()->preloadData();
    struct Case {
        int stars;
        bool played;
    } cases[] = {{1, false}, {0, true}};
    // The frame stepped below enters the battle scene only, without operations chains.
    start->unschedule("StartScene::initOperation");
    for (const Case& c : cases) {
        StartScene* scene = dynamic_cast<StartScene*>(world->createElement(StartScene::kData, "this"));
        ASSERT_NE(nullptr, scene);
        scene->unschedule("StartScene::initOperation");
        start = scene;
        answer(20106, "starNum: " + std::to_string(c.stars) + " challengeTimes: 3");
        const size_t before = server.frameCount();
        chainEnds();
        ASSERT_TRUE(nettest::pumpUntil([&] {
            const auto frames = server.frames();
            return frames.size() > before && frames.back().envelope.commandid() == 20106 &&
                   (goingHome() || stages_model.getCurrStageModel());
        })) << c.stars;
        nettest::pumpFor(20);
        EXPECT_EQ(goingHome(), !c.played) << c.stars;
        const auto& stack = BaseElement::getSceneStack();
        EXPECT_EQ(!stack.empty() && stack.back().name == "scenes2/stage", c.played) << c.stars;
        if (c.played) {
            ASSERT_NE(stages_model.getCurrStageModel(), nullptr);
            EXPECT_EQ(stages_model.getCurrStageModel()->getName(), "intro_1");
            EXPECT_EQ(stages_model.getCurrStageMode(), 0);
            ASSERT_EQ(stack.back().initParams.size(), 1u);
            EXPECT_EQ(stack.back().initParams[0].name, "transition");
            // Back to the start scene's own scene, as the battle's end would go.
            engine::Director::getInstance()->stepFrame();
            BaseElement::popScene();
            engine::Director::getInstance()->stepFrame();
        }
        BaseElement::clearSceneStack();
        stages_model.setCurrStageModel(nullptr);
        scene->RemoveSelf();
    }
}
