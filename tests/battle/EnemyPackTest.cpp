// The pack's enemy planes and bosses in a real world: a plane hit and
// killed shows its bar, scatters its stones and leaves; the two-form boss
// changes form with its bars and leaves its last form's stones.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "System/Battle/BossPlane.h"
#include "battle/PackFixture.h"

namespace {

class EnemyPackTest : public PackFixture {
protected:
    size_t count(const std::string& cname) const
    {
        size_t n = 0;
        for (engine::Node* c : world->getChildren())
            if (auto* e = dynamic_cast<BaseElement*>(c))
                if (e->getCName() == cname && !e->isDead()) ++n;
        return n;
    }
};

TEST_F(EnemyPackTest, APlaneOfThePackShowsItsBarDropsItsStonesAndLeaves)
{
    auto* plane = spawn<EnemyPlane>("enemies/enemy_bomber", {100, 600}); // 520 HP: v = 104, 5 blue
    BaseElement* shot = spawn("bullets/player_vulcan", {100, 0});
    ASSERT_NE(plane, nullptr);
    ASSERT_NE(shot, nullptr);
    frames(1);
    shot->setAttack(10.0f);
    plane->onContactWith(shot, nullptr, nullptr);
    ASSERT_NE(plane->getHpBar(), nullptr);
    EXPECT_EQ(plane->getHpBar()->getCName(), "stageUI/enemyhp");
    plane->die();
    frames(3);
    EXPECT_EQ(count("loot/stone_blue"), 5u);
    frames(30);
    EXPECT_EQ(count("enemies/enemy_bomber"), 0u);
}

TEST_F(EnemyPackTest, TheTwoFormBossChangesFormAndLeavesItsLastFormsStones)
{
    auto* boss = spawn<BossPlane>("enemies/boss_twin", {240, 600});
    ASSERT_NE(boss, nullptr);
    frames(1);
    EXPECT_EQ(boss->getForms(), (std::vector<std::string>{"enemies/boss_twin", "enemies/boss_twin_rage"}));
    ASSERT_NE(boss->getBossHpBar(), nullptr);
    EXPECT_EQ(boss->getBossHpBar()->getCName(), "stageUI/bosshp0");
    boss->die();
    frames(2);
    EXPECT_EQ(boss->getCName(), "enemies/boss_twin_rage");
    ASSERT_NE(boss->getBossHpBar(), nullptr);
    EXPECT_EQ(boss->getBossHpBar()->getCName(), "stageUI/bosshp1");
    EXPECT_EQ(count("loot/stone_blue_dummy"), 0u);
    boss->die();
    frames(20);
    EXPECT_GT(count("loot/stone_blue_dummy"), 100u);
    EXPECT_EQ(count("stageUI/bosshp1"), 0u);
    frames(30);
    EXPECT_EQ(count("enemies/boss_twin_rage"), 0u);
}

} // namespace
