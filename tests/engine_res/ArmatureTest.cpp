// Armature nodes and their movement events; the skeleton animation node.
#include "TestSupport.h"

#include "engine/2d/ParticleSystem.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/skeleton/SkeletonAnimation.h"

using namespace engine;

// Plays armature and skeleton animations frame by frame and checks which displays show and when
// events arrive. SetUp loads the "hero" data into the emptied data manager and starts a scene;
// nodes added to that scene advance with each step. For timing, record hooks a Recorder to an
// armature's events and run steps the frames while counting them, so an event is stored with the
// frame it came in. The counts are exact, so a movement that starts or ends one frame off fails
// the test.
class Armatures : public restest::ResourceTest {
protected:
    void SetUp() override
    {
        ResourceTest::SetUp();
        ArmatureDataManager::getInstance()->purge();
        ASSERT_TRUE(ArmatureDataManager::getInstance()->addArmatureFileInfo("am/hero.ExportJson"));
        scene = runScene();
    }
    void TearDown() override
    {
        Director::destroyInstance();
        ResourceTest::TearDown();
    }

    // Frame numbers (counted from 1 after play) at which each event came.
    struct Recorder {
        std::vector<std::pair<int, MovementEventType>> events;
        int frame = 0;
    };
    // The callback keeps a reference to r, so r must live as long as the armature can still send
    // events.
    void record(Armature* a, Recorder& r)
    {
        a->getAnimation()->setMovementEventCallFunc(
            [&r](Armature*, MovementEventType t, const std::string&) { r.events.emplace_back(r.frame, t); });
    }
    void run(Recorder& r, int frames)
    {
        for (int i = 0; i < frames; ++i) {
            // Counting before the step gives events of the first step after play the number 1.
            ++r.frame;
            step();
        }
    }

    Scene* scene = nullptr;
};

TEST_F(Armatures, BuildsBonesAndDisplaysFromTheData)
{
    EXPECT_EQ(Armature::create("nobody"), nullptr);
    Armature* a = Armature::create("hero");
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->getBones().size(), 2u);
    EXPECT_EQ(a->getBones()[0]->getName(), "body");
    Bone* body = a->getBone("body");
    Bone* trail = a->getBone("trail");
    ASSERT_NE(trail, nullptr);
    EXPECT_EQ(trail->getParentBone(), body);
    EXPECT_EQ(body->getDisplayCount(), 2);
    EXPECT_EQ(body->getDisplayName(1), "hero_body_hit.png");
    // With two displays, index 2 is the first one past the end; it gives an empty name.
    EXPECT_EQ(body->getDisplayName(2), "");
    EXPECT_EQ(body->getCurrentDisplayIndex(), 0);
    // The contours are those of the shown display: display 0 has one, and display 1, shown further
    // down, has none.
    ASSERT_EQ(body->getColliderContours().size(), 1u);
    EXPECT_EQ(body->getColliderContours()[0].vertices.size(), 3u);
    EXPECT_NE(dynamic_cast<ParticleSystem*>(trail->getDisplayRenderNode()), nullptr);
    // The bone passes the number on to its particle display, where 2 means Grouped.
    trail->setParticlePositionType(2);
    EXPECT_EQ(static_cast<ParticleSystem*>(trail->getDisplayRenderNode())->getPositionType(),
              ParticleSystem::PositionType::Grouped);

    auto* anim = a->getAnimation();
    EXPECT_EQ(anim->getMovementCount(), 3);
    // playByIndex counts in this order, so index 0 is "fly".
    EXPECT_EQ(anim->getMovementNames(), (std::vector<std::string>{"fly", "hit", "turn"}));
    // Playing a movement shows its frame-0 displays.
    anim->play("fly");
    EXPECT_EQ(body->getCurrentDisplayIndex(), 1);
    EXPECT_EQ(body->getColliderContours().size(), 0u);

    Node* custom = Node::create();
    // Index 1 is showing since "fly" was played, so the new node appears without another display
    // change.
    body->addDisplay(custom, 1); // replaces the shown display
    EXPECT_EQ(body->getDisplayRenderNode(), custom);
    // Index -1 shows no display at all.
    body->changeDisplayByIndex(-1);
    EXPECT_EQ(body->getDisplayRenderNode(), nullptr);

    EXPECT_EQ(a->getShaderKey(), "ShaderPositionTextureColor");
}

TEST_F(Armatures, BoundingBoxCoversTheShownDisplays)
{
    // The body's size comes from a sprite frame, so the cache gets one of known size, 20 by 30,
    // before the armature is created.
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::create("hero_body.png", nullptr, Rect(0, 0, 20, 30)),
                                                    "hero_body.png");
    Armature* a = Armature::create("hero");
    ASSERT_NE(a, nullptr);
    a->setPosition(Vec2(100, 100));
    Rect box = a->getBoundingBox();
    // The body is centred on the position: 100 - 10 = 90 and 100 - 15 = 85. The particle display
    // of "trail" does not widen the box.
    EXPECT_EQ(box, Rect(90, 85, 20, 30));
    a->setScale(2.0f);
    // Scaling keeps the centre at (100, 100): the size becomes 40 by 60 and the corner 100 - 20 =
    // 80, 100 - 30 = 70.
    EXPECT_EQ(a->getBoundingBox(), Rect(80, 70, 40, 60));
    // The frame has no texture, so it must not stay in the shared cache for other tests.
    SpriteFrameCache::getInstance()->removeSpriteFrames();
}

TEST_F(Armatures, MovementEventsComeOnTheFramesTheirLengthGives)
{
    Armature* a = Armature::create("hero");
    scene->addChild(a);
    Recorder r;
    record(a, r);
    using E = MovementEventType;

    // The fourth argument is the loop value: 0 plays once, a positive value loops and -1 takes the
    // setting from the data.
    a->getAnimation()->play("hit", -1, -1, 0, 10000); // 5 frames, once
    run(r, 8);
    // Start comes with the first step and not from within play. Frames 6 to 8 add nothing after
    // Complete.
    EXPECT_EQ(r.events, (std::vector<std::pair<int, E>>{{1, E::Start}, {5, E::Complete}}));
    EXPECT_TRUE(a->getAnimation()->isComplete());
    // The index counts from 0, so a movement of 5 frames rests on 4.
    EXPECT_EQ(a->getAnimation()->getCurrentFrameIndex(), 4);

    // The data's loop setting (-1): "fly" loops every 3 frames; complete never comes.
    r.events.clear();
    r.frame = 0;
    a->getAnimation()->playByIndex(0);
    run(r, 7);
    // Start is not repeated when a pass begins again, and frame 7 is already in the third pass.
    EXPECT_EQ(r.events, (std::vector<std::pair<int, E>>{{1, E::Start}, {3, E::LoopComplete}, {6, E::LoopComplete}}));

    // Half speed doubles the frames; a positive loop value loops a once-only movement.
    r.events.clear();
    r.frame = 0;
    a->getAnimation()->setSpeedScale(0.5f);
    a->getAnimation()->play("hit", -1, -1, 1);
    run(r, 10);
    // 5 frames at half speed take 5 / 0.5 = 10 steps. The event is LoopComplete although the data
    // has "hit" as a once-only movement.
    EXPECT_EQ(r.events, (std::vector<std::pair<int, E>>{{1, E::Start}, {10, E::LoopComplete}}));
}

TEST_F(Armatures, ACallbackCanPlayTheNextMovementAtOnce)
{
    Armature* a = Armature::create("hero");
    scene->addChild(a);
    std::vector<std::string> log;
    a->getAnimation()->setMovementEventCallFunc([&](Armature* arm, MovementEventType t, const std::string& name) {
        log.push_back(name + (t == MovementEventType::Start      ? ":start"
                              : t == MovementEventType::Complete ? ":done"
                                                                 : ":loop"));
        // Play is called while the animation is still reporting the end of "hit", so the new
        // movement must survive the rest of that update. The data loops "turn"; the 0 makes it
        // end, and the name check keeps its own end from starting it again.
        if (t == MovementEventType::Complete && name == "hit") arm->getAnimation()->play("turn", -1, -1, 0);
    });
    a->getAnimation()->play("hit", -1, -1, 0);
    step(9); // hit: frames 1..5; turn starts on frame 6 and completes on frame 9
    EXPECT_EQ(log, (std::vector<std::string>{"hit:start", "hit:done", "turn:start", "turn:done"}));
}

TEST_F(Armatures, ALeftArmatureIsHeldByNothingButItsCreator)
{
    Armature* a = Armature::create("hero");
    a->retain(); // as a pool would
    step();      // the creation's pending release
    EXPECT_EQ(a->getReferenceCount(), 1u);
    scene->addChild(a);
    a->getAnimation()->play("fly");
    step(4);
    // Only a lower bound is checked: the parent holds a reference beside the creator's, and others
    // may come while it plays.
    EXPECT_GT(a->getReferenceCount(), 1u);
    a->removeFromParent();
    // A step lets releases that wait for the end of the frame happen before the count is read.
    step();
    // "fly" was still looping when the armature left. A reference kept for it would stop a pool
    // from ever freeing the armature.
    EXPECT_EQ(a->getReferenceCount(), 1u);
    a->release();
}

TEST_F(Armatures, SkeletonPlaysNamedAnimationsAndReportsCompletion)
{
    EXPECT_EQ(SkeletonAnimation::createWithFile("skel/boss.json", "skel/none.atlas"), nullptr);
    EXPECT_TRUE(logged("skel/none.atlas"));
    // Here the file exists and is JSON, but it describes a layout and not a skeleton.
    EXPECT_EQ(SkeletonAnimation::createWithFile("layout/row.ExportJson", "skel/boss.atlas"), nullptr);
    SkeletonAnimation* s = SkeletonAnimation::createWithFile("skel/boss.json", "skel/boss.atlas", 0.5f);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(60, 80));
    EXPECT_EQ(s->getAnimationCount(), 2);
    EXPECT_EQ(s->getAnimationName(1), "attack");
    EXPECT_EQ(s->getAnimationName(2), "");
    EXPECT_TRUE(s->setSkin("angry"));
    EXPECT_FALSE(s->setSkin("happy"));
    s->setMix("idle", "attack", 0.2f);
    EXPECT_FLOAT_EQ(s->getMix("idle", "attack"), 0.2f);
    // An unknown animation name gives no track, so callers must check the result before using it.
    EXPECT_EQ(s->setAnimation(0, "sleep", false), nullptr);

    scene->addChild(s);
    // This step comes before the animation is set, so the frame in which the node joins the scene
    // is not counted below.
    step();
    s->setAnimation(0, "attack", false); // 0.5 s: 30 frames
    step(29);
    // 29 frames are about 0.483 s, just short of the 0.5 s length.
    EXPECT_FALSE(s->getCurrent(0)->isComplete());
    step();
    EXPECT_TRUE(s->getCurrent(0)->isComplete());
    step();
    EXPECT_TRUE(s->getCurrent(0)->isComplete()); // stays complete

    s->setAnimation(0, "idle", true);
    s->setTimeScale(2.0f); // 1 s at double speed: a pass every 30 frames
    step(30);
    // A looping track is complete only in the update that ends a pass; the next step clears it,
    // unlike the once-only track above.
    EXPECT_TRUE(s->getCurrent(0)->isComplete());
    EXPECT_EQ(s->getCurrent(0)->loopCount, 1);
    step();
    EXPECT_FALSE(s->getCurrent(0)->isComplete());
}

// Damaged content: looping animations whose duration is at or below a frame's
// precision (and one a long pause away from its start) end every update.
TEST_F(Armatures, TinyLoopingDurationsEndEachUpdate)
{
    SkeletonAnimation* s = SkeletonAnimation::createWithFile("skel/tiny_loop.json", "skel/tiny_loop.atlas");
    ASSERT_NE(s, nullptr);
    scene->addChild(s);
    for (const char* name : {"blink", "flash", "tick", "pulse"}) {
        SCOPED_TRACE(name);
        ASSERT_NE(s->setAnimation(0, name, true), nullptr);
        step(3);
        // One huge time step, about eleven days, as after a long pause.
        s->update(1.0e6f);
        const auto* track = s->getCurrent(0);
        // Three steps and the long update make 4: an update counts one pass at most, however many
        // durations fit into its time. Looping once per duration would take practically forever
        // here.
        EXPECT_EQ(track->loopCount, 4);
        EXPECT_TRUE(track->isComplete());
        // The time is wrapped back into the range from 0 to the duration, give or take a rounding
        // error.
        EXPECT_LT(track->time, track->duration + 1e-6f);
        EXPECT_GT(track->time, -1e-6f);
    }
}
