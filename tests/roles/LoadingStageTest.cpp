// The battle loading screen over a small group of records (tests/roles/
// fixtures: a stage tree with shared files, a reference, a watcher that
// creates and transforms, and shadowing effect and loot groups): what is
// collected in each stage mode, the per-frame schedule and the event.
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/ContentPack.h"
#include "Base/Data/Tables/ConfigData.h"
#include "Base/App/FileCache.h"
#include "Base/Data/Tables/GameData.h"
#include "Base/Element/ElementWorld.h"
#include "System/Battle/World.h"
#include "System/GameSetup.h"
#include "engine/2d/Scene.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/base/GLView.h"
#include "engine/platform/FileUtils.h"
#include "Base/Data/ElementData.h"
#include "System/Model/StageModel.h"
#include "System/Model/StagesModel.h"
#include "System/UI/LoadingStageElement.h"
#include "support/WorldFixture.h"
#include "engine/ui/Text.h"

namespace {

std::string layout(const char* name)
{
    return std::string("ui/") + name + ".ExportJson";
}

// A running scene rooted by a World over the fixture's groups. The loading
// empties the element groups and drops unused textures and frames by design,
// so the live-object count of the screen fixtures does not apply here.
class LoadingStageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        engine::FileUtils::getInstance()->setSearchPaths({std::string(VIRETH_SOURCE_DIR) + "/tests/roles/fixtures/"});
        engine::FileUtils::getInstance()->setAssetRoot(std::string(VIRETH_SOURCE_DIR) + "/assets/");
        GameSetup::registerElementClasses();
        testsupport::reloadStaticData();
    }
    static void TearDownTestSuite() { GameData::getInstance()->reset(); }

    void SetUp() override
    {
        engine::Director::destroyInstance();
        resetElementWorldHooks();
        engine::Scene* scene = nullptr;
        world = startWorldScene(scene);
        m_endless = ConfigData::endless_cname;
        m_ertu = ConfigData::endless_ertu_cname;
        ConfigData::endless_cname = "loadtest/endless";
        ConfigData::endless_ertu_cname = "loadtest/ertu";
    }
    void TearDown() override
    {
        stages_model.setCurrStageModel(nullptr);
        stages_model.setCurrStageMode(StagesModel::STAGE_MODE_NORMAL);
        if (m_stage) m_stage->release();
        ConfigData::endless_cname = m_endless;
        ConfigData::endless_ertu_cname = m_ertu;
        engine::Director::destroyInstance();
        engine::AutoreleasePool::getInstance()->clear();
        resetElementWorldHooks();
        FileCache::clear();
    }

    static engine::Director* director() { return engine::Director::getInstance(); }
    template <typename T>
    T* screen(const std::string& name)
    {
        auto* e = dynamic_cast<T*>(world->createElement(name, "this"));
        EXPECT_NE(e, nullptr) << name;
        return e;
    }
    bool inWorld(const std::string& cname) const
    {
        for (engine::Node* child : world->getChildren())
            if (auto* e = dynamic_cast<BaseElement*>(child))
                if (e->getCName() == cname) return true;
        return false;
    }

    // The current stage: a model over a row of that type and name.
    void currentStage(int type, const char* cname)
    {
        m_row.type = type;
        m_row.c_name = cname;
        m_stage = new StageModel(&m_row);
        stages_model.setCurrStageModel(m_stage);
    }

    // Runs "loadingData" and steps frames until the event; the frames it took.
    int load(LoadingStageElement* screen)
    {
        int done = 0;
        screen->setEventListener(
            "loadingDataDone", [&done](BaseElement*, const std::string&) { ++done; }, 1);
        screen->startLoading();
        int frames = 0;
        while (done == 0 && frames < 200) {
            director()->stepFrame();
            ++frames;
        }
        EXPECT_EQ(done, 1);
        EXPECT_EQ(screen->getStep(), 0);
        return frames;
    }

    static std::vector<std::string> files(const LoadingStageElement* screen)
    {
        std::vector<std::string> out;
        for (const ElementData* d : screen->getCollected()) out.push_back(d->am_file);
        return out;
    }

    World* world = nullptr;
    StageData m_row;
    StageModel* m_stage = nullptr;
    std::string m_endless, m_ertu;
};

TEST_F(LoadingStageTest, CollectsEachModeOnceAndPreloadsOneFilePerFrame)
{
    struct Row {
        const char* what;
        int mode;
        int type;
        const char* stage;
        std::vector<const char*> files;
    };
    const std::vector<Row> rows{
        // The stage's tree (shared files once, the referred record's file,
        // what the watcher creates or transforms into), the skill tip, the
        // fixed list (a shared file, a reference to a record already walked).
        {"normal",
         StagesModel::STAGE_MODE_NORMAL,
         1,
         "loadtest/stage",
         {"confirmDialogOne", "confirmDialogTwo", "listRow", "rewardItem", "sampleList", "tip", "up_tip", "waiting"}},
        // The introductory stage: no plane, no skill effect.
        {"intro",
         StagesModel::STAGE_MODE_NORMAL,
         3,
         "loadtest/intro",
         {"confirmDialogOne", "listRow", "opServerItem", "waiting"}},
        // Endless: its stage, the skill tip, the fixed list and the endless extras.
        {"endless",
         StagesModel::STAGE_MODE_ENDLESS,
         1,
         nullptr,
         {"confirmDialogOne", "confirmDialogTwo", "createRoleItem", "listRow", "opServerList", "rewardDialog",
          "waiting"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        stages_model.setCurrStageMode(row.mode);
        if (row.stage) currentStage(row.type, row.stage);
        auto* screen = this->screen<LoadingStageElement>("loadtest/screen");
        ASSERT_NE(screen, nullptr);
        const int frames = load(screen);
        std::vector<std::string> expected;
        for (const char* f : row.files) expected.push_back(layout(f));
        EXPECT_EQ(files(screen), expected);
        // Five frames of collection, one per file, one that ends the
        // preloading and one for the event.
        EXPECT_EQ(frames, static_cast<int>(expected.size()) + 7);
        for (const std::string& f : expected) EXPECT_TRUE(FileCache::isFileCache(f)) << f;
        screen->RemoveSelf();
        director()->stepFrame();
        stages_model.setCurrStageModel(nullptr);
        if (m_stage) m_stage->release();
        m_stage = nullptr;
    }
}

TEST_F(LoadingStageTest, SecondLoadingStartsAfresh)
{
    currentStage(1, "loadtest/stage");
    auto* screen = this->screen<LoadingStageElement>("loadtest/screen");
    ASSERT_NE(screen, nullptr);
    const int first = load(screen);
    const std::vector<std::string> once = files(screen);
    EXPECT_EQ(load(screen), first);
    EXPECT_EQ(files(screen), once);
}

TEST_F(LoadingStageTest, CollectorEdges)
{
    GameData* gd = GameData::getInstance();
    LoadingStageElement::Records collected;
    // A loop of references and an unknown record add nothing and end.
    LoadingStageElement::loadingElementData(gd->getElementDataByCName("loadtest/loop_a"), collected);
    LoadingStageElement::loadingElementData(nullptr, collected);
    EXPECT_TRUE(collected.empty());
    // A walked record is not walked again within one loading.
    ElementData* stage = gd->getElementDataByCName("loadtest/stage");
    LoadingStageElement::loadingElementData(stage, collected);
    const size_t n = collected.size();
    LoadingStageElement::loadingElementData(stage, collected);
    EXPECT_EQ(collected.size(), n);
    LoadingStageElement::clearProcessed();
    for (ElementData* d : collected) d->release();
}

TEST_F(LoadingStageTest, RandomTipAndThePackScreen)
{
    const DataTable<TipsData>& tips = GameData::getInstance()->getTipsTable();
    ASSERT_GT(tips.count(), 1u);
    for (long seed : {1L, 2L, 3L}) {
        srand48(seed);
        const long expected = lrand48() % static_cast<long>(tips.count());
        srand48(seed);
        auto* screen = this->screen<LoadingStageElement>("loadtest/screen");
        ASSERT_NE(screen, nullptr);
        auto* label = dynamic_cast<engine::ui::Text*>(screen->findWidgetByName("label_tips"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getStringValue(), tips.at(expected)->name) << seed;
        screen->RemoveSelf();
    }
    // The pack's loading screen starts by itself and leaves when done.
    ASSERT_NE(this->screen<LoadingStageElement>("uic2/loading"), nullptr);
    for (int i = 0; i < 30 && inWorld("uic2/loading"); ++i) director()->stepFrame();
    EXPECT_FALSE(inWorld("uic2/loading"));
}

} // namespace
