// Named widgets and child elements of an element, looked up once and kept: a
// widget asked for before the layout is there is looked for again, a miss
// once it is there is kept, a child element that has gone reads as none.
#include "support/ElementFixture.h"
#include "support/ScratchAssets.h"
#include "Base/App/FileCache.h"
#include "Base/Element/WidgetCache.h"
#include "engine/renderer/TextureCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutAction.h"
#include "engine/ui/Text.h"

namespace {

const char* const kPanelFile = R"({
  "widgetTree": {"type": "Panel", "name": "panel_root", "width": 200, "height": 100, "children": [
    {"type": "Button", "name": "Button_go", "x": 50, "y": 50, "width": 60, "height": 30},
    {"type": "Label", "name": "Label_title", "x": 10, "y": 10, "text": "title"}]}
})";

// An element that takes its layout when the test says.
class LateLayout : public BaseElement {
public:
    using BaseElement::initLayoutVisual;
};

class WidgetCacheTest : public ElementTest {
protected:
    void SetUp() override
    {
        ElementTest::SetUp();
        assets.write("ui/panel.ExportJson", kPanelFile);
    }
    void TearDown() override
    {
        engine::Director::destroyInstance();
        FileCache::clear();
        engine::ui::LayoutActionManager::getInstance()->releaseActions();
        engine::TextureCache::getInstance()->removeAllTextures();
        ElementTest::TearDown();
    }
    LateLayout* withLayout()
    {
        auto* e = make<LateLayout>();
        e->initLayoutVisual(data(R"({"am_file": "ui/panel.ExportJson"})"));
        return e;
    }
    testsupport::ScratchAssets assets;
};

TEST_F(WidgetCacheTest, AWidgetIsFoundOnceTheLayoutIsThere)
{
    auto* e = make<LateLayout>();
    WidgetCache cache(e);
    EXPECT_EQ(cache.widget("Button_go"), nullptr); // no layout yet
    e->initLayoutVisual(data(R"({"am_file": "ui/panel.ExportJson"})"));
    ASSERT_NE(e->getWidget(), nullptr);
    EXPECT_EQ(cache.widget("Button_go"), e->findWidgetByName("Button_go"));
    EXPECT_NE(cache.widget("Button_go"), nullptr);
}

TEST_F(WidgetCacheTest, WidgetsReadAsTheirClassOrNone)
{
    WidgetCache cache(withLayout());
    const struct {
        const char* name;
        bool asButton;
        bool asText;
    } cases[] = {
        {"Button_go", true, false},
        {"Label_title", false, true},
        {"panel_root", false, false},
        {"Button_gone", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cache.widgetAs<engine::ui::Button>(c.name) != nullptr, c.asButton) << c.name;
        EXPECT_EQ(cache.widgetAs<engine::ui::Text>(c.name) != nullptr, c.asText) << c.name;
    }
}

TEST_F(WidgetCacheTest, AMissOnceTheLayoutIsThereIsKept)
{
    LateLayout* e = withLayout();
    WidgetCache cache(e);
    EXPECT_EQ(cache.widget("Label_late"), nullptr);
    auto* late = engine::ui::Text::create();
    late->setName("Label_late");
    e->getWidget()->addChild(late);
    ASSERT_EQ(e->findWidgetByName("Label_late"), late);
    EXPECT_EQ(cache.widget("Label_late"), nullptr);
}

TEST_F(WidgetCacheTest, AChildElementThatHasGoneReadsAsNone)
{
    BaseElement* owner = make();
    BaseElement* child = make("{}", owner);
    child->setIName("icon");
    WidgetCache cache(owner);
    EXPECT_EQ(cache.element("icon"), child);
    EXPECT_EQ(cache.element("missing"), nullptr);
    child->removeFromParent();
    frames(1); // the factory's pool lets it go at the frame's end
    EXPECT_EQ(cache.element("icon"), nullptr);
}

} // namespace
