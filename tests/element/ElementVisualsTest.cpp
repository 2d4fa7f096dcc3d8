// The animation queue (armature, layout actions, skeleton), the move
// animations of planes, the flashes, colour and opacity.
#include "support/ElementFixture.h"
#include "support/ScratchAssets.h"
#include "Base/App/FileCache.h"
#include "support/VisualElement.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/renderer/ShaderCache.h"
#include "engine/renderer/ShaderHolder.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutAction.h"

namespace {

using Queue = std::vector<std::pair<std::string, int>>;

Queue queueOf(const BaseElement* e)
{
    Queue q;
    for (const BaseElement::AmInfo& am : e->getAmQueue()) q.emplace_back(am.name, am.loop);
    return q;
}

class VisualsTest : public ElementTest {
protected:
    void SetUp() override
    {
        // The flash shader lives in the process-wide cache, made before the
        // fixture counts live objects.
        if (!engine::ShaderCache::getInstance()->getProgram("blink_white"))
            engine::ShaderCache::getInstance()->addProgram(FileCache::createShader("", ""), "blink_white");
        ElementTest::SetUp();
        addProbeArmature("plane", {{"normal", 10, true},
                                   {"hit", 4, false},
                                   {"dead", 6, false},
                                   {"move_left", 10, true},
                                   {"move_right", 10, true},
                                   {"move_left_back", 3, false},
                                   {"move_right_back", 3, false}});
    }

    // A plane element with the armature "plane" playing its normal animation.
    VisualElement* plane(const std::string& json = "{}")
    {
        auto* e = make<VisualElement>(json);
        e->giveArmature(engine::Armature::create("plane"));
        e->initMoveAms();
        e->playAm(std::make_pair(e->getNormalMovement(), -1));
        return e;
    }
    static std::string current(const VisualElement* e)
    {
        return e->getArmature()->getAnimation()->getCurrentMovementID();
    }
};

TEST_F(VisualsTest, QueueMergesTheSameNameAndReplacesItsLoopValue)
{
    auto* e = plane();
    EXPECT_EQ(queueOf(e), (Queue{{"normal", -1}}));
    e->playAm("hit", -1);
    e->playAm("hit", -1);
    EXPECT_EQ(queueOf(e), (Queue{{"normal", -1}, {"hit", -1}}));
    e->playAm("hit", 0); // same name, new loop value: no new entry
    EXPECT_EQ(queueOf(e), (Queue{{"normal", -1}, {"hit", 0}}));
    EXPECT_FALSE(e->isAmPlayingDone("hit"));
    EXPECT_TRUE(e->isAmPlayingDone("dead"));
    e->playAm("dead", 0);
    e->clearPendingAm();
    EXPECT_EQ(queueOf(e), (Queue{{"normal", -1}}));
    e->clearAms();
    EXPECT_TRUE(e->getAmQueue().empty());

    // Index and list forms; indices out of range play nothing.
    e->playAm(std::vector<int>{1, 2, 7, -1});
    EXPECT_EQ(queueOf(e), (Queue{{"hit", -1}, {"dead", -1}}));
    EXPECT_EQ(e->amIdToMovement(6), "move_right_back");
    EXPECT_EQ(e->amIdToMovement(7), "");
    EXPECT_EQ(e->amIdToMovement(-1), "");
    e->clearAms();
    e->playAm(std::vector<std::string>{"dead", "", "hit"});
    EXPECT_EQ(queueOf(e), (Queue{{"dead", -1}, {"hit", -1}}));
    e->playAm(std::make_pair(std::string(), 0)); // the pair form takes the index without a name
    EXPECT_EQ(queueOf(e).back(), (std::pair<std::string, int>{"normal", -1}));

    // Without an armature, layout or skeleton nothing is queued.
    auto* bare = make<VisualElement>();
    bare->playAm("normal", -1);
    EXPECT_TRUE(bare->getAmQueue().empty());
}

TEST_F(VisualsTest, CompletionStartsTheNextEntry)
{
    auto* e = plane();
    frames(1);
    EXPECT_EQ(current(e), "normal");
    // A looping entry leaves the queue at the end of a pass when another waits.
    e->playAm("hit", 0);
    e->playAm("dead", 0);
    frames(10);
    EXPECT_EQ(current(e), "hit");
    EXPECT_EQ(queueOf(e), (Queue{{"hit", 0}, {"dead", 0}}));
    // A final completion starts the next one in the same update.
    frames(4);
    EXPECT_EQ(current(e), "dead");
    EXPECT_EQ(queueOf(e), (Queue{{"dead", 0}}));
    frames(6);
    EXPECT_TRUE(e->getAmQueue().empty());
    EXPECT_EQ(e->completions, (Queue{{"normal", 1}, {"hit", 0}, {"dead", 0}}));

    // A looping entry alone stays; each pass reports a loop end.
    e->completions.clear();
    e->playAm("normal", 1);
    frames(21);
    EXPECT_EQ(queueOf(e), (Queue{{"normal", 1}}));
    EXPECT_EQ(e->completions, (Queue{{"normal", 1}, {"normal", 1}}));
}

TEST_F(VisualsTest, AnAnimationTheArmatureDoesNotHaveIsSkipped)
{
    auto* e = plane();
    e->clearAms();
    e->playAm("nope", 0);
    EXPECT_TRUE(e->getAmQueue().empty());
    e->playAm("hit", 0);
    e->playAm("nope", 0);
    e->playAm("dead", 0);
    frames(1 + 4);
    EXPECT_EQ(current(e), "dead");
    EXPECT_EQ(queueOf(e), (Queue{{"dead", 0}}));
}

TEST_F(VisualsTest, MoveAnimationsFollowTheMovementAfterFiveFrames)
{
    const std::string actions = R"("am_actions": {"normal": {"name": "normal"}, "move_left": {"name": "move_left"},
        "move_left_back": {"name": "move_left_back"}, "move_right": {"name": "move_right"},
        "move_right_back": {"name": "move_right_back"}})";
    auto* e = plane("{\"v\": 6, \"direction\": 0, " + actions + "}");
    ASSERT_TRUE(e->hasMoveAm());
    frames(1); // the frame of initialisation: no update
    frames(5);
    EXPECT_EQ(e->getPositionX(), 30.0f);
    EXPECT_EQ(e->getMoveState(), 0);
    frames(1); // the sixth frame of movement
    EXPECT_EQ(e->getMoveState(), 2);
    EXPECT_EQ(queueOf(e), (Queue{{"normal", -1}, {"move_right", -1}}));
    EXPECT_EQ(e->getArmature()->getRotationY(), 0.0f);

    // Stopping: after the same delay the back animation, then normal again.
    e->setVelocity(0);
    frames(6);
    EXPECT_EQ(e->getMoveState(), 0);
    EXPECT_EQ(queueOf(e).back(), (std::pair<std::string, int>{"normal", -1}));
    EXPECT_EQ(queueOf(e)[queueOf(e).size() - 2].first, "move_right_back");

    // 5 points a frame counts as still.
    auto* slow = plane("{\"v\": 5, \"direction\": 0, " + actions + "}");
    frames(30);
    EXPECT_EQ(slow->getMoveState(), 0);
    EXPECT_EQ(queueOf(slow), (Queue{{"normal", -1}}));
}

TEST_F(VisualsTest, APlaneWithOnlyALeftAnimationMirrorsItToTheRight)
{
    auto* e =
        plane(R"({"v": 8, "direction": 0, "am_actions": {"move_left": {"idx": 3}, "move_left_back": {"idx": 5}}})");
    ASSERT_TRUE(e->hasMoveAm());
    EXPECT_EQ(e->getNormalMovement(), "normal"); // movement 0 without a normal entry
    e->setMoveDelay(0);
    frames(2);
    EXPECT_EQ(e->getMoveState(), 2);
    EXPECT_EQ(e->getArmature()->getRotationY(), 180.0f);
    EXPECT_EQ(queueOf(e).back().first, "move_left");
    // Back to normal: unmirrored when the normal animation starts again.
    e->setVelocity(0);
    frames(5 + 1);
    EXPECT_EQ(e->getMoveState(), 0);
    e->clearAms();
    e->playAm("normal", -1);
    EXPECT_EQ(e->getArmature()->getRotationY(), 0.0f);

    // Left and right equal to normal: no move animations.
    auto* same = plane(R"({"am_actions": {"normal": {"name": "hit"}, "move_left": {"name": "hit"}}})");
    EXPECT_FALSE(same->hasMoveAm());
}

TEST_F(VisualsTest, FlashesLastATenthOfASecondAndAreNotExtended)
{
    auto* e = plane();
    e->blinkRed();
    EXPECT_EQ(e->getColor(), engine::Color3B(255, 0, 0));
    frames(3);
    e->blinkRed(); // ignored: the flash keeps its end
    frames(2);
    EXPECT_TRUE(e->isBlinkingRed());
    frames(1); // 0.1 s after the first
    EXPECT_FALSE(e->isBlinkingRed());
    EXPECT_EQ(e->getColor(), engine::Color3B(255, 255, 255));

    // A locked colour stays through a red flash.
    e->setColor(engine::Color3B(0, 0, 255));
    e->setLockColor(true);
    e->blinkRed();
    EXPECT_EQ(e->getColor(), engine::Color3B(0, 0, 255));
    frames(6);
    EXPECT_EQ(e->getColor(), engine::Color3B(0, 0, 255));

    // White: the armature's shader for 0.1 s.
    e->blinkWhite();
    EXPECT_EQ(engine::getNodeShaderKey(e->getArmature()), "blink_white");
    frames(5);
    EXPECT_TRUE(e->isBlinkingWhite());
    frames(1);
    EXPECT_FALSE(e->isBlinkingWhite());
    EXPECT_EQ(engine::getNodeShaderKey(e->getArmature()), engine::ShaderCache::SHADER_POSITION_TEXTURE_COLOR);
    // Without an armature setBright changes nothing.
    auto* bare = make<VisualElement>();
    bare->setBright(true);
}

TEST_F(VisualsTest, ABatchedArmatureFollowsColourAndOpacity)
{
    auto* e = plane();
    engine::Armature* armature = e->getArmature();
    e->batchArmature(true);
    e->setColor(engine::Color3B(10, 20, 30));
    e->setOpacity(40);
    EXPECT_EQ(armature->getColor(), engine::Color3B(10, 20, 30));
    EXPECT_EQ(armature->getOpacity(), 40);
    e->batchArmature(false);

    // A layout takes the opacity, its background colour too.
    auto* ui = make<VisualElement>();
    auto* layout = engine::ui::Layout::create();
    ui->giveWidget(layout);
    ui->setOpacity(90);
    EXPECT_EQ(layout->getOpacity(), 90);
    EXPECT_EQ(layout->getBackGroundColorOpacity(), 90);
}

TEST_F(VisualsTest, LayoutActionsQueueAndHandOverFromALoopingOne)
{
    auto* manager = engine::ui::LayoutActionManager::getInstance();
    manager->setActions("ui/panel.ExportJson", {engine::ui::LayoutAction::create("open", 0.1f, false),
                                                engine::ui::LayoutAction::create("idle", 0.1f, false),
                                                engine::ui::LayoutAction::create("close", 0.1f, false)});
    auto* e = make<VisualElement>(R"({"am_file": "ui/panel.ExportJson"})");
    e->giveWidget(engine::ui::Layout::create());
    e->playAm("open", 0);
    e->playAm("idle", 1);
    ASSERT_NE(e->getUIAction(), nullptr);
    EXPECT_EQ(e->getUIAction()->getName(), "open");
    frames(6);
    EXPECT_EQ(e->getUIAction()->getName(), "idle");
    EXPECT_TRUE(e->getUIAction()->getLoop());
    frames(6); // a pass of the looping one with nothing waiting: it goes on
    EXPECT_EQ(queueOf(e), (Queue{{"idle", 1}}));
    e->playAm("close", 0);
    engine::ui::LayoutAction* idle = e->getUIAction();
    frames(6);
    EXPECT_EQ(e->getUIAction()->getName(), "close");
    EXPECT_EQ(queueOf(e), (Queue{{"close", 0}}));
    frames(1); // the looping one is stopped in the next step
    EXPECT_FALSE(idle->isPlaying());
    frames(6);
    EXPECT_TRUE(e->getAmQueue().empty());
    EXPECT_EQ(e->getUIAction(), nullptr);
    EXPECT_EQ(e->completions, (Queue{{"open", 0}, {"idle", 1}, {"idle", 1}, {"close", 0}}));
    manager->releaseActions();
}

TEST_F(VisualsTest, SkeletonCompletionsAreReportedOnceAndStartTheNext)
{
    testsupport::ScratchAssets assets;
    assets.write("hero.json", R"({"skeleton": {"width": 10, "height": 10},
        "animations": [{"name": "walk", "duration": 0.1}, {"name": "jump", "duration": 0.05}]})");
    assets.write("hero.atlas", "atlas");
    auto* e = make<VisualElement>();
    auto* skeleton = engine::SkeletonAnimation::createWithFile("hero.json", "hero.atlas");
    ASSERT_NE(skeleton, nullptr);
    e->giveSkeleton(skeleton);
    e->playAm(0, 0);
    e->playAm("jump", 0);
    EXPECT_EQ(skeleton->getCurrent(0)->animation, "walk");
    frames(8);
    EXPECT_EQ(skeleton->getCurrent(0)->animation, "jump");
    frames(10);
    EXPECT_TRUE(e->getAmQueue().empty());
    EXPECT_EQ(e->completions, (Queue{{"walk", 0}, {"jump", 0}}));
}

} // namespace
