// The pack's battle content in a real world with the pack's static tables:
// every enemy is hit where it is drawn, batched or not; every bullet hurts;
// the boss takes and deals damage; spent bullets, flames and wingmen's shots
// leave; stones come to the plane; every skill names its watcher.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Base/Element/ElementFactory.h"
#include "Base/Data/WatcherData.h"
#include "System/Battle/ContactPass.h"
#include "System/Battle/PlayerPlane.h"
#include "System/Model/PlaneModel.h"
#include "battle/PackFixture.h"

namespace {

class BattlePackTest : public PackFixture {
protected:
    static void SetUpTestSuite()
    {
        PackFixture::SetUpTestSuite();
        // The restrain, weapon and skill tables; the restrain table reaches the damage rule.
        GameData::setRestrainMapSink(&BaseElement::setPropMaskAttackRateMap);
        testsupport::reloadStaticData();
    }
    static std::vector<std::string> names(const std::string& group)
    {
        std::vector<std::string> found;
        if (std::vector<ElementData*>* records = GameData::getInstance()->getElements(group))
            for (const ElementData* d : *records) found.push_back(d->c_name);
        return found;
    }
    bool touches(BaseElement* a, BaseElement* b) const
    {
        CollisionTestRet ret;
        world->elementsCollisionTest(a, b, ret);
        return ret.first != nullptr;
    }
    // The element's collision shapes relative to its position: the rectangle's
    // corners, then every polygon vertex (or the circle's centre and radius).
    static std::vector<float> shapes(BaseElement* e)
    {
        const engine::Vec2 at = e->getPositionInWorld();
        const engine::Rect r = e->getCollisionRect();
        std::vector<float> v{r.getMinX() - at.x, r.getMinY() - at.y, r.getMaxX() - at.x, r.getMaxY() - at.y};
        if (e->getCollisionShapeType() == 1) {
            const CircleT& c = e->getCollisionCircle();
            v.insert(v.end(), {c.center.x - at.x, c.center.y - at.y, c.r});
        } else {
            for (const PolygonT* p : *e->getCollisionPolygons())
                for (int i = 0; i < p->vertexCount; ++i)
                    v.insert(v.end(), {p->vertices[i].x - at.x, p->vertices[i].y - at.y});
        }
        return v;
    }
    size_t count(const std::string& cname, engine::Node* parent = nullptr) const
    {
        size_t n = 0;
        for (engine::Node* c : (parent ? parent : world)->getChildren())
            if (auto* e = dynamic_cast<BaseElement*>(c))
                if (e->getCName() == cname) ++n;
        return n;
    }
};

TEST_F(BattlePackTest, EveryEnemyIsHitWhereItIsDrawnBatchedOrNot)
{
    int batchedOnes = 0;
    for (const std::string& name : names("enemies")) {
        SCOPED_TRACE(name);
        world->setArmatureBatching(false);
        BaseElement* plain = spawn(name, {120, 500});
        world->setArmatureBatching(true);
        BaseElement* batched = spawn(name, {360, 400});
        ASSERT_NE(plain, nullptr);
        ASSERT_NE(batched, nullptr);
        frames(3); // past the first update, which an element skips
        if (batched->isAmBatched()) ++batchedOnes;
        const std::vector<float> a = shapes(plain), b = shapes(batched);
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 0.01f) << "value " << i;
        // A player's shot where the plane is drawn touches it (both held still).
        for (BaseElement* target : {plain, batched}) {
            BaseElement* shot = spawn("bullets/player_vulcan", target->getPosition());
            ASSERT_NE(shot, nullptr);
            for (BaseElement* e : {shot, target}) {
                e->stopAllActions();
                e->setVelocity(0.0f);
            }
            shot->setPosition(target->getPosition());
            frames(3);
            EXPECT_TRUE(touches(shot, target)) << "at " << target->getPositionX();
            shot->removeFromParent();
        }
        plain->removeFromParent();
        batched->removeFromParent();
    }
    EXPECT_GT(batchedOnes, 0); // the fighters and bombers
}

TEST_F(BattlePackTest, EveryBulletHurtsAndWhatThePlanesFireIsAWeapon)
{
    const std::vector<std::string> bullets = names("bullets");
    ASSERT_FALSE(bullets.empty());
    for (const std::string& name : bullets) {
        SCOPED_TRACE(name);
        BaseElement* shot = spawn(name, {240, 400});
        ASSERT_NE(shot, nullptr);
        EXPECT_GT(shot->getAttack(), 0.0f);
        shot->removeFromParent();
    }
    // What the planes fire gets its weapon's rate.
    for (const char* name : {"bullets/player_vulcan", "bullets/player_laser", "bullets/player_flame"})
        EXPECT_GT(PlaneModel::weaponAttack(100.0f, name), 0.0f) << name;
}

TEST_F(BattlePackTest, TheBossTakesAndDealsDamage)
{
    auto* boss = spawn<BaseElement>("enemies/boss_titan", {240, 600});
    auto* player = spawn<PlayerPlane>("planes/plane1", {240, 100});
    BaseElement* shot = spawn("bullets/player_vulcan", {240, 600});
    ASSERT_NE(boss, nullptr);
    ASSERT_NE(player, nullptr);
    ASSERT_NE(shot, nullptr);
    frames(1);
    shot->setAttackRate(PlaneModel::weaponAttack(player->getAttack(), shot->getCName()));
    const float bossHp = boss->getHp(), playerHp = player->getHp();
    boss->onContactWith(shot, nullptr, nullptr);
    EXPECT_LT(boss->getHp(), bossHp);
    player->onContactWith(boss, nullptr, nullptr);
    EXPECT_LT(player->getHp(), playerHp);
}

TEST_F(BattlePackTest, SpentShotsFlamesAndTheWingmansShotsLeave)
{
    // A shot that dies on a hit leaves the world (after its spark).
    BaseElement* shot = spawn("bullets/player_vulcan", {240, 400});
    ASSERT_NE(shot, nullptr);
    frames(1);
    shot->die();
    frames(3);
    EXPECT_EQ(count("bullets/player_vulcan"), 0u);

    // A flame burns a moment in its plane: one at a time, never piling up.
    auto* plane = spawn<PlayerPlane>("planes/plane2", {240, 100});
    ASSERT_NE(plane, nullptr);
    size_t most = 0;
    for (int i = 0; i < 100; ++i) {
        frames(1);
        most = std::max(most, count("bullets/player_flame", plane));
    }
    EXPECT_EQ(most, 1u);

    // The wingman's shots go into the world and fly off; nothing grows inside it.
    BaseElement* wing = plane->createElement("planes/wing_hawk_up", "this");
    ASSERT_NE(wing, nullptr);
    frames(60);
    EXPECT_GT(count("bullets/player_vulcan"), 0u);
    EXPECT_EQ(wing->getChildrenCount(), 0u + (wing->getArmature() && !wing->isAmBatched() ? 1u : 0u));
    frames(600);
    EXPECT_LT(count("bullets/player_vulcan"), 10u);
}

TEST_F(BattlePackTest, AShotDownPlanesStonesComeToThePlayer)
{
    auto* player = spawn<PlayerPlane>("planes/plane1", {240, 120});
    auto* enemy = spawn<BaseElement>("enemies/enemy_bomber", {300, 640});
    ASSERT_NE(player, nullptr);
    ASSERT_NE(enemy, nullptr);
    player->stopShoot();
    frames(2);
    enemy->die();
    // The finger keeps the plane moving a little.
    for (int i = 0; i < 600; ++i) {
        player->setPositionX(240.0f + static_cast<float>(i % 9));
        frames(1);
    }
    EXPECT_GT(world->getBlueStones(), 0);
    EXPECT_EQ(count("loot/stone_blue"), 0u) << "every stone was collected";
}

TEST_F(BattlePackTest, EverySkillNamesItsWatcher)
{
    int skills = 0;
    for (const SkillData& row : GameData::getInstance()->getSkillTable()) {
        if (row.skill_c_name.empty()) continue;
        ++skills;
        EXPECT_NE(ElementFactory::getWatcherDataByCName(row.skill_c_name), nullptr) << row.name;
    }
    EXPECT_GT(skills, 0);
}

} // namespace
