// Sprites, labels and the recording nodes.
#include "TestSupport.h"

#include "engine/2d/ClippingNode.h"
#include "engine/2d/DrawNode.h"
#include "engine/2d/Label.h"
#include "engine/2d/MotionStreak.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/2d/ProgressTimer.h"
#include "engine/2d/RenderTexture.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/renderer/ShaderCache.h"
#include "engine/renderer/TextureCache.h"

using namespace engine;

// Creates the visible node types and checks their sizes, their stored settings and what they do
// with input they cannot use. Most checks need no frame, as the nodes record what they were asked;
// only the particle test runs a scene and steps it. SetUp empties the sprite-frame cache, so a
// frame name is unknown until a test loads its sheet. The particle dictionary provider is static
// and is reset before and after each test.
class Nodes : public restest::ResourceTest {
protected:
    void SetUp() override
    {
        ResourceTest::SetUp();
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        ParticleSystem::setDictionaryProvider(nullptr);
    }
    void TearDown() override
    {
        // A provider set by a test refers to that test's local variables, so it must not be called
        // once the test is over.
        ParticleSystem::setDictionaryProvider(nullptr);
        Director::destroyInstance();
        ResourceTest::TearDown();
    }
};

TEST_F(Nodes, SpritesComeFromFilesAndFramesOrNotAtAll)
{
    EXPECT_EQ(Sprite::create("no/such.png"), nullptr);
    EXPECT_EQ(Sprite::create("fake.png"), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrameName("sword.png"), nullptr); // sheet not loaded yet

    Sprite* file = Sprite::create("ui/plain/sword.png");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->getContentSize(), Size(8, 6));
    EXPECT_EQ(file->getFileName(), "ui/plain/sword.png");
    EXPECT_EQ(file->getShaderKey(), "ShaderPositionTextureColor");
    EXPECT_EQ(file->getBlendFunc(), BlendFunc::alphaPremultiplied());

    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("ui/icons.plist"));
    Sprite* frame = Sprite::createWithSpriteFrameName("sword.png");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getFrameName(), "sword.png");
    // The trimmed frame is smaller; the sprite reports the size before trimming, so its layout
    // does not depend on how the sheet was packed.
    EXPECT_EQ(frame->getContentSize(), Size(32, 32)); // untrimmed size
    // A failed change keeps the old frame, as the name below shows.
    EXPECT_FALSE(frame->setSpriteFrame("axe.png"));
    EXPECT_EQ(frame->getFrameName(), "sword.png");

    // The middle part starts at 4 and is 24 wide, which leaves a border of 4 on each side of the
    // 32.
    Scale9Sprite* nine = Scale9Sprite::createWithSpriteFrameName("sword.png", Rect(4, 4, 24, 24));
    ASSERT_NE(nine, nullptr);
    // The preferred size changes the content size only; the original size stays that of the frame.
    nine->setPreferredSize(Size(100, 40));
    EXPECT_EQ(nine->getContentSize(), Size(100, 40));
    EXPECT_EQ(nine->getOriginalSize(), Size(32, 32));
    EXPECT_EQ(Scale9Sprite::createWithSpriteFrameName("axe.png"), nullptr);
}

TEST_F(Nodes, LabelsMeasureWithTheSystemFont)
{
    // wqy-microhei: 2048 units per em, CJK characters one em wide, lines
    // (ascender - descender) = 2401 units high.
    auto u = [](int units, float size) { return static_cast<float>(units) / 2048.0f * size; };
    struct Case {
        const char* text;
        float size;
        Size expected;
    } cases[] = {
        {"", 20, Size(0, u(2401, 20))},
        {"abcd", 20, Size(u(1087 + 1200 + 948 + 1200, 20), u(2401, 20))},
        {"登录失败", 21, Size(84, u(2401, 21))}, // four characters, twelve bytes
        {"ab\nabcdef", 10, Size(u(1087 + 1200 + 948 + 1200 + 1096 + 674, 10), 2 * u(2401, 10))},
    };
    // "abcd" has 4435 units, so at size 20 it is 4435 / 2048 * 20, about 43.3 wide. Of two lines
    // the wider counts: "abcdef" has 6205 units, about 30.3 at size 10. An empty text has no width
    // but is still one line high.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Size s = Label::create(c.text, "Arial", c.size)->getContentSize();
        EXPECT_FLOAT_EQ(s.width, c.expected.width);
        EXPECT_FLOAT_EQ(s.height, c.expected.height);
    }
    Label* l = Label::create("x", "Arial", 20);
    l->setString("xyz");
    // A new string is measured at once, without waiting for a frame.
    EXPECT_FLOAT_EQ(l->getContentSize().width, u(1024 + 1001 + 903, 20));
    // An atlas label has fixed cells: three characters of 10 make 30.
    EXPECT_EQ(LabelAtlas::create("123", "lv.png", 10, 14, '0')->getContentSize(), Size(30, 14));
}

TEST_F(Nodes, RecordingNodesKeepWhatTheyWereAsked)
{
    DrawNode* d = DrawNode::create();
    Vec2 quad[] = {Vec2(0, 70), Vec2(10, 70), Vec2(10, 100), Vec2(0, 100)};
    d->drawPolygon(quad, 4, Color4F(1, 1, 1, 1), 0, Color4F());
    d->drawDot(Vec2(33, 33), 30, Color4F(1, 1, 1, 1));
    ASSERT_EQ(d->getShapes().size(), 2u);
    EXPECT_EQ(d->getShapes()[0].vertices[1], Vec2(10, 70));
    EXPECT_EQ(d->getShapes()[1].radius, 30);
    d->clear();
    EXPECT_TRUE(d->getShapes().empty());

    ClippingNode* clip = ClippingNode::create(d);
    EXPECT_EQ(d->getReferenceCount(), 2u); // the pending autorelease and the clipping node
    clip->setInverted(true);
    clip->setAlphaThreshold(0.5f);
    EXPECT_EQ(clip->getStencil(), d);

    ProgressTimer* timer = ProgressTimer::create(Sprite::create("ui/plain/sword.png"));
    ASSERT_NE(timer, nullptr);
    timer->setPercentage(140);
    // 140 is cut to the upper limit of 100.
    EXPECT_EQ(timer->getPercentage(), 100);
    timer->setOpacity(128);
    // The timer hands its opacity on to the sprite it shows.
    EXPECT_EQ(timer->getSprite()->getOpacity(), 128);
    EXPECT_EQ(ProgressTimer::create(nullptr), nullptr);

    RenderTexture* rt = RenderTexture::create(30, 20);
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(rt->getSprite()->getContentSize(), Size(30, 20));
    rt->begin();
    // The list of shapes in d is empty by now; the texture records the node it was given, not what
    // the node contains.
    rt->draw(d);
    rt->end();
    EXPECT_EQ(rt->getDrawPassCount(), 1);
    ASSERT_EQ(rt->getLastDrawn().size(), 1u);
    // A texture without width cannot be made, so there is no node.
    EXPECT_EQ(RenderTexture::create(0, 10), nullptr);

    MotionStreak* streak = MotionStreak::create(0.3f, 1.0f, 10, Color3B(255, 0, 0), "ui/plain/sword.png");
    ASSERT_NE(streak, nullptr);
    streak->setPosition(Vec2(0, 0));
    streak->setPosition(Vec2(0.5f, 0)); // shorter than the minimum segment
    // The second position is only 0.5 from the first, below the minimum of 1, and is dropped. This
    // one is 2 away from the last point kept, so the trail has 2 points.
    streak->setPosition(Vec2(2, 0));
    EXPECT_EQ(streak->getTrail().size(), 2u);
    EXPECT_EQ(MotionStreak::create(0.3f, 1.0f, 10, Color3B(), "missing.png"), nullptr);
}

TEST_F(Nodes, ParticlesTakeTheirDictionaryFromTheProvider)
{
    Scene* scene = runScene();
    // No provider is set yet, so the dictionary is read from the file.
    ParticleSystem* p = ParticleSystem::create("fx/boom.plist");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getTotalParticles(), 25);
    EXPECT_EQ(p->getPositionType(), ParticleSystem::PositionType::Relative);
    EXPECT_EQ(ParticleSystem::create("fx/bad.plist"), nullptr);

    std::vector<std::string> asked;
    DataDictionary* held = DataDictionary::create({{"maxParticles", DataValue(3)}, {"duration", DataValue(0.1)}});
    // Until a frame drains the pool, held has two references: this one and the pending one from
    // its creation.
    held->retain();
    ParticleSystem::setDictionaryProvider([&](const std::string& file) {
        // The list shows that the provider is asked once for each create, also when it has nothing
        // to give.
        asked.push_back(file);
        return file == "nothing.plist" ? nullptr : held;
    });
    EXPECT_EQ(ParticleSystem::create("nothing.plist"), nullptr);
    ParticleSystem* q = ParticleSystem::create("fx/whatever.plist");
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(asked, (std::vector<std::string>{"nothing.plist", "fx/whatever.plist"}));
    // 3 comes from the provider's dictionary.
    EXPECT_EQ(q->getTotalParticles(), 3);
    EXPECT_EQ(held->getReferenceCount(), 2u); // the system does not keep it

    // A finite system with auto-remove leaves its parent when its time is up.
    q->setAutoRemoveOnFinish(true);
    q->retain(); // keep it readable after it leaves the scene
    scene->addChild(q);
    step(5); // scheduled on enter, first stepped next frame; 0.1 s is reached on the sixth update
    // After five steps the system must still be in the scene, so the check after the next one pins
    // the exact frame it leaves.
    EXPECT_EQ(q->getParent(), scene);
    step(1);
    EXPECT_EQ(q->getParent(), nullptr);
    // The parent's reference is gone, and the one taken above is all that keeps q alive.
    EXPECT_EQ(q->getReferenceCount(), 1u);
    q->release();
    EXPECT_EQ(held->getReferenceCount(), 1u); // the pool's reference drained with the frames
    held->release();
}
