// The animation and look commands on elements with a visual: movement names
// from ids, the playing-in-turn of "playAmSync", the immediate play, the
// skeleton's mix and skin, the flash, the clip.
#include "support/ElementFixture.h"
#include "support/ScratchAssets.h"
#include "Base/App/FileCache.h"
#include "Base/Element/Actions/AnimationActions.h"
#include "support/VisualElement.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/renderer/ShaderCache.h"

namespace {

class CommandAnimationTest : public ElementTest {
protected:
    void SetUp() override
    {
        if (!engine::ShaderCache::getInstance()->getProgram("blink_white"))
            engine::ShaderCache::getInstance()->addProgram(FileCache::createShader("", ""), "blink_white");
        ElementTest::SetUp();
        // ids: 0 normal, 1 hit, 2 dead, 3 roll, 4 spin, 5 land
        addProbeArmature("ship", {{"normal", 10, true},
                                  {"hit", 4, false},
                                  {"dead", 6, false},
                                  {"roll", 5, false},
                                  {"spin", 5, false},
                                  {"land", 3, false}});
    }
    VisualElement* ship()
    {
        auto* e = make<VisualElement>();
        e->giveArmature(engine::Armature::create("ship"));
        return e;
    }
    static engine::Action* build(BaseElement* e, const std::string& text)
    {
        Exp call;
        EXPECT_TRUE(call.parse(text)) << text;
        return e->createActionFromExp(call);
    }
    static std::vector<std::string> queue(const BaseElement* e)
    {
        std::vector<std::string> names;
        for (const BaseElement::AmInfo& am : e->getAmQueue()) names.push_back(am.name);
        return names;
    }
};

// Ids become the movement names of the element's visual, unreadable ids 0.
TEST_F(CommandAnimationTest, AnimationIdsNameTheVisualsMovements)
{
    VisualElement* e = ship();
    auto* play = dynamic_cast<CCAnimationPlay*>(build(e, "playAmIds(3, x, 5)"));
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->getNames(), (std::vector<std::string>{"roll", "normal", "land"}));
    e->runAction(play);
    frames(1);
    EXPECT_EQ(queue(e), (std::vector<std::string>{"roll", "normal", "land"}));

    // "playAmIdNow" drops the queue and plays at once.
    e->runAction(build(e, "playAmIdNow(2)"));
    frames(1);
    EXPECT_EQ(queue(e), std::vector<std::string>{"dead"});
    EXPECT_EQ(e->getArmature()->getAnimation()->getCurrentMovementID(), "dead");
}

// "playAmSync": the first movement starts on the first step; the next starts
// on the first step at which the one before is seen finished; the action is
// done on the first step at which the last is seen finished.
TEST_F(CommandAnimationTest, PlayAmSyncPlaysInTurn)
{
    VisualElement* e = ship();
    engine::Action* sync = build(e, "playAmSync(hit, dead)");
    ASSERT_NE(dynamic_cast<CCAnimationPlaySync*>(sync), nullptr);
    e->runAction(sync);
    frames(1);
    EXPECT_EQ(queue(e), std::vector<std::string>{"hit"});

    int hitGone = 0, deadGone = 0;
    std::vector<std::vector<std::string>> seen;
    for (int f = 2; f < 40 && e->getNumberOfRunningActions() > 0; ++f) {
        frames(1);
        seen.push_back(queue(e));
        if (!hitGone && e->isAmPlayingDone("hit")) hitGone = f;
        if (hitGone && f == hitGone + 1) {
            EXPECT_EQ(queue(e), std::vector<std::string>{"dead"}) << "frame " << f;
        }
        if (hitGone && f > hitGone + 1 && !deadGone && e->isAmPlayingDone("dead")) deadGone = f;
        if (deadGone && f == deadGone) {
            EXPECT_GT(e->getNumberOfRunningActions(), 0u) << "frame " << f;
        }
        if (deadGone && f == deadGone + 1) {
            EXPECT_EQ(e->getNumberOfRunningActions(), 0u) << "frame " << f;
        }
    }
    EXPECT_GT(hitGone, 0);
    EXPECT_GT(deadGone, hitGone);
    EXPECT_EQ(e->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(e->completions, (std::vector<std::pair<std::string, int>>{{"hit", 0}, {"dead", 0}}));

    // An empty list ends on its first step; a node that is no element at once.
    e->runAction(build(e, "playAmSync()"));
    frames(1);
    EXPECT_EQ(e->getNumberOfRunningActions(), 0u);
    engine::Node* plain = engine::Node::create();
    world->addChild(plain);
    plain->runAction(CCAnimationPlaySync::create({"hit"}));
    frames(1);
    EXPECT_EQ(plain->getNumberOfRunningActions(), 0u);
}

// The skeleton's mix time between two ids and its skin; both need a
// skeletal animation on the element.
TEST_F(CommandAnimationTest, SkeletonMixAndSkin)
{
    testsupport::ScratchAssets assets;
    assets.write("hero.json", R"({"skeleton": {"width": 10, "height": 10}, "skins": ["default", "gold"],
        "animations": [{"name": "walk", "duration": 0.1}, {"name": "jump", "duration": 0.05}]})");
    assets.write("hero.atlas", "atlas");
    auto* e = make<VisualElement>();
    auto* skeleton = engine::SkeletonAnimation::createWithFile("hero.json", "hero.atlas");
    ASSERT_NE(skeleton, nullptr);
    e->giveSkeleton(skeleton);
    e->runAction(build(e, "setAmMix(0, 1, 0.25)"));
    e->runAction(build(e, "setAmSkin(gold)"));
    frames(1);
    EXPECT_FLOAT_EQ(skeleton->getMix("walk", "jump"), 0.25f);
    EXPECT_EQ(skeleton->getSkin(), "gold");
    EXPECT_EQ(build(e, "setAmMix(0, 1)"), nullptr); // needs three
}

// Looks: the white flash, the bright shader, the clip.
TEST_F(CommandAnimationTest, LookCommandsReachTheVisual)
{
    VisualElement* e = ship();
    e->runAction(build(e, "blinkWhite()"));
    frames(1);
    EXPECT_TRUE(e->isBlinkingWhite());
    frames(10);
    e->runAction(build(e, "setBright(1)"));
    frames(1);
    EXPECT_EQ(engine::getNodeShaderKey(e->getArmature()), "blink_white");
    e->runAction(build(e, "setBright(-1)"));
    frames(1);
    EXPECT_NE(engine::getNodeShaderKey(e->getArmature()), "blink_white");
    e->runAction(build(e, "clipTo(0, 40)"));
    frames(1);
    EXPECT_FLOAT_EQ(e->getClipPercent(), 40.0f);
}

} // namespace
