// The letterbox layer's borders, and the batch nodes' atlases and drawing
// order.
#include "support/WorldFixture.h"

#include <algorithm>
#include <cmath>

#include "Base/App/FileCache.h"
#include "Base/App/VisibleRect.h"
#include "Base/Element/CCLayerEx.h"
#include "Base/Element/ElementBatchNodes.h"
#include "engine/2d/Sprite.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/armature/Skin.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/RenderRecord.h"
#include "engine/renderer/TextureAtlas.h"
#include "engine/renderer/TextureCache.h"
#include "engine/ui/LayoutAction.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Widget.h"

namespace {

// An element showing the armature it is given.
class ArmatureElement : public BaseElement {
public:
    // Stores the armature as the element's own and adds it as a child, so getArmature() and the
    // node tree lead to the same object.
    void show(engine::Armature* armature)
    {
        m_armature = armature;
        addChild(armature);
    }
};

// Two bones with one display each, so one armature puts two quads into an atlas. The quad counts
// of 2 and 4 in the tests below rest on this.
const char* const kArmatures = R"({
  "armatures": [
    { "name": "duo", "bones": [
        { "name": "a", "displays": [ { "name": "no/such/a.png" } ] },
        { "name": "b", "displays": [ { "name": "no/such/b.png" } ] } ] }
  ] })";

// Needs the data that SetUp registers, and gives null if the armature cannot be created. Additive
// means both blend factors are ONE on each bone; otherwise the bones keep the blend they were
// created with.
engine::Armature* duo(bool additive)
{
    engine::Armature* a = engine::Armature::create("duo");
    if (a && additive)
        for (engine::Bone* bone : a->getBones()) bone->setBlendFunc({engine::BlendFunc::ONE, engine::BlendFunc::ONE});
    return a;
}

} // namespace

class BatchTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        engine::ArmatureDataManager::getInstance()->purge();
        // A fatal failure here makes the test framework skip the test body, so no test goes on to
        // use a null armature from duo().
        ASSERT_TRUE(engine::ArmatureDataManager::getInstance()->addArmatureFromText(kArmatures, "am/duo.ExportJson"));
        engine::RenderRecord::clear();
    }
    void TearDown() override
    {
        engine::RenderRecord::clear();
        WorldTest::TearDown();
        engine::ArmatureDataManager::getInstance()->purge();
    }
    // Builds an element complete with its armature before it joins the parent, so a batch node
    // already finds the skins when the child is added. The returned pointer is borrowed: the
    // parent keeps the element alive.
    ArmatureElement* element(engine::Node* parent, bool additive, const std::string& name)
    {
        auto* e = new ArmatureElement();
        e->setWorld(world);
        e->init(data("{}"));
        e->setIName(name);
        e->show(duo(additive));
        parent->addChild(e);
        // Gives up the reference that new left with this function; the one the parent took in
        // addChild remains.
        e->release();
        return e;
    }
};

// The children are added as glow, plain, body, body2 but must be drawn as plain, both bodies,
// glow. The additive element comes first on purpose, so insertion order alone could not pass.
TEST_F(BatchTest, PlainChildrenFirstThenNormalAtlasesThenAdditiveOnes)
{
    CCBaseElementBatchNode* batch = world->getBatchNodes(3);
    ArmatureElement* glow = element(batch, true, "glow");
    engine::Armature* plain = duo(false); // not an element: drawn as the loop reaches it
    batch->addChild(plain);
    ArmatureElement* body = element(batch, false, "body");
    ArmatureElement* body2 = element(batch, false, "body2");

    // Both kinds hold a skin texture's atlas of their own, made for 64 quads.
    engine::Skin* glowSkin = glow->getArmature()->getSkins().at(0);
    engine::Skin* bodySkin = body->getArmature()->getSkins().at(0);
    ASSERT_NE(glowSkin->getTextureAtlas(), nullptr);
    EXPECT_NE(glowSkin->getTextureAtlas(), bodySkin->getTextureAtlas());
    EXPECT_EQ(bodySkin->getTextureAtlas()->getCapacity(), 64);
    // The atlas the skins use is not the one found by the node's ordinary lookup by texture,
    // unlike in CCElementAmBatchNode below.
    EXPECT_EQ(batch->getTexureAtlasWithTexture(bodySkin->getTexture()), nullptr);

    // Empties the record so that the calls counted below belong to exactly one frame.
    engine::RenderRecord::clear();
    frames(1);
    const auto& calls = engine::RenderRecord::getDrawCalls();
    // Fatal, because the lines below index all three calls: one for the plain armature, one for
    // the two normal elements together, one for the additive element.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].atlas, plain->getTextureAtlas()); // the plain armature, at once
    EXPECT_EQ(calls[1].atlas, bodySkin->getTextureAtlas());
    EXPECT_EQ(calls[1].quads, 4); // both normal elements in one call
    EXPECT_EQ(calls[1].blend, (engine::BlendFunc{1, 771}));
    EXPECT_EQ(calls[2].atlas, glowSkin->getTextureAtlas());
    EXPECT_EQ(calls[2].quads, 2);
    EXPECT_EQ(calls[2].blend, (engine::BlendFunc{1, 1}));
    // Each matrix pushed while drawing has been popped again.
    EXPECT_EQ(engine::RenderRecord::getMatrixDepth(), 0);
    // Outside the draw the armatures are not batched and carry no extra transform.
    EXPECT_EQ(body2->getArmature()->getBatchNode(), nullptr);
    // The atlas is emptied once drawn, though its call carried 4 quads, so the next frame does not
    // add to the old ones.
    EXPECT_EQ(bodySkin->getTextureAtlas()->getTotalQuads(), 0);
}

TEST_F(BatchTest, RemovingAnElementGivesBackItsAtlasesAndTheWorldForgetsIt)
{
    CCBaseElementBatchNode* batch = world->getBatchNodes(3);
    ArmatureElement* body = element(batch, false, "body");
    world->registerTouchElement(body);
    engine::Armature* armature = body->getArmature();
    engine::Skin* skin = armature->getSkins().at(0);
    // The batch node holds the only other reference, so without this one the removal would destroy
    // the element while its armature and skin are still to be checked.
    body->retain();
    batch->removeChild(body, true);
    // After removal the skin is back on the atlas its own armature keeps for that texture, and no
    // longer points into the batch node's.
    EXPECT_EQ(skin->getTextureAtlas(), armature->getTexureAtlasWithTexture(skin->getTexture()));
    // Removal alone clears the touch registration; the test never unregisters the element itself.
    EXPECT_TRUE(world->getTouchElements().empty());
    body->release();
}

TEST_F(BatchTest, ArmatureBatchNodeSharesAtlasesAndRemembersTheName)
{
    CCElementAmBatchNode* node = CCElementAmBatchNode::create();
    world->addChild(node);
    engine::Armature* a = duo(false);
    engine::Armature* b = duo(false);
    node->addChild(a);
    node->addChild(b);
    EXPECT_EQ(node->getArmatureName(), "duo");
    // Here the armature stays tied to the node for as long as it is a child, while an element's
    // armature has no batch node outside the draw.
    EXPECT_EQ(a->getBatchNode(), node);
    engine::Skin* skin = a->getSkins().at(0);
    EXPECT_EQ(skin->getTextureAtlas(), node->getTexureAtlasWithTexture(skin->getTexture()));
    EXPECT_EQ(skin->getTextureAtlas()->getCapacity(), 4);

    // From the second frame on, each armature starts on the atlas it used
    // last, so both fill one atlas drawn once.
    frames(1);
    engine::RenderRecord::clear();
    frames(1);
    const auto& calls = engine::RenderRecord::getDrawCalls();
    ASSERT_EQ(calls.size(), 1u);
    // Two armatures of two quads each.
    EXPECT_EQ(calls[0].quads, 4);

    a->retain();
    node->removeChild(a, true);
    EXPECT_EQ(a->getBatchNode(), nullptr);
    // The armature also forgets the atlas it used last, which belonged to the node it has left.
    EXPECT_EQ(a->getTextureAtlas(), nullptr);
    EXPECT_EQ(skin->getTextureAtlas(), a->getTexureAtlasWithTexture(skin->getTexture()));
    a->release();
}

TEST_F(BatchTest, AdditiveBlendIsOneOne)
{
    EXPECT_TRUE(CCBaseElementBatchNode::isAdditive({1, 1}));
    // A destination factor of 1 is not enough; the source factor must be 1 as well.
    EXPECT_FALSE(CCBaseElementBatchNode::isAdditive({770, 1}));
    engine::Armature* a = duo(true);
    EXPECT_EQ(CCBaseElementBatchNode::getAmBlendFunc(a), (engine::BlendFunc{1, 1}));
    // Appending an atlas: skipped when null or already among the used entries.
    std::vector<engine::TextureAtlas*> list;
    // The number of entries in use, kept apart from the list's size: the list keeps its slots from
    // frame to frame and only this count goes back to zero.
    int count = 0;
    engine::TextureAtlas* x = engine::TextureAtlas::create(nullptr, 1);
    engine::TextureAtlas* y = engine::TextureAtlas::create(nullptr, 1);
    // The first call stores x and makes the count 1; the repeat and the null leave it there.
    CCBaseElementBatchNode::addTextureAltals(x, count, list);
    CCBaseElementBatchNode::addTextureAltals(x, count, list);
    CCBaseElementBatchNode::addTextureAltals(nullptr, count, list);
    EXPECT_EQ(count, 1);
    count = 0; // a new frame reuses the entries
    CCBaseElementBatchNode::addTextureAltals(y, count, list);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(list.size(), 1u);
    // With the count at 0, y takes slot 0 over from x, so the list does not grow.
    EXPECT_EQ(list[0], y);
}

// ---- the letterbox layer --------------------------------------------------

class LetterboxTest : public WorldTest {
protected:
    // Points file lookup at the content pack, after saving the root and search paths for TearDown.
    // The cached entries are purged because they were resolved under the old root.
    void SetUp() override
    {
        WorldTest::SetUp();
        engine::FileUtils* fu = engine::FileUtils::getInstance();
        m_root = fu->getAssetRoot();
        m_paths = fu->getSearchPaths();
        fu->setAssetRoot(std::string(VIRETH_SOURCE_DIR) + "/assets/");
        fu->setSearchPaths({});
        fu->purgeCachedEntries();
    }
    void TearDown() override
    {
        engine::FileUtils* fu = engine::FileUtils::getInstance();
        fu->setAssetRoot(m_root);
        fu->setSearchPaths(m_paths);
        fu->purgeCachedEntries();
        VisibleRect::refresh();
        // The texture cache is shared, so images loaded from the pack would otherwise stay in it
        // for later tests.
        engine::TextureCache::getInstance()->removeAllTextures();
        WorldTest::TearDown();
    }
    // The frame and the design area the application sets for it.
    static void frame(float w, float h)
    {
        // The design area grows by how far the frame's shape departs from 480 x 800. For 1080 x
        // 1920, wr is 2.25 and hr 2.4, so r is about 1.067 and the design area about 512 x 853. A
        // frame of the same shape, such as 960 x 1600, gives r = 1.
        const float wr = w / 480.0f, hr = h / 800.0f;
        const float r = std::max(wr, hr) / std::min(wr, hr);
        engine::GLView* view = director()->getOpenGLView();
        view->setFrameSize(w, h);
        view->setDesignResolutionSize(480.0f * r, 800.0f * r, engine::ResolutionPolicy::NO_BORDER);
        // Comes last, so that the visible rectangle is worked out from the new frame and design
        // sizes.
        VisibleRect::refresh();
    }

private:
    std::string m_root;
    std::vector<std::string> m_paths;
};

TEST_F(LetterboxTest, BordersCoverWhatLiesOutsideTheVisibleRectangle)
{
    struct Case {
        float w, h;
        int borders;
        float rotation; // of the first border
    };
    // The first two frames have the shape of 480 x 800 and need no border. The third is taller,
    // with borders above and below; the fourth is wider, with borders left and right made from
    // turned sprites.
    for (const Case& c :
         {Case{480, 800, 0, 0}, Case{960, 1600, 0, 0}, Case{1080, 1920, 2, 0}, Case{1920, 1080, 2, -90}}) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        frame(c.w, c.h);
        CCLayerEx* layer = CCLayerEx::create();
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->getBorderCount(), c.borders);
        if (c.borders == 0) continue;
        const engine::Rect v = VisibleRect::getVisibleRect();
        ASSERT_EQ(layer->getChildrenCount(), 2u);
        auto* first = dynamic_cast<engine::Sprite*>(layer->getChildren()[0]);
        auto* second = dynamic_cast<engine::Sprite*>(layer->getChildren()[1]);
        ASSERT_TRUE(first && second);
        EXPECT_EQ(first->getLocalZOrder(), 100);
        EXPECT_EQ(first->getRotation(), c.rotation);
        EXPECT_EQ(second->getRotation(), -c.rotation);
        // Scaling acts along the sprite's own x axis. Turned by 90 degrees, that axis runs along
        // the height of the visible rectangle, so the height is the length to cover.
        const float length = c.rotation == 0 ? v.size.width : v.size.height;
        EXPECT_FLOAT_EQ(first->getScaleX(), length / first->getContentSize().width);
        if (c.rotation == 0) { // above and below
            // Anchored by its lower left corner at the top edge, the first border extends upwards;
            // the second hangs down from the bottom edge by its upper left corner.
            EXPECT_EQ(first->getAnchorPoint(), engine::Vec2(0, 0));
            EXPECT_EQ(first->getPosition(), v.origin + engine::Vec2(0, v.size.height));
            EXPECT_EQ(second->getAnchorPoint(), engine::Vec2(0, 1));
            EXPECT_EQ(second->getPosition(), v.origin);
        } else { // left and right
            EXPECT_EQ(first->getPosition(), v.origin);
            // Turned 90 degrees clockwise, the sprite's x axis points down and its y axis right.
            // Held by its right end at the lower right corner, it runs up the edge and lies
            // outside it.
            EXPECT_EQ(second->getAnchorPoint(), engine::Vec2(1, 0));
            EXPECT_EQ(second->getPosition(), v.origin + engine::Vec2(v.size.width, 0));
        }
    }
}

// The content pack's tap effect and start screen layout.
using ContentTest = LetterboxTest;

TEST_F(ContentTest, TapEffectPlaysAtTheTouchInAWorldWithASceneElement)
{
    FileCache::clear(); // earlier tests looked for the effect where there is none
    Probe* screen = touchable("screen", {100, 100});
    tap({100, 100});
    EXPECT_EQ(world->getTapEffect(), nullptr); // no scene element: no effect
    world->setSceneElement(screen);
    tap({100, 100});
    engine::Armature* effect = world->getTapEffect();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->getParent(), world);
    EXPECT_EQ(effect->getLocalZOrder(), 999);
    EXPECT_EQ(effect->getPosition(), engine::Vec2(100, 100));
    EXPECT_EQ(effect->getAnimation()->getCurrentMovementID(), "tap");
    tap({300, 500}); // taps elsewhere move the same effect
    EXPECT_EQ(world->getTapEffect(), effect);
    EXPECT_EQ(effect->getPosition(), engine::Vec2(300, 500));
    // With the effect switched off, the tap at (50, 50) must leave the existing one where the last
    // tap put it.
    world->setShowTapEffect(false);
    tap({50, 50});
    EXPECT_EQ(effect->getPosition(), engine::Vec2(300, 500));
    // The effect is a child of the world, so it is removed before the armature data is purged.
    world->removeAllChildren();
    FileCache::clear();
    engine::ArmatureDataManager::getInstance()->purge();
}

TEST_F(ContentTest, StartScreenLayoutReads)
{
    engine::ui::Widget* root = engine::ui::LayoutReader::getInstance()->widgetFromJsonFile("ui/startScene.ExportJson");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getName(), "panel_root");
    EXPECT_EQ(root->getContentSize(), engine::Size(480, 800));
    // The action manager is a shared instance, so it is emptied here and nothing carries over to
    // later tests.
    engine::ui::LayoutActionManager::getInstance()->releaseActions();
}
