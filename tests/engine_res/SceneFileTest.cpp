// Scene files: the node tree, the canvas size and the GUI component.
#include "TestSupport.h"

#include "engine/ui/LayoutAction.h"
#include "engine/ui/SceneReader.h"

using namespace engine;
using namespace engine::ui;

// Loads scene descriptions through SceneReader, from fixture files and from JSON strings, and
// checks the node tree that comes out. A description that cannot be used gives null and a log line
// naming its path, even when the fault lies in a nested object or component. An unusable z-order
// is milder: the node is built with the default.
class SceneFiles : public restest::ResourceTest {
protected:
    void TearDown() override
    {
        // This manager is a singleton that outlives a test, so actions a loaded layout left in it
        // are released before the director goes.
        LayoutActionManager::getInstance()->releaseActions();
        Director::destroyInstance();
        ResourceTest::TearDown();
    }
};

TEST_F(SceneFiles, BuildsTheTreeWithItsCanvasSizeAndGuiComponent)
{
    // The path is relative to the asset root, which the base fixture points at the test pack.
    Node* root = SceneReader::getInstance()->createNodeWithSceneFile("scene/stage.json");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getName(), "stage_root");
    EXPECT_EQ(root->getContentSize(), Size(480, 800));

    auto* gui = dynamic_cast<GUIComponent*>(root->getComponent("GUIComponent"));
    ASSERT_NE(gui, nullptr);
    EXPECT_EQ(gui->getOwner(), root);
    UILayer* layer = gui->getTouchGroup();
    ASSERT_NE(layer, nullptr);
    // The layer is an ordinary child of the scene root, while the loaded widgets hang below the
    // layer's own root widget.
    EXPECT_EQ(layer->getParent(), root);
    EXPECT_EQ(gui->getWidget()->getName(), "panel_root");
    EXPECT_EQ(gui->getWidget()->getWidgetParent(), layer->getRootWidget());
    EXPECT_NE(layer->getWidgetByName("btn_ok"), nullptr);

    Node* hud = root->getChildByName("hud");
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->getTag(), 3);
    EXPECT_EQ(hud->getPosition(), Vec2(10, 20));
    EXPECT_EQ(hud->getLocalZOrder(), 2);
    ASSERT_NE(hud->getChildByName("deep"), nullptr);
    EXPECT_FALSE(hud->getChildByName("deep")->isVisible());
    EXPECT_EQ(root->getChildByName("plain")->getTag(), -1);
    // Only direct children count: "deep" belongs to "hud" and is left out.
    EXPECT_EQ(root->getChildrenCount(), 3u); // the touch layer and two objects
}

TEST_F(SceneFiles, BadFilesLogTheFileAndGiveNothing)
{
    struct Case {
        const char* text;
        const char* reason;
    };
    const Case cases[] = {
        {"", "empty file"},
        {"{\"classname\": ", ""},
        {"{\"name\": \"x\"}", "classname"},
        {"{\"classname\": \"CCNode\", \"gameobjects\": [ {\"name\": \"no kind\"} ]}", "classname"},
        {"{\"classname\": \"CCNode\", \"components\": [ {\"classname\": \"Other\", \"file\": \"a\"} ]}",
         "GUIComponent"},
        {"{\"classname\": \"CCNode\", \"components\": [ {\"classname\": \"GUIComponent\", \"file\": "
         "\"none.ExportJson\"} ]}",
         "none.ExportJson"},
    };
    for (const Case& c : cases) {
        // Cases share one path, so a line left by an earlier case could otherwise satisfy the
        // check.
        ResourceLog::clear();
        EXPECT_EQ(SceneReader::getInstance()->createNodeWithSceneText(c.text, "scene/bad.json"), nullptr) << c.text;
        // The path and the reason must stand in the same log line.
        EXPECT_TRUE(logged("scene/bad.json", c.reason)) << c.text;
    }
    ResourceLog::clear();
    EXPECT_EQ(SceneReader::getInstance()->createNodeWithSceneFile("scene/missing.json"), nullptr);
    EXPECT_TRUE(logged("scene/missing.json"));
    EXPECT_EQ(GUIComponent::create(nullptr), nullptr);
}

// Numbers a field cannot hold keep that field's default (a z-order of 1e10 is not an int).
TEST_F(SceneFiles, OutOfRangeNumbersKeepTheirDefaults)
{
    struct Case {
        const char* zorder;
        int expected;
    };
    // 2147483648 is one more than the largest 32-bit int. -3.0 is accepted because its value is
    // whole, and a quoted 5 is a string, not a number, so it gives 0.
    const Case cases[] = {{"1e10", 0}, {"-1e10", 0}, {"2147483648", 0}, {"7", 7}, {"-3.0", -3}, {"\"5\"", 0}};
    for (const Case& c : cases) {
        // The value goes in as raw JSON, so the quotes in the last case become part of the
        // document.
        std::string text = std::string("{\"classname\": \"CCNode\", \"zorder\": ") + c.zorder + "}";
        Node* root = SceneReader::getInstance()->createNodeWithSceneText(text, "scene/z.json");
        ASSERT_NE(root, nullptr) << c.zorder;
        EXPECT_EQ(root->getLocalZOrder(), c.expected) << c.zorder;
    }
}
