// Armature batching: armatures of one name and z-order share one armature
// batch node; another name or z-order gets its own; bosses, unbatchable
// elements and a world without batching keep their armatures.
#include "support/VisualElement.h"
#include "Base/Element/ElementBatchNodes.h"
#include "support/WorldBattleFixture.h"

namespace {

// An element showing the armature it is given, batchable as the life cycle
// decides for an armature element.
class Shown : public VisualElement {
public:
    void show(engine::Armature* armature)
    {
        giveArmature(armature);
        m_batchable = true;
    }
};

class WorldBatchingTest : public WorldBattleTest {
protected:
    void SetUp() override
    {
        WorldBattleTest::SetUp();
        addProbeArmature("ship", {{"fly", 10, true}});
        addProbeArmature("rock", {{"spin", 10, true}});
    }
    void TearDown() override
    {
        WorldBattleTest::TearDown();
        engine::ArmatureDataManager::getInstance()->purge();
    }
    Shown* shown(const std::string& armature, int z, const std::string& json = "{}")
    {
        auto* e = new Shown();
        e->setWorld(world);
        e->init(data(json));
        engine::Armature* am = engine::Armature::create(armature);
        EXPECT_NE(am, nullptr) << armature;
        if (am) e->show(am);
        e->setPosition(engine::Vec2(40, 60));
        world->addChild(e, z);
        e->release();
        return e;
    }
};

TEST_F(WorldBatchingTest, ArmaturesOfOneNameAndZShareOneBatchNode)
{
    world->setArmatureBatching(true);
    Shown* a = shown("ship", 5);
    Shown* b = shown("ship", 5);
    Shown* rock = shown("rock", 5);
    Shown* high = shown("ship", 6);

    auto* node = dynamic_cast<CCElementAmBatchNode*>(a->getArmature()->getParent());
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getParent(), world);
    EXPECT_EQ(node->getLocalZOrder(), 5);
    EXPECT_EQ(node->getArmatureName(), "ship");
    EXPECT_EQ(b->getArmature()->getParent(), node);
    EXPECT_NE(rock->getArmature()->getParent(), node);
    EXPECT_NE(high->getArmature()->getParent(), node);
    EXPECT_EQ(world->getBatchAmNodes(5, b->getArmature()), node);

    EXPECT_TRUE(a->isAmBatched());
    EXPECT_EQ(a->getArmature()->getPosition(), engine::Vec2(40, 60));
    // From now on the element passes its node changes on.
    a->setPosition(engine::Vec2(70, 80));
    EXPECT_EQ(a->getArmature()->getPosition(), engine::Vec2(70, 80));
}

TEST_F(WorldBatchingTest, BossesAndAWorldWithoutBatchingKeepTheirArmatures)
{
    Shown* off = shown("ship", 5);
    world->setArmatureBatching(true);
    Shown* boss = shown("ship", 5, R"({"class_type": "BossPlane"})");
    EXPECT_EQ(off->getArmature()->getParent(), off);
    EXPECT_EQ(boss->getArmature()->getParent(), boss);
    EXPECT_FALSE(off->isAmBatched());
    EXPECT_FALSE(boss->isAmBatched());
}

TEST_F(WorldBatchingTest, ElementBatchNodesAreOnePerZOrder)
{
    CCBaseElementBatchNode* five = world->getBatchNodes(5);
    EXPECT_EQ(world->getBatchNodes(5), five);
    EXPECT_NE(world->getBatchNodes(6), five);
    EXPECT_EQ(five->getParent(), world);
}

} // namespace
