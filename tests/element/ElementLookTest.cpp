// Clipping, the drop shadow, the motion streak and the particle position type.
#include "support/ElementFixture.h"
#include "support/VisualElement.h"
#include "engine/2d/ClippingNode.h"
#include "engine/2d/DrawNode.h"
#include "engine/2d/MotionStreak.h"
#include "engine/2d/RenderTexture.h"
#include "engine/platform/DataDictionary.h"

namespace {

class LookTest : public ElementTest {
protected:
    // An element showing a 100 x 200 sprite whose lower left corner is at (10, 20).
    VisualElement* withSprite(const std::string& json = "{}")
    {
        auto* e = make<VisualElement>(json);
        auto* sprite = engine::Sprite::create();
        sprite->setTextureRect(engine::Rect(0, 0, 100, 200));
        sprite->setAnchorPoint(engine::Vec2(0, 0));
        sprite->setPosition(engine::Vec2(10, 20));
        e->giveSprite(sprite);
        return e;
    }
};

TEST_F(LookTest, ClipShowsTheTopPercentOfTheVisualAndHundredRestoresIt)
{
    auto* e = withSprite();
    engine::Sprite* sprite = e->getSprite();
    e->setClipPercent(30);
    ASSERT_NE(e->getClipNode(), nullptr);
    EXPECT_EQ(e->getClipNode()->getParent(), e);
    EXPECT_EQ(sprite->getParent(), e->getClipNode());
    auto* stencil = dynamic_cast<engine::DrawNode*>(e->getClipStencil());
    ASSERT_NE(stencil, nullptr);
    EXPECT_EQ(e->getClipNode()->getStencil(), stencil);
    ASSERT_EQ(stencil->getShapes().size(), 1u);
    // The lower 70 % of the 200-point height is cut away.
    std::vector<engine::Vec2> top30{{0, 140}, {100, 140}, {100, 200}, {0, 200}};
    EXPECT_EQ(stencil->getShapes()[0].vertices, top30);

    // A second percentage redraws the same stencil.
    e->setClipPercent(50);
    EXPECT_EQ(e->getClipStencil(), stencil);
    ASSERT_EQ(stencil->getShapes().size(), 1u);
    EXPECT_EQ(stencil->getShapes()[0].vertices[0], engine::Vec2(0, 100));

    e->setClipPercent(100);
    EXPECT_EQ(e->getClipNode(), nullptr);
    EXPECT_EQ(sprite->getParent(), e);
    EXPECT_EQ(e->getClipPercent(), 100.0f);
    EXPECT_TRUE(batchAmRequests.empty()); // no armature: nothing to batch

    // Without a visual the element's own size is clipped.
    auto* bare = make<VisualElement>();
    bare->setContentSize(engine::Size(40, 10));
    bare->setClipPercent(50);
    auto* bareStencil = static_cast<engine::DrawNode*>(bare->getClipStencil());
    EXPECT_EQ(bareStencil->getShapes()[0].vertices[1], engine::Vec2(40, 5));
}

TEST_F(LookTest, UnclippingAnArmatureOffersItForBatchingUnlessItShowsParticles)
{
    auto armature = std::make_shared<engine::ArmatureData>();
    armature->name = "box";
    engine::ArmatureDataManager::getInstance()->addArmatureData("box", armature);
    for (bool particles : {false, true}) {
        batchAmRequests.clear();
        auto* e = make<VisualElement>();
        e->giveArmature(engine::Armature::create("box"));
        e->setAmHasParticle(particles);
        e->setClipPercent(100); // nothing clipped yet: no change
        EXPECT_TRUE(batchAmRequests.empty());
        e->setClipPercent(60);
        EXPECT_EQ(e->getArmature()->getParent(), e->getClipNode());
        e->setClipPercent(100);
        EXPECT_EQ(e->getArmature()->getParent(), e);
        EXPECT_EQ(batchAmRequests.size(), particles ? 0u : 1u) << particles;
    }
    engine::ArmatureDataManager::getInstance()->removeArmatureData("box");
}

TEST_F(LookTest, ShadowIsASmallDarkSilhouetteBehindAndBelowRight)
{
    auto* e = withSprite();
    e->setOpacity(200);
    e->setShadowEnable(true);
    frames(2); // the update runs from the frame after initialisation
    engine::RenderTexture* shadow = e->getShadow();
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->getParent(), e);
    EXPECT_EQ(shadow->getLocalZOrder(), -1);
    EXPECT_EQ(shadow->getPosition(), engine::Vec2(10 + 56, 20 - 56));
    EXPECT_EQ(shadow->getContentSize(), engine::Size(30, 60)); // 0.3 of the sprite
    EXPECT_EQ(shadow->getSprite()->getOpacity(), 200);
    // Drawn: the source, then the silhouette colour over its alpha (a
    // temporary node, gone by now: only counted).
    ASSERT_EQ(shadow->getLastDrawn().size(), 2u);
    EXPECT_EQ(shadow->getLastDrawn()[0], e->getSprite());
    // The source is back as it was.
    EXPECT_EQ(e->getSprite()->getPosition(), engine::Vec2(10, 20));
    EXPECT_EQ(e->getSprite()->getScale(), 1.0f);

    // Every frame a new texture replaces the old one.
    frames(1);
    EXPECT_EQ(e->getChildrenCount(), 2); // the sprite and one shadow
    e->setShadowEnable(false);
    EXPECT_EQ(e->getShadow(), nullptr);
    EXPECT_EQ(e->getChildrenCount(), 1);

    // A visual of no size casts no shadow, and keeps its scale.
    auto* empty = make<VisualElement>();
    empty->giveSprite(engine::Sprite::create());
    empty->setShadowEnable(true);
    frames(2);
    EXPECT_EQ(empty->getShadow(), nullptr);
    EXPECT_EQ(empty->getSprite()->getScale(), 1.0f);
}

TEST_F(LookTest, MotionStreakTrailsTheElementInTheWorld)
{
    auto* e = withSprite(R"({"x": 100, "y": 300, "z_order": 4, "direction": 90,
        "motion_streak": {"enable": true, "fade": 0.5, "width": 0, "offset": 10,
                          "color": {"r": 1, "g": 2, "b": 3}}})");
    e->createMotionStreak();
    engine::MotionStreak* streak = e->getMotionStreak();
    ASSERT_NE(streak, nullptr);
    EXPECT_EQ(streak->getParent(), world);
    EXPECT_EQ(streak->getLocalZOrder(), 3);
    EXPECT_EQ(streak->getFade(), 0.5f);
    EXPECT_EQ(streak->getMinSeg(), 1.0f);
    EXPECT_EQ(streak->getStroke(), 100.0f); // no width: the visual's
    EXPECT_EQ(streak->getColor(), engine::Color3B(1, 2, 3));
    EXPECT_NE(streak->getTexture(), nullptr);
    EXPECT_NEAR(streak->getPositionX(), 100.0f, 1e-4f);
    EXPECT_NEAR(streak->getPositionY(), 290.0f, 1e-4f);
    e->createMotionStreak(); // once only
    EXPECT_EQ(e->getMotionStreak(), streak);

    streak->retain();
    e->removeMotionStreak();
    EXPECT_EQ(e->getMotionStreak(), nullptr);
    EXPECT_EQ(streak->getParent(), nullptr);
    streak->release();

    // The element's removal takes its streak with it.
    e->createMotionStreak();
    streak = e->getMotionStreak();
    streak->retain();
    e->RemoveSelf();
    EXPECT_EQ(streak->getParent(), nullptr);
    streak->release();

    // Without a source or a named image nothing is made.
    auto* bare = make<VisualElement>(R"({"motion_streak": {"enable": true}})");
    bare->createMotionStreak();
    EXPECT_EQ(bare->getMotionStreak(), nullptr);
}

TEST_F(LookTest, ParticlePositionTypeReachesTheElementsParticles)
{
    auto* e = make<VisualElement>();
    e->setAmParticlePosType(2); // without particles: nothing
    auto* dict = engine::DataDictionary::create({{"maxParticles", engine::DataValue(10)}});
    auto* particles = engine::ParticleSystem::createWithDictionary(dict);
    ASSERT_NE(particles, nullptr);
    e->giveParticles(particles);
    e->setAmParticlePosType(2);
    EXPECT_EQ(particles->getPositionType(), engine::ParticleSystem::PositionType::Grouped);
}

} // namespace
