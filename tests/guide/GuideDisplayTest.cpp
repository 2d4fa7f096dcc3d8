// The guide's step display and touch filter over a real World: the target of
// a step, the dialog and darkened layer, the hiding while the target is
// covered, the skip of a failed target, taps and drags.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "Base/Data/Tables/GameData.h"
#include "Base/Data/Tables/SideTables.h"
#include "Base/Element/Kinds/RichTextElement.h"
#include "System/UI/ConfirmDialog.h"
#include "System/UI/GuideCenter.h"
#include "engine/2d/ClippingNode.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "guide/GuideRows.h"
#include "support/UIFixture.h"

namespace {

using guidetest::current;
using guidetest::row;

const char* const kFollowTip = "请按照引导指示点击";

// The menu screen, noting its clicks.
class MenuScreen : public UIElement {
public:
    void onClicked(const std::string& name) override
    {
        clicks.push_back(name);
        UIElement::onClicked(name);
    }
    std::vector<std::string> clicks;
};

BaseElement* constructMenu()
{
    return new MenuScreen();
}

class GuideDisplayTest : public UITest {
protected:
    static void SetUpTestSuite()
    {
        UITest::SetUpTestSuite();
        // The guide table and layouts of this suite shadow the pack's.
        engine::FileUtils::getInstance()->setSearchPaths({std::string(VIRETH_TEST_DATA_DIR) + "/fixtures/display/",
                                                          std::string(VIRETH_SOURCE_DIR) + "/tests/ui/fixtures/"});
        GameData::getInstance()->preloadData();
        ElementFactory::registerClass("StageInfoElement", &constructMenu);
        rapidjson::Document doc;
        doc.Parse(R"([
            {"c_name": "gd/menu", "class_type": "StageInfoElement", "am_file": "ui/guideMenu.ExportJson"},
            {"c_name": "gd/dialog", "class_type": "ConfirmDialog", "am_file": "ui/guideDialog.ExportJson"},
            {"c_name": "gd/hand"}
        ])");
        GameData::getInstance()->addElementGroup("gd", "guide_display", doc);
    }

    void SetUp() override
    {
        // The textures of the pack's hand (armature and particles) stay
        // cached for the process.
        engine::TextureCache::getInstance()->addImage("armature/sample_plane0.png");
        engine::TextureCache::getInstance()->addImage("particle/fire.png");
        UITest::SetUp();
        menu = screen<MenuScreen>("gd/menu");
        ASSERT_NE(menu, nullptr);
        menu->setPosition(engine::Vec2(240, 400)); // its layout covers the world
        world->setSceneElement(menu);
        // The tap effect's armature data would outlive the test.
        world->setShowTapEffect(false);
        button = dynamic_cast<engine::ui::Button*>(menu->findWidgetByName("btn_go"));
        ASSERT_NE(button, nullptr);
        guide()->resume();
    }

    static GuideCenter* guide() { return GuideCenter::getInstance(); }
    // The floating tips with that text shown in the world.
    int tipsShown(const std::string& text) const
    {
        int n = 0;
        for (engine::Node* child : world->getChildren())
            if (auto* e = dynamic_cast<BaseElement*>(child))
                if (auto* label = dynamic_cast<engine::ui::Text*>(e->findWidgetByName("Label_msg")))
                    n += label->getStringValue() == text;
        return n;
    }

    MenuScreen* menu = nullptr;
    engine::ui::Button* button = nullptr;
};

TEST_F(GuideDisplayTest, ATapStepShowsOverItsTargetAndTapsOutsideAreTheGuides)
{
    guide()->startParagraph(row("tap_1"));
    frames(2);
    ASSERT_TRUE(guide()->isGuideShow());
    EXPECT_EQ(guide()->getTargetWidget(), button);
    ASSERT_NE(guide()->getDialog(), nullptr);
    EXPECT_EQ(guide()->getDialog()->getLocalZOrder(), 60);
    EXPECT_EQ(guide()->getDialog()->getFrame()->getPosition(), engine::Vec2(240, 300));
    ASSERT_NE(guide()->getBlackLayer(), nullptr);
    EXPECT_TRUE(guide()->getBlackLayer()->isInverted());
    ASSERT_NE(guide()->getHand(), nullptr);
    frames(1);
    // The hand follows the button's centre.
    EXPECT_EQ(guide()->getHand()->getPosition(), engine::Vec2(240, 120));
    EXPECT_EQ(guide()->getTouchRc(), engine::Rect(160, 90, 160, 60));

    // Outside: swallowed, the tip shows, the button hears nothing.
    tap({400, 600});
    EXPECT_EQ(tipsShown(kFollowTip), 1);
    EXPECT_TRUE(menu->clicks.empty());
    EXPECT_EQ(current(), "tap_1");
    // On the button: the step completes and the click reaches the screen.
    tap({240, 120});
    EXPECT_EQ(menu->clicks, std::vector<std::string>{"btn_go"});
    EXPECT_EQ(current(), "tap_2");
    EXPECT_EQ(guide()->getBlackLayer(), nullptr);
    EXPECT_EQ(guide()->getHand(), nullptr);
}

TEST_F(GuideDisplayTest, ACoveredTargetHidesTheDisplayUntilItIsFree)
{
    guide()->startParagraph(row("tap_1"));
    frames(2);
    ASSERT_TRUE(guide()->isGuideShow());
    // A touchable panel over the button.
    auto* cover = engine::ui::Layout::create();
    cover->setSize(engine::Size(480, 800));
    cover->setTouchEnabled(true);
    menu->getWidget()->addChild(cover, 10);
    frames(7); // the check runs every 0.1 s
    EXPECT_FALSE(guide()->isShown());
    EXPECT_FALSE(guide()->isGuideShow());
    EXPECT_FALSE(guide()->getDialog()->isVisible());
    EXPECT_FALSE(guide()->onTouchBegan({400, 600})); // every touch passes
    guide()->onTouchEnded({400, 600});
    cover->removeFromParent();
    frames(7);
    EXPECT_TRUE(guide()->isGuideShow());
    EXPECT_TRUE(guide()->getDialog()->isVisible());
}

TEST_F(GuideDisplayTest, AFailedTargetIsSkippedOrWaitedFor)
{
    button->setEnabled(false);
    guide()->startParagraph(row("skip_1"));
    frames(2);
    // Skipped at once, nothing shown.
    EXPECT_EQ(current(), "skip_2");
    EXPECT_FALSE(guide()->isGuideShow());

    guide()->reset();
    guide()->resume();
    int ended = 0;
    guide()->startParagraph(row("wait_1"));
    guide()->showGuide([&ended] { ++ended; });
    frames(2);
    EXPECT_EQ(current(), "wait_1");
    EXPECT_FALSE(guide()->isGuideShow());
    frames(2);
    ThreadMgr::getInstance()->update(1.0f / 60.0f);
    EXPECT_EQ(ended, 1); // the game goes on
    // Once the button can be used, the display comes at the row's delay.
    button->setEnabled(true);
    frames(31);
    EXPECT_TRUE(guide()->getTargetWidget() == button);
}

TEST_F(GuideDisplayTest, ADragStepCompletesAfterAHundredPointsAcross)
{
    guide()->startParagraph(row("drag_1"));
    frames(13);                          // the row's delay, 0.2 s
    ASSERT_TRUE(guide()->isGuideShow()); // its highlight box shows
    ASSERT_EQ(guide()->getStepElements().size(), 1u);

    struct Case {
        engine::Vec2 start, end;
        bool completes;
    };
    const Case cases[] = {
        {{200, 400}, {299, 400}, false}, // 99 points
        {{240, 330}, {240, 700}, false}, // vertical
        {{20, 400}, {200, 400}, false},  // began outside the area
        {{200, 400}, {100, 420}, true},  // 100 points back
    };
    // The filter as the World asks it for a touch it took.
    for (const Case& c : cases) {
        guide()->onTouchBegan(c.start);
        EXPECT_FALSE(guide()->onTouchMoved(c.end)); // a drag step lets moves through
        guide()->onTouchEnded(c.end);
        frames(13);
        EXPECT_EQ(current() == "drag_2", c.completes) << c.end.x << "," << c.end.y;
    }
}

TEST_F(GuideDisplayTest, ADialogStaysForTheNextStepOfTheSameDialog)
{
    guide()->startParagraph(row("tap_1"));
    frames(2);
    ASSERT_NE(guide()->getDialog(), nullptr);
    EXPECT_EQ(guide()->getDialog()->getMessage(), "点这里");
    // A tap step's dialog goes with it.
    guide()->changeToNextGuide();
    EXPECT_EQ(guide()->getDialog(), nullptr);

    guide()->reset();
    guide()->resume();
    guide()->startParagraph(row("talk_1"));
    frames(2);
    ConfirmDialog* dialog = guide()->getDialog();
    ASSERT_NE(dialog, nullptr);
    // The next step is shown on demand, at once, in the same dialog: kept.
    guide()->changeToNextGuide();
    EXPECT_EQ(guide()->getDialog(), dialog);
    guide()->showGuide(nullptr);
    frames(2);
    EXPECT_EQ(guide()->getDialog(), dialog);
    EXPECT_EQ(dialog->getMessage(), "二");
    EXPECT_TRUE(guide()->isGuideShow());
    // talk_3 shows by itself: the dialog of talk_2 goes first.
    guide()->changeToNextGuide();
    EXPECT_EQ(guide()->getDialog(), nullptr);
    frames(2);
    ASSERT_NE(guide()->getDialog(), nullptr);
    EXPECT_EQ(guide()->getDialog()->getMessage(), "三");
}

TEST_F(GuideDisplayTest, TheDialogTypesItsTextAndATapShowsItWhole)
{
    // Typed in after 0.2 s at a character a frame; "next_tip" waits for it.
    for (bool tapWhileTyping : {false, true}) {
        guide()->reset();
        guide()->resume();
        guide()->startParagraph(row("typed_1"));
        frames(2);
        ConfirmDialog* dialog = guide()->getDialog();
        ASSERT_NE(dialog, nullptr);
        auto* text = dynamic_cast<RichTextElement*>(dialog->getRichTextMessage());
        ASSERT_NE(text, nullptr);
        engine::ui::Widget* tip = dialog->findWidgetByName("next_tip");
        ASSERT_NE(tip, nullptr);
        EXPECT_FALSE(tip->isEnabled());
        frames(14); // past the wait, two characters in
        EXPECT_FALSE(tip->isEnabled());
        EXPECT_TRUE(guide()->onTouchBegan({10, 10})); // swallowed while typing
        if (tapWhileTyping) {
            EXPECT_TRUE(guide()->onTouchEnded({10, 10}));
            EXPECT_TRUE(tip->isEnabled());
            EXPECT_EQ(text->getMarkup(), "你好世界");
            frames(10); // the stopped typing does not come back
            EXPECT_EQ(text->getMarkup(), "你好世界");
        } else {
            EXPECT_NE(text->getMarkup(), "你好世界");
            frames(10);
            EXPECT_TRUE(tip->isEnabled());
            EXPECT_EQ(text->getMarkup(), "你好世界");
        }
    }
    guide()->reset();
}

TEST_F(GuideDisplayTest, WithTheFilterOffEveryTouchPasses)
{
    guide()->startParagraph(row("tap_1"));
    frames(2);
    ASSERT_TRUE(guide()->isGuideShow());
    guide()->setTouchFilterOn(false);
    EXPECT_FALSE(guide()->onTouchBegan({400, 600}));
    EXPECT_FALSE(guide()->onTouchMoved({410, 600}));
    EXPECT_FALSE(guide()->onTouchEnded({410, 600}));
    EXPECT_EQ(tipsShown(kFollowTip), 0);
    EXPECT_TRUE(guide()->isGuideShow()); // the display stays as it was
    guide()->setTouchFilterOn(true);
    EXPECT_TRUE(guide()->onTouchBegan({400, 600}));
}

TEST_F(GuideDisplayTest, ThePacksGuideDialogAndHighlightHaveTheirParts)
{
    ConfirmDialog* dialog = ConfirmDialog::createDialog("uic/guideDialog", "");
    ASSERT_NE(dialog, nullptr);
    EXPECT_NE(dialog->getFrame(), nullptr);
    EXPECT_NE(dialog->getImage(), nullptr);
    EXPECT_NE(dialog->getRichTextMessage(), nullptr);
    EXPECT_NE(dialog->findWidgetByName("next_tip"), nullptr);
    BaseElement* box = world->createElement("effects/highlight", "this");
    ASSERT_NE(box, nullptr);
    EXPECT_NE(box->findWidgetByName("Image_h"), nullptr);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(GuideDisplayTest, VisualsThatLeftTheWorldEndTheShow)
{
    guide()->startParagraph(row("tap_1"));
    frames(2);
    ASSERT_TRUE(guide()->isGuideShow());
    // The hand (the first step element) goes with a scene change.
    guide()->getHand()->removeFromParent();
    EXPECT_FALSE(guide()->isGuideShow());
    EXPECT_EQ(guide()->getDialog(), nullptr);
    EXPECT_EQ(guide()->getBlackLayer(), nullptr);
    EXPECT_TRUE(guide()->getStepElements().empty());
    EXPECT_FALSE(guide()->onTouchBegan({400, 600})); // touches pass again
    EXPECT_TRUE(guide()->isGuideOn());               // the step itself stays current
}

} // namespace
