// Every plane the pack's plane table lists flies in a battle from the element
// data its break rows name (under the table's name for it), and the lottery's draw effect has the two
// animations the draw plays.

#include <set>
#include <string>

#include "Base/App/FileCache.h"
#include "Base/Data/Tables/GameData.h"
#include "Base/Element/ElementFactory.h"
#include "System/Battle/PlayerPlane.h"
#include "System/GameSetup.h"
#include "engine/armature/Armature.h"
#include "engine/base/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/TextureCache.h"
#include "pack/ShippedPack.h"
#include "support/ContentPack.h"
#include "support/WorldBattleFixture.h"

namespace {

// Runs the shipped pack's elements in a battle world instead of only reading their records. Set-up
// builds the world before loading the pack; tear-down releases the pack's caches first, takes the
// world down next and calls restore last. One test walks the plane table, builds each plane from
// its first break row and looks for bullets under the world, while the other plays the draw
// effect's animations by index and checks them against frame counts.
class PackPlanesTest : public WorldBattleTest {
protected:
    void SetUp() override
    {
        WorldBattleTest::SetUp();
        pack.load();
    }
    void TearDown() override
    {
        ShippedPack::releaseCaches();
        WorldBattleTest::TearDown();
        pack.restore();
    }

    // Bullets anywhere under the node.
    static int bulletsUnder(engine::Node* node)
    {
        // The node itself is not counted, only what lies below it. A bullet's own children are
        // searched too, and a name counts only when "bullets/" stands at its very start.
        int n = 0;
        for (engine::Node* child : node->getChildren()) {
            if (auto* e = dynamic_cast<BaseElement*>(child); e && e->getCName().rfind("bullets/", 0) == 0) ++n;
            n += bulletsUnder(child);
        }
        return n;
    }

private:
    ShippedPack pack;
};

TEST_F(PackPlanesTest, EveryListedPlaneFliesAndShoots)
{
    GameData* gd = GameData::getInstance();
    std::set<std::string> flown;
    for (const PlaneData& plane : gd->getPlaneTable()) {
        SCOPED_TRACE(plane.name);
        // Each break level of the plane names element data in the pack.
        std::string cname;
        for (const BreakData& row : gd->getBreakTable()) {
            // The underscore keeps names with a common start apart: "plane1_" does not match a row
            // "plane10_1", which "plane1" alone would.
            if (row.name.rfind(plane.name + "_", 0) != 0) continue;
            EXPECT_NE(nullptr, ElementFactory::getElementDataByCName(row.plane_c_name)) << row.name;
            // Every matching row has its element data checked, but only the first one's element is
            // flown.
            if (cname.empty()) cname = row.plane_c_name;
        }
        ASSERT_FALSE(cname.empty()) << "no break row";
        EXPECT_EQ(plane.plane_name, ElementFactory::getElementDataByCName(cname)->display_name);
        auto* made = dynamic_cast<PlayerPlane*>(ElementFactory::createByCName(cname, world));
        ASSERT_NE(made, nullptr) << cname;
        made->setPlaneName(plane.name);
        made->setPosition(240, 200);
        world->addChild(made);
        frames(60);
        EXPECT_GT(bulletsUnder(world), 0) << cname;
        EXPECT_GT(made->getHp(), 0);
        made->RemoveSelf();
        frames(2);
        flown.insert(plane.name);
    }
    // The set holds each name once, so a name listed twice in the table makes the sizes differ and
    // fails here.
    EXPECT_EQ(static_cast<size_t>(gd->getPlaneTable().count()), flown.size());
}

TEST_F(PackPlanesTest, TheDrawEffectHasItsTwoAnimations)
{
    const ElementData* buy = ElementFactory::getElementDataByCName("scenes2/lotteryDrawBuy");
    ASSERT_NE(buy, nullptr);
    const ElementData* effectData = nullptr;
    for (const ElementData* child : buy->elements)
        if (child->i_name == "drawEffect") effectData = child;
    ASSERT_NE(effectData, nullptr);
    BaseElement* effect = ElementFactory::create(effectData, world);
    ASSERT_NE(effect, nullptr);
    world->addChild(effect);
    ASSERT_NE(effect->getArmature(), nullptr);
    const std::string charge = effect->amIdToMovement(0);
    const std::string burst = effect->amIdToMovement(1);
    ASSERT_FALSE(charge.empty());
    ASSERT_FALSE(burst.empty());
    // The draw plays 0, and 1 once 6.25 s have passed: 0 lasts that long.
    effect->playAm(0, 0);
    frames(1);
    EXPECT_EQ(charge, effect->getArmature()->getAnimation()->getCurrentMovementID());
    // With the frame above this makes 371 frames, about 6.18 s at 60 frames a second, just short
    // of the 6.25 s at which the draw changes to the burst.
    frames(370);
    EXPECT_FALSE(effect->isAmPlayingDone(charge));
    effect->playAm(1, 0);
    frames(10);
    EXPECT_EQ(burst, effect->getArmature()->getAnimation()->getCurrentMovementID());
}

} // namespace
