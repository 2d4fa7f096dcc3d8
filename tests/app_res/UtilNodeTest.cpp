// Util's node, sprite, shader, file and cache helpers.
#include "AppResFixture.h"

#include "engine/2d/Component.h"
#include "engine/2d/Label.h"
#include "engine/2d/Layer.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/ResourceLog.h"
#include "engine/renderer/ShaderCache.h"
#include "engine/renderer/TextureCache.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// This SetUp does not call the base version but repeats its two steps with the clearing in
// between. Sprite frames and textures live in shared caches, so without this a test could find a
// sheet or image that an earlier one loaded.
class UtilNodes : public AppResTest {
protected:
    void SetUp() override
    {
        resetResources();
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        TextureCache::getInstance()->removeAllTextures();
        startScene();
    }
};

TEST_F(UtilNodes, SheetSpritesAddTheirSheetOncePerCleanUp)
{
    auto* fc = SpriteFrameCache::getInstance();
    // The read count runs on across tests, so later checks compare with this starting value
    // instead of with fixed numbers.
    int reads = fc->getSheetReadCount("ui/icons.plist");
    // The folder part of the path names the sheet and the last part the frame:
    // "ui/icons/sword.png" is looked up as "sword.png" in "ui/icons.plist".
    Sprite* a = Util::createSprite("ui/icons/sword.png");
    Sprite* b = Util::createSprite("ui/icons/sword.png");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->getFrameName(), "sword.png");
    EXPECT_EQ(fc->getSheetReadCount("ui/icons.plist"), reads + 1);
    EXPECT_TRUE(Util::isPlistLoaded("ui/icons.plist"));
    // A frame the sheet lacks gives none, even with an image file of that name.
    EXPECT_EQ(Util::createSprite("ui/icons/shield.png"), nullptr);

    // Clearing also forgets which sheets were loaded. The next sprite has to read the sheet again,
    // which brings the count to two above the start.
    Util::clearCacheResources();
    EXPECT_FALSE(Util::isPlistLoaded("ui/icons.plist"));
    ASSERT_NE(Util::createSprite("ui/icons/sword.png"), nullptr);
    EXPECT_EQ(fc->getSheetReadCount("ui/icons.plist"), reads + 2);

    // Without a sheet: the image itself; without "/": a plain image.
    Sprite* plain = Util::createSprite("ui/plain/sword.png");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getFileName(), "ui/plain/sword.png");
    EXPECT_EQ(plain->getFrameName(), "");
    EXPECT_EQ(Util::createSprite("fake.png"), nullptr);
    EXPECT_EQ(Util::createSprite(""), nullptr);
}

TEST_F(UtilNodes, CleanUpDropsUnusedTexturesOneFrameLater)
{
    Sprite* kept = Util::createSprite("ui/plain/sword.png");
    // The extra reference carries this sprite over the end of the frame although it has no parent.
    // Its texture thus stays in use, while the sheet's texture loses its only sprite in the next
    // step.
    kept->retain();
    Util::createSprite("ui/icons/sword.png"); // frame sprite, dropped at the frame's end
    step();
    auto* tc = TextureCache::getInstance();
    ASSERT_NE(tc->getTextureForKey("ui/icons.png"), nullptr);
    Util::clearCacheResources();
    EXPECT_NE(tc->getTextureForKey("ui/icons.png"), nullptr); // nothing happens at once
    EXPECT_TRUE(
        Director::getInstance()->getScheduler()->isScheduled("Util::removeUnusedTextures", Util::getInstance()));
    step();
    EXPECT_EQ(tc->getTextureForKey("ui/icons.png"), nullptr);
    EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameByName("sword.png"), nullptr);
    EXPECT_NE(tc->getTextureForKey("ui/plain/sword.png"), nullptr); // still in use
    // The clean-up runs once and takes itself off the scheduler; left there, it would run again in
    // later frames.
    EXPECT_FALSE(
        Director::getInstance()->getScheduler()->isScheduled("Util::removeUnusedTextures", Util::getInstance()));
    kept->release();
}

TEST_F(UtilNodes, ReadJsonFromFilesAndTexts)
{
    struct Case {
        const char* path;
        bool ok;
        // Only the start is compared, because the end of a parse error text comes from the JSON
        // parser.
        const char* reason; // start of the error text on failure
    } cases[] = {
        {"json/good.json", true, ""},
        {"json/bad.json", false, "json/bad.json is not valid JSON: "},
        {"json/empty.json", false, "cannot read json/empty.json (missing or empty)"},
        {"json/zero.json", false, "cannot read json/zero.json (missing or empty)"},
        {"json/missing.json", false, "cannot read json/missing.json (missing or empty)"},
        {"", false, "no file name given"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        rapidjson::Document doc;
        doc.SetObject();
        // The member marks the old contents. An empty file leaves the document as it was, while
        // bad JSON is parsed into it and leaves a parse error there, so a caller must not count on
        // the old contents after a failure.
        doc.AddMember("untouched", true, doc.GetAllocator());
        EXPECT_EQ(Util::readJson(c.path, doc), c.ok);
        rapidjson::Document again;
        // The error text is written only on failure; on success this value must survive.
        std::string error = "unset";
        EXPECT_EQ(Util::readJson(c.path, again, &error), c.ok);
        if (c.ok) {
            EXPECT_EQ(error, "unset");
        } else {
            // A search backwards from position 0 can match only at the very start, so this is a
            // prefix test.
            EXPECT_EQ(error.rfind(c.reason, 0), 0u) << error;
        }
        std::string path = c.path;
        if (c.ok) {
            EXPECT_EQ(std::string(doc["b"].GetString()), "飞");
        } else if (path == "json/empty.json") {
            EXPECT_TRUE(doc.IsObject() && doc.HasMember("untouched"));
        } else if (path == "json/bad.json") {
            EXPECT_TRUE(doc.HasParseError());
        }
    }
    rapidjson::Document doc;
    EXPECT_FALSE(Util::readJson(nullptr, doc));
    // The argument type picks the meaning: a C string is a file name, a std::string is the JSON
    // text itself. Without the explicit std::string, the literal would be taken for a path.
    EXPECT_TRUE(Util::readJson(std::string("[1, 2]"), doc));
    EXPECT_FALSE(Util::readJson(std::string("[1, 2"), doc));

    // The length is given because a string built from the literal alone would end at the zero
    // byte. The file's contents must come back whole, with the zero inside.
    EXPECT_EQ(Util::getStringFromFile("zeros.bin"), std::string("abc\0def", 7));
    EXPECT_EQ(Util::getStringFromFile("nothing.bin"), "");
}

TEST_F(UtilNodes, SearchPathsLetDownloadsShadowPackagedFiles)
{
    // The first folder that has the file wins, so the download folder and its two script folders
    // stand before the packaged ones. The packaged root is not in the list, yet "b.txt" is found
    // there: it is tried after all the entries.
    Util::initSearchPaths(appFixtures() + "/dl");
    auto* fu = FileUtils::getInstance();
    const std::string d = appFixtures() + "/dl";
    EXPECT_EQ(fu->getSearchPaths(),
              (std::vector<std::string>{d + "/", d + "/lua/", d + "/lua_support/", "lua/", "lua_support/"}));
    EXPECT_EQ(fu->getStringFromFile("s.lua"), "return \"dl s\"\n"); // D/lua_support
    EXPECT_EQ(fu->getStringFromFile("a.txt"), "download a\n");
    EXPECT_EQ(fu->getStringFromFile("m.lua"), "return \"dl m\"\n");   // D/lua
    EXPECT_EQ(fu->getStringFromFile("n.lua"), "return \"pack n\"\n"); // packaged lua
    EXPECT_EQ(fu->getStringFromFile("b.txt"), "pack-only\n");         // packaged root
}

TEST_F(UtilNodes, CascadesReachChildrenAndWidgetNodes)
{
    FileCache::cacheShader(); // the test pack has only blink_white and grey_scale
    auto* sc = ShaderCache::getInstance();
    ASSERT_NE(sc->getProgram("grey_scale"), nullptr);

    // The tree is built so that a walk over children alone would fail: extra hangs on the image
    // through addNode(), and deep is a child of extra. The image also has a renderer of its own
    // that must follow.
    ui::Layout* panel = ui::Layout::create();
    ui::ImageView* image = ui::ImageView::create("ui/plain/sword.png");
    panel->addChild(image);
    Sprite* extra = Sprite::create("ui/plain/sword.png");
    image->addNode(extra);
    Label* deep = Label::create("x");
    extra->addChild(deep);
    scene->addChild(panel);

    Util::setGray(panel, true);
    EXPECT_EQ(image->getShaderKey(), "grey_scale");
    EXPECT_EQ(getNodeShaderKey(image->getVirtualRenderer()), "grey_scale");
    EXPECT_EQ(extra->getShaderKey(), "grey_scale");
    EXPECT_EQ(deep->getShaderKey(), "grey_scale");
    Util::setGray(panel, false);
    EXPECT_EQ(deep->getShaderKey(), "ShaderPositionTextureColor");
    // Another test may have registered this program in the shared cache, so it is removed to be
    // sure that the key leads nowhere.
    sc->removeProgram("grey_scale_dim");
    Util::setGrayScaleCascade(panel, true); // no program under the key: nothing changes
    EXPECT_EQ(deep->getShaderKey(), "ShaderPositionTextureColor");

    // Only the low eight bits count: 0x180 is 384 and becomes 0x80, or 128. It wraps instead of
    // stopping at 255.
    Util::setOpacityCascade(panel, 0x180, false); // not the panel itself
    EXPECT_EQ(panel->getOpacity(), 255);
    EXPECT_EQ(image->getOpacity(), 0x80);
    // The renderer must show 0x80 just once. If the widget's own opacity were multiplied in again,
    // about 64 would be left.
    EXPECT_EQ(static_cast<NodeRGBA*>(image->getVirtualRenderer())->getDisplayedOpacity(), 0x80);
    EXPECT_EQ(extra->getOpacity(), 0x80);
    EXPECT_EQ(deep->getOpacity(), 0x80);

    // The action runs on the node attached through addNode(), so ten frames without movement show
    // that pausing the panel reaches it as well. After resuming, the same action goes on.
    extra->runAction(MoveBy::create(1.0f, Vec2(60, 0)));
    Util::pauseElement(panel);
    step(10);
    EXPECT_EQ(extra->getPosition(), Vec2(0, 0));
    Util::resumeElement(panel);
    step(10);
    EXPECT_GT(extra->getPosition().x, 0);

    // A null node is accepted and ignored by both calls.
    Util::setOpacityCascade(nullptr, 1, true);
    Util::pauseElement(nullptr);
}

TEST_F(UtilNodes, InputIsDisabledThroughLayersOnly)
{
    Layer* top = Layer::create();
    Layer* inner = Layer::create();
    Node* plain = Node::create();
    Layer* hidden = Layer::create(); // below a plain node: not reached
    top->addChild(inner);
    top->addChild(plain);
    plain->addChild(hidden);
    for (Layer* l : {top, inner, hidden}) {
        l->setTouchEnabled(true);
        l->setKeypadEnabled(true);
    }
    // Touch and key input are both turned off on each layer the walk reaches. A layer below a
    // plain node needs a call of its own.
    Util::disableInput(top);
    EXPECT_FALSE(top->isTouchEnabled());
    EXPECT_FALSE(inner->isKeypadEnabled());
    EXPECT_TRUE(hidden->isTouchEnabled());
}

TEST_F(UtilNodes, ComponentsAreFoundOnTheNodeThenDepthFirst)
{
    // root -> a -> a1 (holds "GUIComponent" #2), root -> b (holds "GUIComponent" #3)
    Node* root = Node::create();
    Node* a = Node::create();
    Node* a1 = Node::create();
    Node* b = Node::create();
    scene->addChild(root);
    root->addChild(a);
    a->addChild(a1);
    root->addChild(b);
    Component* deep = Component::create("GUIComponent");
    Component* shallow = Component::create("GUIComponent");
    ASSERT_TRUE(a1->addComponent(deep));
    ASSERT_TRUE(b->addComponent(shallow));
    // The refused component does not take the place of the first one: the lookup on b below still
    // finds shallow.
    EXPECT_FALSE(b->addComponent(Component::create("GUIComponent"))); // one per name

    EXPECT_EQ(Util::getNodeComponent(root, "GUIComponent"), deep); // depth first, child order
    EXPECT_EQ(Util::getNodeComponent(b, "GUIComponent"), shallow);
    EXPECT_EQ(Util::getNodeComponent(root, "Other"), nullptr);
    EXPECT_EQ(Util::getNodeComponent(a1, "Other"), nullptr); // a leaf without it
    EXPECT_EQ(Util::getNodeComponent(nullptr, "GUIComponent"), nullptr);
    Component* own = Component::create("GUIComponent");
    root->addComponent(own);
    EXPECT_EQ(Util::getNodeComponent(root, "GUIComponent"), own); // the node's own first
    EXPECT_EQ(own->getOwner(), root);
    // After the frame the pending release is gone and root is the only holder. Removing the
    // component then gives up its last reference, so own must not be used after that.
    step();
    EXPECT_EQ(own->getReferenceCount(), 1u); // held by its node alone
    EXPECT_TRUE(root->removeComponent("GUIComponent"));
    EXPECT_EQ(Util::getNodeComponent(root, "GUIComponent"), deep);
}

// Policy 4 fits the height and needs flag bit 1; policy 3 fits the width and needs bit 2. Code 4
// with flags 2 therefore changes nothing, and neither does code 0 with both bits set.
TEST_F(UtilNodes, ResolutionFitFollowsThePolicyCode)
{
    struct Case {
        int code, flags;
        float sx, sy;
    } cases[] = {{0, 3, 1, 1}, {4, 1, 1, 1}, {4, 2, 1, 1}, {3, 2, 1, 1}, {3, 1, 1, 1}};
    for (const auto& c : cases) {
        Util::setResolutionPolicy(c.code);
        Node* n = Node::create();
        // The fit scale is 1, so a node at its normal scale would look the same fitted or not.
        // Starting from 2 makes the change visible: code 4 with flags 1 leaves x at 2 and sets y
        // to 1.
        n->setScale(2.0f);
        Util::scaleToFitResolution(n, c.flags);
        bool fits = (c.code == 4 && (c.flags & 1)) || (c.code == 3 && (c.flags & 2));
        // The content rectangle is always 480 x 800, so a fit scale is 1.
        EXPECT_EQ(n->getScaleX(), (c.code == 3 && fits) ? 1.0f : 2.0f);
        EXPECT_EQ(n->getScaleY(), (c.code == 4 && fits) ? 1.0f : 2.0f);
    }
    // The policy is static state, so it is put back for the tests that follow.
    Util::setResolutionPolicy(0);
    EXPECT_EQ(Util::getVFitScale(), 1.0f);
}

TEST_F(UtilNodes, ToastReusesOneNoticeNode)
{
    FileUtils::getInstance()->setAssetRoot(std::string(VIRETH_SOURCE_DIR) + "/assets");
    Util::showToast("abcd", 1.0f);
    Node* notice = Util::getToastNode();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->getParent(), scene);
    auto* label = dynamic_cast<Label*>(notice->getChildByTag(1));
    auto* bg = dynamic_cast<Scale9Sprite*>(notice->getChildByTag(2));
    ASSERT_NE(label, nullptr);
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(label->getFontSize(), 21);
    // The background follows the text: its width plus 16 and its height plus 24.
    EXPECT_EQ(bg->getContentSize(), Size(label->getContentSize().width + 16, label->getContentSize().height + 24));
    Size win = Director::getInstance()->getWinSize();
    // With no position given, the text is centred and sits at 16% of the top edge of an 800 high
    // area centred in the window. A window 800 high gives 0.16 * 800 = 128, one 960 high gives
    // 0.16 * 880 = 140.8.
    EXPECT_EQ(label->getPosition(), Vec2(win.width / 2, 0.16f * ((win.height - 800) / 2 + 800)));

    Node* other = Node::create();
    scene->addChild(other);
    Vec2 at(10, 20);
    // The first toast is still showing. Its node is moved to the new parent, takes the new text
    // and position and starts its fade from the beginning, so two toasts never overlap.
    Util::showToast("second text", 0.5f, &at, other);
    EXPECT_EQ(Util::getToastNode(), notice);
    EXPECT_EQ(notice->getParent(), other);
    EXPECT_EQ(label->getString(), "second text");
    EXPECT_EQ(bg->getPosition(), at);
    step(2);
    EXPECT_LT(static_cast<NodeRGBA*>(notice)->getOpacity(), 255); // fading in again
    // At 60 frames a second these are 18 frames to fade in, 30 to stay and 18 to fade out, with
    // two to spare. The node then leaves its parent by itself.
    step(18 + 30 + 18 + 2);                                       // 0.3 s in, 0.5 s shown, 0.3 s out
    EXPECT_EQ(notice->getParent(), nullptr);
}

} // namespace
