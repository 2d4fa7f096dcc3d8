// Where the battle result screen leads: back to the stage information when
// the scene stack holds it, else by the stage's type, the chapter story after
// a first pass, and the hangar with the plane flown.
#include "ResultFixture.h"

#include "System/Network/protobuf/StageMessage.pb.h"
#include "System/UI/PlaneSelectElement.h"

namespace {

class OnwardTest : public ResultTest {
protected:
    void SetUp() override
    {
        // Textures stay cached across tests: the red dots' and the planes' particles.
        for (const char* image : {"ui/red_dot.png", "particle/fire.png"})
            engine::TextureCache::getInstance()->addImage(image);
        ResultTest::SetUp();
        StageResultElement::onward().resetChapter = [this] { ++chapterResets; };
        StageResultElement::onward().setPlane = [this](BaseElement*, const std::string& plane) { shownPlane = plane; };
    }
    // The scene changes asked so far are dropped: a fresh director runs a new
    // world scene, and the scene stack starts empty.
    void restartScene()
    {
        BaseElement::clearSceneStack();
        engine::Director::destroyInstance();
        engine::AutoreleasePool::getInstance()->clear();
        world = startWorldScene(scene);
    }
    static void stack(const std::vector<std::string>& names)
    {
        BaseElement::clearSceneStack();
        for (const std::string& name : names) BaseElement::pushScene(name);
    }
    // Settles, shows the screen without a report and presses "continue".
    std::string continueFrom(int mode, const char* stage, int hp = 100)
    {
        settle(mode, stage, true, 900, static_cast<float>(hp));
        result().unreported = false;
        auto* s = show();
        if (!s) return "<no screen>";
        s->onDo("continue");
        const std::string top = BaseElement::getTopScene().name;
        restartScene();
        return top;
    }
    int chapterResets = 0;
    std::string shownPlane;
};

TEST_F(OnwardTest, StageInformationOnTheStack)
{
    const struct {
        std::vector<std::string> stack;
        bool backToInfo;
    } cases[] = {
        {{}, false},
        {{"scenes/mainMenu"}, false},
        {{"uic/stageInfo"}, true},
        {{"scenes/mainMenu", "uic/stageInfo"}, true},
        {{"scenes/stageSelect", "uic/stageInfo"}, false},
        {{"scenes/gildStageSelect", "uic/stageInfo", "scenes2/stage"}, false},
        {{"scenes/stageSelect", "uic/stageInfo", "scenes/mainMenu", "uic/stageInfo"}, true}, // the topmost counts
    };
    for (const auto& c : cases) {
        stack(c.stack);
        EXPECT_EQ(c.backToInfo, StageResultElement::stageInfoOnStack()) << c.stack.size();
    }
    // "continue" goes back to it.
    restartScene();
    settle(StagesModel::STAGE_MODE_NORMAL, "n1_1", true);
    result().unreported = false;
    auto* s = show();
    stack({"scenes/mainMenu", "uic/stageInfo", "scenes2/stage"});
    s->onDo("continue");
    EXPECT_TRUE(StageResultElement::backToInfo);
    EXPECT_EQ("uic/stageInfo", BaseElement::getTopScene().name);
    EXPECT_EQ(2u, BaseElement::getSceneStack().size());
}

TEST_F(OnwardTest, ContinueByStageType)
{
    // The first pass of a stage without stars opens the chapter story.
    EXPECT_EQ("lua_ui/chapterStory", continueFrom(StagesModel::STAGE_MODE_NORMAL, "n1_1"));
    EXPECT_EQ(1, chapterResets);
    // Played before (the start reply marked it) and starred: back to the chapters.
    StageVarData& record = StagesVarData::getInstance()->getStage("n1_1");
    record.challengedBeforeStart = 1;
    record.stars = 3;
    EXPECT_EQ("scenes/stageSelect", continueFrom(StagesModel::STAGE_MODE_NORMAL, "n1_1"));
    EXPECT_EQ(1, chapterResets);
    // A first challenge that earned no star (a fail counts 0 stars) goes back too.
    StagesVarData::getInstance()->getStage("n1_2").challengedBeforeStart = 0;
    settle(StagesModel::STAGE_MODE_NORMAL, "n1_2", false);
    result().unreported = false;
    auto* s = show();
    s->onDo("continue");
    EXPECT_EQ("scenes/stageSelect", BaseElement::getTopScene().name);
    EXPECT_EQ(2, chapterResets);
    restartScene();

    const struct {
        int mode;
        const char* stage;
        const char* top;
    } cases[] = {
        {StagesModel::STAGE_MODE_NORMAL, "intro", "scenes/mainMenu"},
        {StagesModel::STAGE_MODE_NORMAL, "dnf_1", "uic/stageInfo"},
        {StagesModel::STAGE_MODE_NORMAL, "boss_1", "uic/stageInfo"},
        {StagesModel::STAGE_MODE_GILD, "gild_1", "scenes/gildStageSelect"},
        {StagesModel::STAGE_MODE_ENDLESS, nullptr, "endlessUI/endlessMain"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.top, continueFrom(c.mode, c.stage)) << (c.stage ? c.stage : "endless");
    EXPECT_EQ(3, chapterResets); // the guild stage's first challenge
}

TEST_F(OnwardTest, UpPlaneOpensTheHangarOnThePlaneFlown)
{
    PlaneSelectElement::m_planeIndex = 2;
    settle(StagesModel::STAGE_MODE_GHOST, "n1_1", true);
    result().unreported = false;
    result().setPlanes({"", "p_red", ""});
    auto* s = show();
    s->onDo("up_plane");
    EXPECT_EQ("scenes/planeSelect", BaseElement::getTopScene().name);
    // The choice is reset before the push (from 2), so the hangar starts on
    // the first plane of the list until it is opened on the plane flown.
    EXPECT_EQ(0, PlaneSelectElement::m_planeIndex);
    // The pack's hangar screen is pushed and opened on the plane.
    EXPECT_EQ("p_red", shownPlane);

    // A plane the planes model does not hold opens nothing.
    restartScene();
    shownPlane.clear();
    result().setPlanes({"", "", "no_such_plane"});
    s = show();
    s->onDo("up_plane");
    EXPECT_TRUE(BaseElement::getSceneStack().empty());
    EXPECT_EQ("", shownPlane);
}

} // namespace

namespace {

TEST_F(OnwardTest, TheFirstChallengeIsReadAsBeforeTheStartReply)
{
    server.setSticky(20101, reply<userdata::StageBeforeResponse>("times: 1 nextDiamond: 10 cdEndTime: 0 checkCode: 3"));
    StageModel* stage = stages_model.getStage("n1_1");
    ASSERT_NE(stage, nullptr);
    EXPECT_FALSE(stage->getIsChallengedBeforeStart()); // no start yet: the flag as it is
    for (bool before : {false, true}) {
        bool started = false;
        StagesVarData::getInstance()->startStage("n1_1", "p_red", "", [&] { started = true; });
        ASSERT_TRUE(nettest::pumpUntil([&] { return started; }));
        EXPECT_TRUE(stage->getIsChallenged()); // the reply marks it played
        EXPECT_EQ(before, stage->getIsChallengedBeforeStart());
        settle(StagesModel::STAGE_MODE_NORMAL, "n1_1", true);
        result().unreported = false;
        auto* s = show();
        EXPECT_EQ(!before, s->getFirstChallenge());
        s->RemoveSelf();
        frames(1);
    }
}

} // namespace
