// Batched armature drawing: skins fill atlases, atlases are drawn once per switch and frame.
#include "TestSupport.h"

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureBatchNode.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/armature/Skin.h"
#include "engine/renderer/RenderRecord.h"
#include "engine/renderer/TextureCache.h"

using namespace engine;

namespace {
// "duo": two bones on the sword texture; "mixed": sword, shield, sword.
const char* kArmatures = R"({
  "armatures": [
    { "name": "duo", "bones": [
        { "name": "a", "displays": [ { "name": "ui/plain/sword.png" } ] },
        { "name": "b", "displays": [ { "name": "ui/plain/sword.png" } ] } ] },
    { "name": "mixed", "bones": [
        { "name": "a", "displays": [ { "name": "ui/plain/sword.png" } ] },
        { "name": "b", "displays": [ { "name": "ui/icons/shield.png" } ] },
        { "name": "c", "displays": [ { "name": "ui/plain/sword.png" } ] } ] }
  ] })";
} // namespace

// Draws armatures through the frame loop and compares the recorded draw calls with the batches
// expected. SetUp registers two armatures from text and loads both textures, so the pointers in
// the expected lists are those the cache hands out. A test puts its nodes under the running scene;
// drawFrame then clears the record, steps one frame and returns the calls as (texture, quads)
// pairs. The order of the pairs matters, since a change of texture ends one batch and begins the
// next.
class ArmatureBatch : public restest::ResourceTest {
protected:
    void SetUp() override
    {
        ResourceTest::SetUp();
        // The data manager is a singleton, so armatures left by an earlier test go before these
        // are added.
        ArmatureDataManager::getInstance()->purge();
        ASSERT_TRUE(ArmatureDataManager::getInstance()->addArmatureFromText(kArmatures, "am/batch.ExportJson"));
        scene = runScene();
        sword = TextureCache::getInstance()->addImage("ui/plain/sword.png");
        shield = TextureCache::getInstance()->addImage("ui/icons/shield.png");
        ASSERT_TRUE(sword && shield);
    }
    void TearDown() override
    {
        Director::destroyInstance();
        RenderRecord::clear();
        ResourceTest::TearDown();
    }
    // (texture, quads) of each draw call of one frame's draw.
    std::vector<std::pair<const Texture2D*, int>> drawFrame()
    {
        // Clearing first keeps earlier frames out of the result, however many frames the record is
        // set to hold.
        RenderRecord::clear();
        step();
        std::vector<std::pair<const Texture2D*, int>> out;
        for (const auto& c : RenderRecord::getDrawCalls()) out.emplace_back(c.texture, c.quads);
        // A depth other than 0 would mean that a matrix pushed during the drawing was not popped.
        EXPECT_EQ(RenderRecord::getMatrixDepth(), 0);
        return out;
    }
    using Calls = std::vector<std::pair<const Texture2D*, int>>;
    Scene* scene = nullptr;
    Texture2D* sword = nullptr;
    Texture2D* shield = nullptr;
};

TEST_F(ArmatureBatch, AloneAnArmatureDrawsOncePerTextureSwitchWithItsBlend)
{
    Armature* a = Armature::create("mixed");
    a->setBlendFunc(BlendFunc{BlendFunc::ONE, BlendFunc::ONE});
    scene->addChild(a);
    // The shield lies between the two sword skins, so they cannot share a call without changing
    // the drawing order.
    EXPECT_EQ(drawFrame(), (Calls{{sword, 1}, {shield, 1}, {sword, 1}}));
    EXPECT_EQ(RenderRecord::getDrawCalls().back().blend, (BlendFunc{BlendFunc::ONE, BlendFunc::ONE}));
    // The armature's own atlases, by texture; the current one is the last used.
    EXPECT_EQ(a->getTextureAtlas(), a->getTexureAtlasWithTexture(sword));
    // Drawing empties the atlas, so its quads do not pile up from frame to frame.
    EXPECT_EQ(a->getTextureAtlas()->getTotalQuads(), 0);
    // The skins come in bone order, which makes skins[1] the shield of bone "b".
    std::vector<Skin*> skins = a->getSkins();
    ASSERT_EQ(skins.size(), 3u);
    EXPECT_EQ(skins[1]->getTextureAtlas(), a->getTexureAtlasWithTexture(shield));
    EXPECT_EQ(skins[1]->getDisplayName(), "ui/icons/shield.png");
    EXPECT_EQ(skins[1]->getTransformUpdateCount(), 1);

    a->getBone("b")->setVisible(false); // the two sword skins now share one call
    EXPECT_EQ(drawFrame(), (Calls{{sword, 2}}));
}

TEST_F(ArmatureBatch, BatchNodeSharesAtlasesAcrossArmaturesAndGivesThemBack)
{
    ArmatureBatchNode* batch = ArmatureBatchNode::create();
    scene->addChild(batch);
    Armature* a = Armature::create("duo");
    Armature* b = Armature::create("duo");
    Node* plain = Node::create();
    batch->addChild(a);
    // A node without skins between the two armatures must not split their batch.
    batch->addChild(plain);
    batch->addChild(b, 1);
    EXPECT_EQ(a->getBatchNode(), batch);
    // Joining the batch node moves the skins to its atlas at once, before a frame is drawn.
    EXPECT_EQ(a->getSkins()[0]->getTextureAtlas(), batch->getTexureAtlasWithTexture(sword));
    EXPECT_EQ(drawFrame(), (Calls{{sword, 4}})); // both armatures in one call

    Armature* c = Armature::create("mixed");
    // The test still uses c after its removal from the batch, so it needs a reference of its own.
    c->retain();
    batch->addChild(c, 2); // sword, shield, sword after them
    // Two armatures of two sword skins and the first skin of c make 5; the shield then ends that
    // batch.
    EXPECT_EQ(drawFrame(), (Calls{{sword, 5}, {shield, 1}, {sword, 1}}));

    batch->removeChild(c);
    EXPECT_EQ(c->getBatchNode(), nullptr);
    // No atlas is current until c draws by itself again, but its skins already point to its own
    // atlases.
    EXPECT_EQ(c->getTextureAtlas(), nullptr);
    EXPECT_EQ(c->getSkins()[0]->getTextureAtlas(), c->getTexureAtlasWithTexture(sword));
    // Separate atlases keep c from writing quads into the batch it has left.
    EXPECT_NE(c->getTexureAtlasWithTexture(sword), batch->getTexureAtlasWithTexture(sword));
    EXPECT_EQ(drawFrame(), (Calls{{sword, 4}}));
    c->release();
}

TEST_F(ArmatureBatch, TheRecordHoldsTheLastFrameOrAsManyFramesAsAsked)
{
    scene->addChild(Armature::create("mixed")); // three calls a frame
    // Many frames show that the record does not grow while it holds one frame.
    for (int i = 0; i < 1000; ++i) step();
    EXPECT_EQ(RenderRecord::getDrawCalls().size(), 3u);
    RenderRecord::setFramesHeld(4);
    for (int i = 0; i < 2; ++i) step();
    // Raising the limit keeps what is held: 3 calls from before and 2 x 3 new ones.
    EXPECT_EQ(RenderRecord::getDrawCalls().size(), 9u); // the frame held before and two more
    for (int i = 0; i < 100; ++i) step();
    // At the limit the oldest frames drop out, leaving 4 x 3 calls.
    EXPECT_EQ(RenderRecord::getDrawCalls().size(), 12u);
    // After the limit is lowered, the next frame pushes out all the older ones.
    RenderRecord::setFramesHeld(1);
    step();
    EXPECT_EQ(RenderRecord::getDrawCalls().size(), 3u);
}
