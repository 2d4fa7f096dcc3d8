// The visual made from "am_file": an armature with its animations, a layout
// whose widgets report to the element, the data's clip and motion streak, a
// file that cannot be loaded.
#include <fstream>
#include <iterator>

#include "support/ElementFixture.h"
#include "support/ScratchAssets.h"
#include "Base/App/FileCache.h"
#include "Base/Element/ElementWidgets.h"
#include "engine/2d/ClippingNode.h"
#include "engine/2d/MotionStreak.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/renderer/TextureCache.h"
#include "engine/ui/LayoutAction.h"
#include "engine/ui/UILayer.h"

namespace {

// The movements are listed as idle, left, right, so index 1 means "left". Each is 10 frames long,
// which sets the frame counts used below.
const char* const kPlaneFile = R"({
  "armatures": [{"name": "jet", "bones": [{"name": "body", "parent": "", "z": 0, "displays": []}]}],
  "animations": [{"name": "jet", "movements": [
    {"name": "idle", "frames": 10, "loop": true}, {"name": "left", "frames": 10, "loop": true},
    {"name": "right", "frames": 10, "loop": true}]}]
})";

// A root of 200 by 100 with one button centred at (50, 50), and an action that lasts 0.1 seconds.
const char* const kPanelFile = R"({
  "widgetTree": {"type": "Panel", "name": "panel_root", "width": 200, "height": 100, "children": [
    {"type": "Button", "name": "Button_advance", "x": 50, "y": 50, "width": 60, "height": 30}]},
  "animations": [{"name": "show", "duration": 0.1, "loop": false}]
})";

// Writes the armature and layout files anew for each test and empties the shared caches
// afterwards, so no test sees what another one loaded.
class AmFileTest : public ElementTest {
protected:
    void SetUp() override
    {
        ElementTest::SetUp();
        assets.write("am/jet.ExportJson", kPlaneFile);
        assets.write("ui/panel.ExportJson", kPanelFile);
    }
    void TearDown() override
    {
        // Pooled armatures and cached layouts live until the caches are cleared.
        engine::Director::destroyInstance();
        // The caches are emptied after the Director is gone and before the base TearDown, because
        // the base fixture keeps a Ref count and cached objects are part of it.
        FileCache::clear();
        engine::ui::LayoutActionManager::getInstance()->releaseActions();
        engine::ArmatureDataManager::destroyInstance();
        engine::TextureCache::getInstance()->removeAllTextures();
        ElementTest::TearDown();
    }
    testsupport::ScratchAssets assets;
};

TEST_F(AmFileTest, AnArmaturePlaysItsNormalAnimationAndKnowsItsTurns)
{
    BaseElement* e = make(R"({"am_file": "am/jet.ExportJson", "am_rotation": 15, "ap_x": 0, "ap_y": 0,
        "am_actions": {"normal": {"name": "idle"}, "move_left": {"idx": 1}, "move_right": {"name": "right"}}})");
    engine::Armature* armature = e->getArmature();
    ASSERT_NE(armature, nullptr);
    // Without a clip the armature hangs directly under the element; with one, a clip node comes in
    // between.
    EXPECT_EQ(armature->getParent(), e);
    EXPECT_EQ(armature->getRotation(), 15.0f);
    EXPECT_EQ(e->getAmQueue().size(), 1u);
    EXPECT_EQ(armature->getAnimation()->getCurrentMovementID(), "idle");
    // The two turns are given in different ways, one by index and one by name, and both have to be
    // recognised.
    EXPECT_TRUE(e->hasMoveAm());
    EXPECT_EQ(e->getNormalMovement(), "idle");
    // Its movement events reach the element: a queued animation follows a pass.
    e->playAm("right", 0);
    // Eleven frames take "idle" past the end of its first 10-frame pass. Although it loops, the
    // queued "right" then takes over.
    frames(11);
    EXPECT_EQ(armature->getAnimation()->getCurrentMovementID(), "right");
}

TEST_F(AmFileTest, ALayoutsWidgetsReportToTheElement)
{
    BaseElement* e = make(R"({"am_file": "ui/panel.ExportJson"})");
    ASSERT_NE(e->getWidget(), nullptr);
    ASSERT_NE(e->getTouchGroup(), nullptr);
    EXPECT_EQ(e->getContentSize(), engine::Size(200, 100));
    EXPECT_TRUE(e->isWidgetTouchViaWorld());
    EXPECT_TRUE(world->isTouchEnable()); // the world delivers the widget touches
    int clicks = 0;
    // The event name is the widget's name followed by "_clicked".
    e->setEventListener(
        "Button_advance_clicked", [&clicks](BaseElement*, const std::string&) { ++clicks; }, 1);
    // The button's place is asked for in world coordinates, since the touch group takes world
    // points and the button's own position is relative to its panel.
    engine::Vec2 at = e->findWidgetByName("Button_advance")->getWorldPosition();
    // A click needs a touch that begins and ends on the button, so the test stops here if the
    // beginning is not accepted.
    ASSERT_TRUE(e->getTouchGroup()->handleTouchBegan(at));
    e->getTouchGroup()->handleTouchEnded(at);
    EXPECT_EQ(clicks, 1);
    // The layout's actions play through the queue.
    e->playAm("show", 0);
    ASSERT_NE(e->getUIAction(), nullptr);
    // At 60 frames a second the 0.1 seconds take 6 frames; the seventh carries the action past its
    // end, and the queue drops it.
    frames(7);
    EXPECT_TRUE(e->getAmQueue().empty());
}

TEST_F(AmFileTest, ALayoutFillsItsElementsBoxWhateverItsRootsAnchor)
{
    struct Case {
        // Pasted into the JSON ahead of the width, hence the trailing comma in the text. The empty
        // string leaves the anchor keys out and tests the default.
        const char* anchor; // the root's anchor keys
    };
    const Case cases[] = {{""}, {R"("anchorX": 0.5, "anchorY": 0.5,)"}, {R"("anchorX": 1, "anchorY": 0,)"}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.anchor);
        // A new file name for each case, because loaded layouts are cached and a repeated name
        // could bring back the layout of the case before.
        const std::string file = "ui/anchored" + std::to_string(n++) + ".ExportJson";
        assets.write(file, std::string(R"({"widgetTree": {"type": "Panel", "name": "root", )") + c.anchor +
                               R"( "width": 200, "height": 100}})");
        BaseElement* e = make(std::string(R"({"am_file": ")") + file + R"("})");
        ASSERT_NE(e->getWidget(), nullptr);
        e->setPosition(engine::Vec2(300, 400));
        // The element's box and the layout's box have the same corners.
        engine::Vec2 elementCorner = e->convertToWorldSpace(engine::Vec2(0, 0));
        // The widget's local (0, 0) is its lower-left corner whatever its anchor, so equal world
        // points mean that the boxes line up.
        engine::Vec2 layoutCorner = e->getWidget()->convertToWorldSpace(engine::Vec2(0, 0));
        EXPECT_FLOAT_EQ(elementCorner.x, layoutCorner.x);
        EXPECT_FLOAT_EQ(elementCorner.y, layoutCorner.y);
        // Centred at x 300 with a width of 200, the left edge is at 300 - 100 = 200.
        EXPECT_FLOAT_EQ(elementCorner.x, 200.0f); // the element is centred on its position
    }
}

TEST_F(AmFileTest, TheDatasClipAndMotionStreakComeWithTheVisual)
{
    std::ifstream png(std::string(VIRETH_SOURCE_DIR) + "/assets/ui/title.png", std::ios::binary);
    // Copies a real image into the scratch assets, since the streak needs a file that decodes.
    assets.write("ui/title.png", std::string(std::istreambuf_iterator<char>(png), {}));
    BaseElement* e = make(R"({"am_file": "am/jet.ExportJson", "clip_percent": 30, "z_order": 2,
        "motion_streak": {"enable": true, "img": "ui/title.png", "width": 12}})");
    ASSERT_NE(e->getClipNode(), nullptr);
    // The clip node takes the armature as its child, so that the clip applies to it.
    EXPECT_EQ(e->getArmature()->getParent(), e->getClipNode());
    EXPECT_EQ(e->getMotionStreak(), nullptr); // made in the next action step
    frames(1);
    ASSERT_NE(e->getMotionStreak(), nullptr);
    EXPECT_EQ(e->getMotionStreak()->getFileName(), "ui/title.png");
    EXPECT_EQ(e->getMotionStreak()->getStroke(), 12.0f);
    // One below the z_order of 2 in the data.
    EXPECT_EQ(e->getMotionStreak()->getLocalZOrder(), 1);

    // An image that cannot be read: no streak, and nothing else breaks.
    assets.write("bad.png", "");
    // The file exists but is empty, so it is found and then fails to decode.
    BaseElement* bad = make(R"({"motion_streak": {"enable": true, "img": "bad.png"}})");
    frames(1);
    EXPECT_EQ(bad->getMotionStreak(), nullptr);
}

// Takes one file of each kind, armature, image, plist and scene, as the suffix decides what the
// element tries to build.
TEST_F(AmFileTest, AFileThatCannotBeLoadedLeavesNoVisual)
{
    for (const char* json : {R"({"am_file": "am/none.ExportJson"})", R"({"am_file": "none.png"})",
                             R"({"am_file": "none.plist"})", R"({"am_file": "none.json"})"}) {
        SCOPED_TRACE(json);
        BaseElement* e = make(json);
        EXPECT_EQ(e->getArmature(), nullptr);
        EXPECT_EQ(e->getWidget(), nullptr);
        EXPECT_EQ(e->getSprite(), nullptr);
        // No child at all may remain, so a load that fails halfway must not leave an empty node
        // behind.
        EXPECT_TRUE(e->getChildren().empty());
        // With no visual to play on, the request is dropped rather than kept in the queue.
        e->playAm("idle", -1);
        EXPECT_TRUE(e->getAmQueue().empty());
    }
}

} // namespace
