// The bundled content pack's player plane: built by the factory as a
// PlayerPlane, it shoots once its start-up scripts start it, collects the
// pack's loot, and in an endless run leaves its dead skill behind; every
// record the plane opens by name is in the pack.
#include <algorithm>

#include "Base/App/FileCache.h"
#include "Base/Element/ElementFactory.h"
#include "System/GameSetup.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/TextureCache.h"
#include "player/PlayerPlaneFixture.h"

namespace {

// Unlike the other plane tests, this one derives from WorldBattleTest directly, so no scratch
// records stand in and each lookup is answered from the repository's assets folder.
class PlayerPackTest : public WorldBattleTest {
protected:
    void SetUp() override
    {
        WorldBattleTest::SetUp();
        m_fu->setSearchPaths({});
        // The old root is read before it is replaced, because TearDown needs it to put the shared
        // FileUtils back for other tests.
        m_savedRoot = m_fu->getAssetRoot();
        m_fu->setAssetRoot(std::string(VIRETH_SOURCE_DIR) + "/assets/");
        GameSetup::registerElementClasses();
        GameData* gd = GameData::getInstance();
        // The reset comes before the two loads, so what an earlier test loaded cannot answer for a
        // record the pack lacks.
        gd->reset();
        gd->loadElementGroup("newData/data_elementgroup.json");
        gd->loadWatcherGroup("newData/data_watchergroup.json");
        stages_model.setCurrStageMode(StagesModel::STAGE_MODE_NORMAL);
        stages_model.endlessStage.reset();
    }
    void TearDown() override
    {
        stages_model.setCurrStageMode(StagesModel::STAGE_MODE_NORMAL);
        stages_model.endlessStage.reset();
        engine::Director::destroyInstance();
        // The caches are emptied before the base TearDown, because that fixture counts live
        // objects and cached ones would still be alive.
        FileCache::clear(); // the caches hold their own references
        engine::TextureCache::getInstance()->removeAllTextures();
        WorldBattleTest::TearDown();
        GameData::getInstance()->reset();
        m_fu->setAssetRoot(m_savedRoot);
    }

    PlayerPlane* packPlane()
    {
        BaseElement* made = ElementFactory::createByCName("planes/plane3", world);
        // The cast yields null both for a failed creation and for an element of another class, so
        // callers assert on the result before using it.
        auto* plane = dynamic_cast<PlayerPlane*>(made);
        if (!plane) return nullptr;
        // The name decides which skill a dead plane drops: plane3 leaves loot/plane3_dead_skill,
        // as plane1 leaves loot/plane1_dead_skill in the skill tests.
        plane->setPlaneName("plane3");
        plane->setPosition(240, 200);
        world->addChild(plane);
        return plane;
    }

    // Elements of that data name anywhere under the node.
    static int countUnder(engine::Node* node, const std::string& cname)
    {
        int n = 0;
        for (engine::Node* child : node->getChildren()) {
            if (auto* e = dynamic_cast<BaseElement*>(child); e && e->getCName() == cname) ++n;
            // The recursion also goes below a child that matched, so nested elements of the same
            // name are counted too; the starting node itself is not.
            n += countUnder(child, cname);
        }
        return n;
    }

private:
    engine::FileUtils* m_fu = engine::FileUtils::getInstance();
    std::string m_savedRoot;
};

TEST_F(PlayerPackTest, EveryRecordThePlaneOpensIsInThePack)
{
    // There is no plane3 skill effect in this list because that skill sprints and uses
    // effects/dead_skill_sprint.
    const char* names[] = {"effects/sprint",
                           "effects/dead_skill_sprint",
                           "effects/player_hurt_normal",
                           "effects/player_hurt_restrain",
                           "effects/player_hurt_restrained",
                           "effects/player_hurt_a",
                           "effects/player_hurt_b",
                           "effects/player_hurt_c",
                           "effects/player_hurt_n",
                           "effects/hp_bottle",
                           "effects/rage_recover",
                           "effects/wild",
                           "effects/plane1_dead_skill_effect",
                           "effects/plane2_dead_skill_effect",
                           "effects/plane4_dead_skill_effect",
                           "effects/plane5_dead_skill_effect",
                           "effects/plane6_dead_skill_effect",
                           "bomb/bomb_0",
                           "loot/rage",
                           "loot/plane3_dead_skill"};
    // EXPECT lets the loop go on after a miss, so one run names every absent record.
    for (const char* name : names) EXPECT_NE(ElementFactory::getElementDataByCName(name), nullptr) << name;
}

TEST_F(PlayerPackTest, ThePackPlaneShootsWithItsWingmanAndCollectsRage)
{
    PlayerPlane* plane = packPlane();
    ASSERT_NE(plane, nullptr);
    ASSERT_NE(plane->findElementByIName("wing_up"), nullptr);
    // Sixty frames are one second, time for the start-up scripts to run and for bullets to appear.
    frames(60);
    EXPECT_TRUE(plane->isShooting());
    EXPECT_GT(countUnder(world, "bullets/player_vulcan"), 0);
    BaseElement* rage = plane->createElement("loot/rage", "world");
    ASSERT_NE(rage, nullptr);
    plane->onContactWith(rage, nullptr, nullptr);
    // Collected rage is held as pending on the plane, so it can be read right after the contact
    // without running a frame.
    EXPECT_FLOAT_EQ(plane->getPendingRage(), ConfigData::rage_recover_value);
    frames(2);
}

TEST_F(PlayerPackTest, InAnEndlessRunTheDeadPlaneLeavesItsSkillBehind)
{
    // The mode matters here: in the normal mode a dead plane drops nothing.
    stages_model.setCurrStageMode(StagesModel::STAGE_MODE_ENDLESS);
    PlayerPlane* plane = packPlane();
    ASSERT_NE(plane, nullptr);
    std::vector<std::string> added; // the pack's drop leaves by itself once its waves have passed
    // Names are copied as elements arrive, so a drop that has already left the world is still
    // counted below.
    world->setChildElementAddedListener([&added](BaseElement* e) { added.push_back(e->getCName()); },
                                        reinterpret_cast<intptr_t>(this));
    frames(2);
    plane->setHp(0.0f);
    frames(20);
    EXPECT_TRUE(plane->isDead());
    EXPECT_EQ(std::count(added.begin(), added.end(), "loot/plane3_dead_skill"), 1);
    frames(40);
}

} // namespace
