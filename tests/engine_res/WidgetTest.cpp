// Layout files, widgets, list views, touches and layout actions.
#include "TestSupport.h"

#include "engine/2d/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutAction.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "engine/ui/UILayer.h"

using namespace engine;
using namespace engine::ui;

// Checks widgets loaded from layout files or built by hand through their properties, world
// positions and reported events. The tests share process-wide singletons, so the fixture clears
// layout actions and reloads the icon frames before each test, and drops the actions and the
// director afterwards. Touch tests put widgets on a UILayer in a running scene and feed it points,
// through the dispatcher or straight into its handle calls. Timed tests move the clock with
// `step`, counted in frames of 1/60 s, so their expected values are exact frame counts.
class Widgets : public restest::ResourceTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first here and the base teardown runs last below, so this class's
        // own work stays inside the base's.
        ResourceTest::SetUp();
        LayoutActionManager::getInstance()->releaseActions();
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile("ui/icons.plist");
    }
    void TearDown() override
    {
        LayoutActionManager::getInstance()->releaseActions();
        Director::destroyInstance();
        ResourceTest::TearDown();
    }
    static Widget* dialog() { return LayoutReader::getInstance()->widgetFromJsonFile("layout/dialog.ExportJson"); }
    // Flattens a tree depth first, each parent before its children. For a scroll view the walk
    // goes on with the inner container's children, so the container itself adds no name. The
    // result shows names and order but not nesting depth.
    static std::vector<std::string> names(Widget* w)
    {
        std::vector<std::string> out{w->getName()};
        std::vector<Widget*> kids = w->getWidgetChildren();
        if (auto* sv = dynamic_cast<ScrollView*>(w)) kids = sv->getInnerContainer()->getWidgetChildren();
        for (Widget* c : kids)
            for (const auto& n : names(c)) out.push_back(n);
        return out;
    }
};

TEST_F(Widgets, LayoutFileGivesTheNamedTreeWithItsProperties)
{
    Widget* root = dialog();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getDescription(), "Panel");
    EXPECT_EQ(root->getSize(), Size(480, 800));
    // The cast is unchecked and relies on the root being a Layout; the dynamic casts below suit
    // widgets whose class is itself under test.
    EXPECT_EQ(static_cast<Layout*>(root)->getBackGroundColorOpacity(), 100);

    auto* ok = dynamic_cast<Button*>(root->findWidgetByName("btn_ok"));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->getTag(), 7);
    EXPECT_EQ(ok->getTitleText(), "OK");
    EXPECT_TRUE(ok->isTouchEnabled());
    EXPECT_EQ(ok->getCurrentTextureName(), "ui/plain/sword.png");
    EXPECT_EQ(ok->getWidgetParent()->getName(), "frame");
    EXPECT_EQ(ok->getWorldPosition(), Vec2(140, 250)); // frame at (40, 200) plus (100, 50)

    auto* cancel = dynamic_cast<Button*>(root->findWidgetByName("btn_cancel"));
    ASSERT_NE(cancel, nullptr);
    // The disabled state comes from the file. The clone and touch tests rely on it too, so
    // changing it in the layout affects all three.
    EXPECT_FALSE(cancel->isEnabled());
    EXPECT_EQ(dynamic_cast<Text*>(root->findWidgetByName("text_title"))->getStringValue(), "Hello");
    EXPECT_EQ(dynamic_cast<LoadingBar*>(root->findWidgetByName("ProgressBar_hp"))->getPercent(), 40);
    EXPECT_TRUE(dynamic_cast<CheckBox*>(root->findWidgetByName("check_sound"))->getSelectedState());
    EXPECT_EQ(dynamic_cast<TextField*>(root->findWidgetByName("input_name"))->getMaxLength(), 8);
    EXPECT_EQ(dynamic_cast<TextBMFont*>(root->findWidgetByName("num_gold"))->getStringValue(), "1234");
    EXPECT_EQ(dynamic_cast<TextAtlas*>(root->findWidgetByName("num_level"))->getSize(), Size(20, 14));
    auto* image = dynamic_cast<ImageView*>(root->findWidgetByName("Image"));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getSize(), Size(8, 6));
    auto* scroll = dynamic_cast<ScrollView*>(root->findWidgetByName("scroll_text"));
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->getInnerContainerSize(), Size(400, 300));
    EXPECT_NE(root->findWidgetByName("text_long"), nullptr); // found inside the scroll view
    EXPECT_EQ(root->findWidgetByName("nope"), nullptr);

    // Renaming is seen by later look-ups.
    root->findWidgetByName("ProgressBar_hp")->setName("playerHpBar");
    EXPECT_NE(root->findWidgetByName("playerHpBar"), nullptr);
}

// The rows sit on and just past both limits to tell clamping from plain narrowing: cast to
// uint8_t, -5 would give 251, 256 would give 0 and 300 would give 44.
TEST_F(Widgets, OpacitiesAndColoursOutOfRangeAreClamped)
{
    struct Case {
        int value;
        uint8_t expected;
    };
    const Case cases[] = {{-5, 0}, {0, 0}, {128, 128}, {255, 255}, {256, 255}, {300, 255}};
    for (const Case& c : cases) {
        // One number goes into three fields, so the widget opacity, the background opacity and the
        // red channel must all follow the same rule.
        const std::string v = std::to_string(c.value);
        Widget* w = LayoutReader::getInstance()->widgetFromJsonText(
            "{\"widgetTree\": {\"type\": \"Panel\", \"opacity\": " + v + ", \"bgOpacity\": " + v + ", \"color\": [" +
                v + ", 0, 0]}}",
            "clamp.ExportJson");
        ASSERT_NE(w, nullptr) << c.value;
        EXPECT_EQ(w->getOpacity(), c.expected) << c.value;
        EXPECT_EQ(static_cast<Layout*>(w)->getBackGroundColorOpacity(), c.expected) << c.value;
        EXPECT_EQ(w->getColor().r, c.expected) << c.value;
    }
}

TEST_F(Widgets, ClonesKeepNamesAndAreIndependent)
{
    Widget* root = dialog();
    ASSERT_NE(root, nullptr);
    Widget* copy = root->clone();
    // Compares the flattened lists, so a child lost, added or reordered by cloning shows up here,
    // including those inside the scroll view.
    EXPECT_EQ(names(copy), names(root));
    auto* title = dynamic_cast<Text*>(copy->findWidgetByName("text_title"));
    ASSERT_NE(title, nullptr);
    // The change is made on the copy and then looked for in the original, which would read
    // "Changed" if the two shared their text widget.
    title->setText("Changed");
    EXPECT_EQ(dynamic_cast<Text*>(root->findWidgetByName("text_title"))->getStringValue(), "Hello");
    EXPECT_EQ(copy->findWidgetByName("btn_ok")->getTag(), 7);
    EXPECT_FALSE(copy->findWidgetByName("btn_cancel")->isEnabled());
    EXPECT_EQ(copy->findWidgetByName("btn_ok")->getPosition(), Vec2(100, 50));
    // Extra render nodes are not copied.
    root->addNode(Node::create(), 0, 42);
    EXPECT_EQ(root->clone()->getNodes().size(), 0u);
}

TEST_F(Widgets, MalformedLayoutsLogTheFileAndGiveNothing)
{
    const char* bad[] = {"layout/truncated.ExportJson",    "layout/bad_type.ExportJson", "layout/no_tree.ExportJson",
                         "layout/bad_children.ExportJson", "layout/absent.ExportJson",   "am/hero.ExportJson"};
    for (const char* file : bad) {
        SCOPED_TRACE(file);
        // Cleared for each file, so a line logged for an earlier one cannot satisfy the check
        // below.
        ResourceLog::clear();
        EXPECT_EQ(LayoutReader::getInstance()->widgetFromJsonFile(file), nullptr);
        EXPECT_TRUE(logged(file));
        // For an unknown widget type the log must name the type as well as the file, so that the
        // faulty entry can be found.
        if (std::string(file).find("bad_type") != std::string::npos) {
            EXPECT_TRUE(logged(file, "\"Slider\""));
        }
    }
}

TEST_F(Widgets, ListViewKeepsItsItemsInOrderAndLaysThemOut)
{
    auto* list = dynamic_cast<ListView*>(dialog()->findWidgetByName("listview_items"));
    ASSERT_NE(list, nullptr);
    Widget* row = LayoutReader::getInstance()->widgetFromJsonFile("layout/row.ExportJson");
    ASSERT_NE(row, nullptr);
    list->setItemModel(row);
    list->pushBackDefaultItem();
    list->pushBackDefaultItem();
    Widget* custom = Layout::create();
    custom->setName("custom");
    custom->setSize(Size(400, 30));
    // Writing d for a default item and c for the custom one, the list goes from d d to d c d here,
    // and the insertion at 0 then makes it d d c d. That is why the custom item is expected at
    // index 2.
    list->insertCustomItem(custom, 1);
    list->insertDefaultItem(0);
    ASSERT_EQ(list->getItemCount(), 4);
    EXPECT_EQ(list->getItem(2), custom);
    EXPECT_EQ(list->getIndex(custom), 2);
    // Index 4 is one past the end and -1 lies before the start; both must give null, not a
    // neighbouring item.
    EXPECT_EQ(list->getItem(4), nullptr);
    EXPECT_EQ(list->getItem(-1), nullptr);
    EXPECT_EQ(list->getItem(0)->getName(), "row");
    // Each default item must be a widget of its own and not the model added twice.
    EXPECT_NE(list->getItem(0), list->getItem(1));

    // 50 + 50 + 30 + 50 with three margins of 4: 192, so the 200-high view is
    // not exceeded; items are stacked from the top.
    EXPECT_EQ(list->getInnerContainerSize(), Size(400, 200));
    // Each y is the item's lower edge, counted down from 200: 200 - 50 = 150, then 150 - 4 - 50 =
    // 96, then 96 - 4 - 30 = 62.
    EXPECT_EQ(list->getItem(0)->getPosition().y, 150);
    EXPECT_EQ(list->getItem(1)->getPosition().y, 96);
    EXPECT_EQ(list->getItem(2)->getPosition().y, 62); // panels anchor at their lower left

    list->pushBackDefaultItem(); // now 246 high: the top is shown
    EXPECT_EQ(list->getInnerContainerSize().height, 246);
    // Showing the top means the inner container's upper edge meets the view's, so its y is the
    // view height less its own: 200 - 246 = -46. At 100 percent the lower edges meet instead and y
    // is 0.
    EXPECT_EQ(list->getInnerContainer()->getPositionY(), -46);
    list->jumpToPercentVertical(100);
    EXPECT_EQ(list->getInnerContainer()->getPositionY(), 0);

    list->removeItem(2);
    EXPECT_EQ(list->getIndex(custom), -1);
    // The item is read after its removal, so it must outlive the list's hold on it. No frame is
    // stepped between its creation and this line.
    EXPECT_EQ(custom->getParent(), nullptr);
    list->removeLastItem();
    EXPECT_EQ(list->getItemCount(), 3);
    // An item that leaves by itself is no item any more.
    list->getItem(0)->removeFromParent();
    EXPECT_EQ(list->getItemCount(), 2);
    // The remaining items close the gap: two rows and a margin take 104, the container is back at
    // 200 high, and the first row is again at 200 - 50.
    EXPECT_EQ(list->getItem(0)->getPosition().y, 150);
    list->removeAllItems();
    EXPECT_EQ(list->getItemCount(), 0);
    list->removeItem(0); // nothing to remove
}

// Four items of 50 make a 200-high container in a 100-high view, hence the start at -100. The
// scroll lasts 0.1 s, which is six frames: after five it is still running, and the sixth must land
// exactly on 0.
TEST_F(Widgets, TimedScrollReachesTheBottomOnTheSchedulerAndReports)
{
    Scene* scene = runScene();
    auto* list = ListView::create();
    list->setSize(Size(100, 100));
    for (int i = 0; i < 4; ++i) {
        Widget* w = Layout::create();
        w->setSize(Size(100, 50));
        list->pushBackCustomItem(w);
    }
    scene->addChild(list);
    std::vector<ScrollViewEventType> events;
    // Attached after the items are added, so the count below holds just the events of the timed
    // scroll.
    list->addEventListenerScrollView([&](Ref*, ScrollViewEventType t) { events.push_back(t); });
    EXPECT_EQ(list->getInnerContainer()->getPositionY(), -100);
    list->scrollToBottom(0.1f, true);
    step(5);
    EXPECT_TRUE(list->isAutoScrolling());
    EXPECT_LT(list->getInnerContainer()->getPositionY(), 0);
    step(1);
    EXPECT_FALSE(list->isAutoScrolling());
    EXPECT_EQ(list->getInnerContainer()->getPositionY(), 0);
    // Six frames give one Scrolling event each, and the arrival adds ScrollToBottom after the last
    // of them.
    ASSERT_EQ(events.size(), 7u);
    EXPECT_EQ(events[5], ScrollViewEventType::Scrolling);
    EXPECT_EQ(events[6], ScrollViewEventType::ScrollToBottom);
}

TEST_F(Widgets, TouchesGoToTheTopMostActiveWidget)
{
    Scene* scene = runScene();
    UILayer* layer = UILayer::create();
    scene->addChild(layer);
    Widget* root = dialog();
    layer->addWidget(root);
    std::vector<std::pair<std::string, TouchEventType>> seen;
    // The listener keeps `seen` by reference and the name by value, since `name` is gone once this
    // lambda returns while the listener lives on.
    auto listen = [&](const char* name) {
        root->findWidgetByName(name)->addTouchEventListener(
            [&seen, name](Ref*, TouchEventType t) { seen.emplace_back(name, t); });
    };
    listen("btn_ok");
    listen("btn_cancel");

    // btn_ok covers (80..200, 230..270) in world coordinates.
    EXPECT_EQ(layer->findWidgetAt(Vec2(140, 250)), root->findWidgetByName("btn_ok"));
    EXPECT_EQ(layer->findWidgetAt(Vec2(340, 250)), nullptr); // btn_cancel is disabled
    EXPECT_EQ(layer->findWidgetAt(Vec2(10, 10)), nullptr);   // panels are not touch enabled

    auto* dispatcher = Director::getInstance()->getTouchDispatcher();
    // From here touches arrive through the director's dispatcher, not by direct calls on the
    // layer. The registration is undone at the end of the test.
    layer->registerTouch(0);
    dispatcher->touchBegan(0, Vec2(140, 250));
    EXPECT_TRUE(root->findWidgetByName("btn_ok")->isHighlighted());
    // Still inside the button, so the release there counts as Ended; the second press is released
    // outside and must give Canceled.
    dispatcher->touchMoved(0, Vec2(150, 255));
    dispatcher->touchEnded(0, Vec2(150, 255));
    dispatcher->touchBegan(0, Vec2(140, 250));
    dispatcher->touchEnded(0, Vec2(400, 400)); // released elsewhere
    using T = TouchEventType;
    std::vector<std::pair<std::string, TouchEventType>> expected = {{"btn_ok", T::Began},
                                                                    {"btn_ok", T::Moved},
                                                                    {"btn_ok", T::Ended},
                                                                    {"btn_ok", T::Began},
                                                                    {"btn_ok", T::Canceled}};
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(root->findWidgetByName("btn_ok")->isHighlighted());

    // Hidden ancestors hide their subtree; a child outside its clipping parent is not hit.
    root->findWidgetByName("frame")->setVisible(false);
    // The button's own visible flag is untouched; the hit test has to take its ancestors into
    // account.
    EXPECT_EQ(layer->findWidgetAt(Vec2(140, 250)), nullptr);
    root->findWidgetByName("frame")->setVisible(true);
    auto* frame = static_cast<Layout*>(root->findWidgetByName("frame"));
    // The button is 120 x 40 and centred on its position, so at the frame's corner (40, 200) it
    // covers (-20..100, 180..220). The point (30, 190) is then on the button but outside the
    // frame, and clipping alone decides whether it is hit.
    root->findWidgetByName("btn_ok")->setPosition(Vec2(0, 0)); // half outside the frame
    EXPECT_NE(layer->findWidgetAt(Vec2(30, 190)), nullptr);
    frame->setClippingEnabled(true);
    EXPECT_EQ(layer->findWidgetAt(Vec2(30, 190)), nullptr);
    layer->unregisterTouch();
}

TEST_F(Widgets, CheckBoxAndTextFieldReactToCompletedTaps)
{
    Scene* scene = runScene();
    UILayer* layer = UILayer::create();
    scene->addChild(layer);
    Widget* root = dialog();
    layer->addWidget(root);
    auto* box = static_cast<CheckBox*>(root->findWidgetByName("check_sound"));
    std::vector<CheckBoxEventType> boxEvents;
    box->addEventListenerCheckBox([&](Ref*, CheckBoxEventType t) { boxEvents.push_back(t); });
    // The widget's world position serves as the touch point, so it must lie within the box.
    Vec2 at = box->getWorldPosition();
    layer->handleTouchBegan(at);
    layer->handleTouchEnded(at);
    EXPECT_FALSE(box->getSelectedState());
    layer->handleTouchBegan(at);
    layer->handleTouchEnded(at + Vec2(100, 0)); // not completed
    // The layout starts the box selected, so the first tap unselects it. Comparing the whole list
    // also proves that the second, unfinished tap reported nothing.
    EXPECT_EQ(boxEvents, std::vector<CheckBoxEventType>{CheckBoxEventType::Unselected});

    auto* field = static_cast<TextField*>(root->findWidgetByName("input_name"));
    field->insertText("ignored"); // not attached yet
    EXPECT_EQ(field->getStringValue(), "");
    Vec2 f = field->getWorldPosition();
    layer->handleTouchBegan(f);
    layer->handleTouchEnded(f);
    // Stops the test here if the tap did not attach the field, as the insertions below would then
    // be ignored like the one above.
    ASSERT_TRUE(field->isAttached());
    // The limit counts characters, not bytes: the two Chinese ones take three bytes each in UTF-8,
    // yet the kept text is 2 + 6 = 8 characters. Each deletion below likewise removes one
    // character.
    field->insertText("飞机abcdefgh"); // cut to 8 characters
    EXPECT_EQ(field->getStringValue(), "飞机abcdef");
    field->deleteBackward();
    field->deleteBackward();
    EXPECT_EQ(field->getStringValue(), "飞机abcd");
}

TEST_F(Widgets, LayoutActionsCallTheirCompletionOnTime)
{
    runScene();
    auto* am = LayoutActionManager::getInstance();
    // An unknown action in a good file and any action of an absent file both give null.
    EXPECT_EQ(am->getActionByName("layout/dialog.ExportJson", "nope"), nullptr);
    EXPECT_EQ(am->getActionByName("layout/absent.ExportJson", "frame_show"), nullptr);
    LayoutAction* show = am->getActionByName("layout/dialog.ExportJson", "frame_show");
    ASSERT_NE(show, nullptr);
    EXPECT_FLOAT_EQ(show->getTotalTime(), 0.5f);
    int done = 0;
    show->play([&] { ++done; });
    // 0.5 s is 30 frames, so stopping one short shows that the completion does not come early.
    step(29);
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(show->isPlaying());
    step(1); // 30 frames of 1/60 s
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(show->isPlaying());

    LayoutAction* blink = am->getActionByName("layout/dialog.ExportJson", "blink");
    ASSERT_NE(blink, nullptr);
    int passes = 0;
    blink->play([&] { ++passes; });
    // The action repeats and calls its completion once per pass, where the one above ends after a
    // single pass.
    step(31);
    EXPECT_EQ(passes, 2); // frames 15 and 30
    EXPECT_TRUE(blink->isPlaying());
    blink->stop();
    // A third pass would have ended at frame 45; these steps run to frame 51, so a stop that
    // failed would show in the count.
    step(20);
    EXPECT_EQ(passes, 2);
}

namespace {
// A container that records what its children report.
class Recorder : public Layout {
public:
    static Recorder* create()
    {
        auto* r = new Recorder();
        r->autorelease();
        return r;
    }
    // Does not call the base version, so a report ends here and goes no further up. The sender is
    // kept as a plain pointer and is not retained.
    void checkChildInfo(int kind, Widget* sender, const Vec2&) override { reports.emplace_back(kind, sender); }
    std::vector<std::pair<int, Widget*>> reports;
};
} // namespace

TEST_F(Widgets, ChildrenReportTheirTouchesUpTheTree)
{
    Scene* scene = runScene();
    UILayer* layer = UILayer::create();
    scene->addChild(layer);
    Recorder* rec = Recorder::create();
    rec->setSize(Size(200, 200));
    Layout* middle = Layout::create(); // passes reports on
    middle->setSize(Size(200, 200));
    Button* button = Button::create();
    button->setSize(Size(50, 50));
    button->setPosition(Vec2(100, 100));
    middle->addChild(button);
    rec->addChild(middle);
    layer->addWidget(rec);
    layer->handleTouchBegan(Vec2(100, 100));
    layer->handleTouchMoved(Vec2(101, 100));
    layer->handleTouchCancelled(Vec2(101, 100));
    // A press reports kind 0, a move 1 and a cancellation 3. The sender stays the button although
    // the report passes through `middle`.
    std::vector<std::pair<int, Widget*>> expected = {{0, button}, {1, button}, {3, button}};
    EXPECT_EQ(rec->reports, expected);
}

namespace {
// A 100 x 100 scroll view showing the top of its 300-high inner container
// (inner y -200), whose top holds a 100 x 50 button (the view's upper half).
struct ScrollWithButton {
    UILayer* layer;
    ScrollView* view;
    Button* button;
};
// The pointers returned are not owning; the layer hangs in the scene, and the widgets hang in the
// layer.
ScrollWithButton scrollWithButton(Scene* scene)
{
    UILayer* layer = UILayer::create();
    scene->addChild(layer);
    auto* view = ScrollView::create();
    view->setSize(Size(100, 100));
    view->setInnerContainerSize(Size(100, 300));
    Button* button = Button::create();
    button->setSize(Size(100, 50));
    // With the anchor at the lower left, y 250 and height 50 put the button's top at 300, the
    // container's upper edge. In the view it covers 50..100.
    button->setAnchorPoint(Vec2(0, 0));
    button->setPosition(Vec2(0, 250));
    view->addChild(button, 0, -1);
    layer->addWidget(view);
    return {layer, view, button};
}
} // namespace

TEST_F(Widgets, AScrollViewTakesOverAChildsTouchOnceItMovesFarEnough)
{
    auto [layer, view, button] = scrollWithButton(runScene());
    std::vector<TouchEventType> seen;
    button->addTouchEventListener([&](Ref*, TouchEventType t) { seen.push_back(t); });
    int scrolling = 0;
    view->addEventListenerScrollView(
        [&](Ref*, ScrollViewEventType t) { scrolling += t == ScrollViewEventType::Scrolling; });

    // Up to 7 points of movement the button keeps its touch and nothing scrolls.
    ASSERT_TRUE(layer->handleTouchBegan(Vec2(50, 70)));
    // Exactly 7 points from the press at 70, so the limit itself still belongs to the button.
    layer->handleTouchMoved(Vec2(50, 77));
    EXPECT_TRUE(button->isHighlighted());
    EXPECT_FALSE(view->isDraggedByChild());
    EXPECT_EQ(view->getInnerContainer()->getPositionY(), -200);
    // Further, the view takes over: it scrolls by each move, within its limits.
    layer->handleTouchMoved(Vec2(50, 90));
    EXPECT_TRUE(view->isDraggedByChild());
    EXPECT_FALSE(button->isHighlighted());
    // Scrolling follows the step since the last move, not since the press: -200 + (90 - 77) =
    // -187.
    EXPECT_EQ(view->getInnerContainer()->getPositionY(), -187);
    layer->handleTouchMoved(Vec2(50, 500));
    EXPECT_EQ(view->getInnerContainer()->getPositionY(), 0); // the bottom edge
    layer->handleTouchMoved(Vec2(50, 480));
    // Overshoot is not stored. The move to 500 stopped at 0, and coming back by 20 scrolls at once
    // from there.
    EXPECT_EQ(view->getInnerContainer()->getPositionY(), -20);
    layer->handleTouchEnded(Vec2(50, 480));
    EXPECT_FALSE(view->isDraggedByChild());
    // One event for each of the three moves past the limit; the move to 77 and the release add
    // none.
    EXPECT_EQ(scrolling, 3);
    // The button's touch ended as a cancellation.
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), TouchEventType::Canceled);
}

TEST_F(Widgets, AScrollViewScrollsUnderADragFromAnywhereAndATapStillFires)
{
    auto [layer, view, button] = scrollWithButton(runScene());
    std::vector<TouchEventType> seen;
    button->addTouchEventListener([&](Ref*, TouchEventType t) { seen.push_back(t); });
    const float top = -200;

    struct Case {
        const char* what;
        Vec2 from;
        std::vector<Vec2> moves;
        float innerY;                      // where the drag leaves the inner container
        std::vector<TouchEventType> fires; // what the button reports
    } cases[] = {
        // Between the children: the view itself takes the touch and scrolls.
        {"drag on the empty half", Vec2(50, 20), {Vec2(50, 25), Vec2(50, 60)}, top + 35, {}},
        // On the button: past 7 points the button loses its press for good,
        // even when the finger comes back onto it.
        {"drag from the button and back",
         Vec2(50, 70),
         {Vec2(50, 90), Vec2(50, 70)},
         top,
         {TouchEventType::Began, TouchEventType::Moved, TouchEventType::Moved, TouchEventType::Canceled}},
        {"tap with a small wobble",
         Vec2(50, 70),
         {Vec2(52, 74)},
         top,
         {TouchEventType::Began, TouchEventType::Moved, TouchEventType::Ended}},
    };
    // In the first row the opening 5 points are below the limit and are not made up later, so the
    // shift is 60 - 25 = 35. In the second the container goes up 20 and back 20, ending at the
    // top, and the button hears both moves before its cancellation.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows share one view and one event list, and the first leaves the container scrolled,
        // so both are reset.
        view->jumpToTop();
        seen.clear();
        ASSERT_TRUE(layer->handleTouchBegan(c.from));
        for (const Vec2& m : c.moves) {
            layer->handleTouchMoved(m);
            if (view->isDraggedByChild()) {
                EXPECT_FALSE(button->isHighlighted());
            }
        }
        // The finger lifts where the last move left it, so each row needs at least one move.
        layer->handleTouchEnded(c.moves.back());
        EXPECT_FLOAT_EQ(view->getInnerContainer()->getPositionY(), c.innerY);
        EXPECT_EQ(seen, c.fires);
        EXPECT_FALSE(button->isHighlighted());
    }
}
