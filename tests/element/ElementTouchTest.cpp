// Touch and drag flags with the world's registries, the touch and drag
// callbacks, widget touches, button mirroring, scroll views and the back key.
#include "support/ElementFixture.h"
#include "support/ScratchAssets.h"
#include "Base/App/FMODAudioEngine.h"
#include "Base/App/SoundMgr.h"
#include "Base/Element/ElementWidgets.h"
#include "support/VisualElement.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "platform/fmod/FmodStudio.h"

namespace {

using Events = std::vector<std::string>;

// Runs touch tests against a stubbed sound system with a single touch event in its bank, so that a
// played sound can be counted as an event instance.
class TouchTest : public ElementTest {
protected:
    void SetUp() override
    {
        // A studio system left running by an earlier test is ended before the stub's log is
        // cleared, so anything logged while it ends is cleared too.
        FMODAudioEngine::endStudioSystem();
        fmodstub::resetLog();
        SoundMgr::getInstace();
        ElementTest::SetUp();
        // Both bank files are written before the sound manager's init() below; the first one
        // declares the event that touchSounds() counts.
        assets.write("media/Master Bank.bank", "vireth-bank 1\nevent event:/sfx/touch\n");
        assets.write("media/Master Bank.strings.bank", "vireth-bank 1\n");
        // The mute flags are static and would otherwise carry over from an earlier test.
        SoundMgr::sMute = SoundMgr::sEffectMute = false;
        SoundMgr::getInstace()->init();
    }
    void TearDown() override
    {
        FMODAudioEngine::endStudioSystem();
        ElementTest::TearDown();
    }
    // The count runs from the log reset in SetUp, so a test that taps several times compares
    // running totals.
    static size_t touchSounds() { return fmodstub::log().instancesOf("event:/sfx/touch").size(); }

    // Records the events of these names sent by the element.
    void record(BaseElement* e, const Events& names)
    {
        // Events are appended in the order they arrive. Names that were not passed in are not
        // recorded, so an expected list says nothing about them.
        for (const std::string& name : names)
            e->setEventListener(
                name, [this](BaseElement*, const std::string& event) { events.push_back(event); }, 1);
    }

    testsupport::ScratchAssets assets;
    Events events;
};

TEST_F(TouchTest, FlagsJoinTheWorldsRegistriesWhileInTheRunningScene)
{
    // make() puts the element into the running world, so flags from the data take effect in the
    // registries at once.
    auto* e = make(R"({"touch_enable": true, "drag_source_enable": true, "drag_target_enable": true})");
    EXPECT_EQ(touchElements, std::vector<BaseElement*>{e});
    EXPECT_EQ(dragSources, std::vector<BaseElement*>{e});
    EXPECT_EQ(dragTargets, std::vector<BaseElement*>{e});
    // A second registration would show as a size of 2.
    e->setTouchEnable(true); // unchanged: nothing
    EXPECT_EQ(touchElements.size(), 1u);
    e->setTouchEnable(false);
    e->setDragTargetEnable(false);
    EXPECT_TRUE(touchElements.empty());
    EXPECT_TRUE(dragTargets.empty());
    e->setTouchEnable(true);
    EXPECT_EQ(touchElements, std::vector<BaseElement*>{e});

    // Not in the running scene: the flag is only stored, the entry comes with the scene.
    auto* outside = new BaseElement();
    // Built by hand instead of with make(), so that the flags can be set before the element enters
    // the scene.
    outside->setWorld(worldToken());
    outside->init(data(R"({"touch_enable": true})"));
    outside->setDragSourceEnable(true);
    EXPECT_EQ(touchElements.size(), 1u);
    EXPECT_EQ(dragSources.size(), 1u);
    // Entering the scene appends the element to the registries, hence its place after e. The world
    // now holds it, and the test can drop its own reference.
    world->addChild(outside);
    outside->release();
    EXPECT_EQ(touchElements, (std::vector<BaseElement*>{e, outside}));
    EXPECT_EQ(dragSources, (std::vector<BaseElement*>{e, outside}));

    // Leaving the scene leaves every registry.
    outside->removeFromParentAndCleanup(true);
    // The test holds no reference of its own to either element, so neither pointer is used after
    // its removal.
    e->removeFromParentAndCleanup(true);
    EXPECT_TRUE(touchElements.empty());
    EXPECT_TRUE(dragSources.empty());
}

TEST_F(TouchTest, ATouchSendsItsEventsCallsTheListenerAndPlaysTheSound)
{
    auto* e = make(R"({"touch_enable": true})");
    // "touch_canceled" is recorded too, so the exact comparison below also proves that no
    // cancellation came.
    record(e, {"touch_began", "touch_moved", "touch_ended", "touch_canceled"});
    std::vector<std::pair<std::string, engine::Vec2>> calls;
    BaseElement::Listener listener;
    listener.touchBegan = [&](BaseElement*, const engine::Vec2& p) { calls.emplace_back("began", p); };
    listener.touchMoved = [&](BaseElement*, const engine::Vec2& p) { calls.emplace_back("moved", p); };
    listener.touchEnded = [&](BaseElement*, const engine::Vec2& p) { calls.emplace_back("ended", p); };
    listener.touchCanceled = [&](BaseElement*, const engine::Vec2& p) { calls.emplace_back("canceled", p); };
    e->setListener(listener);

    // The first touch creates the wrapper widget, which keeps the start position and a link back
    // to its element.
    EXPECT_TRUE(e->onTouchBegan(engine::Vec2(1, 2)));
    EXPECT_TRUE(e->isPressed());
    ASSERT_NE(e->getWrapperWidget(), nullptr);
    EXPECT_EQ(e->getWrapperWidget()->getTouchStartPos(), engine::Vec2(1, 2));
    EXPECT_EQ(e->getWrapperWidget()->getElement(), e);
    e->onTouchMoved(engine::Vec2(3, 4));
    e->onTouchEnded(engine::Vec2(5, 6));
    EXPECT_FALSE(e->isPressed());
    EXPECT_EQ(events, (Events{"touch_began", "touch_moved", "touch_ended"}));
    // Three calls in all: one for each phase of the touch and none for a cancellation.
    EXPECT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[2], (std::pair<std::string, engine::Vec2>{"ended", engine::Vec2(5, 6)}));
    EXPECT_EQ(touchSounds(), 1u);

    // The wrapper disabled during the touch (a scroll view took it over):
    // the end comes as a cancellation, without the sound.
    events.clear();
    calls.clear();
    ElementWrapperWidget* wrapper = e->getWrapperWidget();
    e->onTouchBegan(engine::Vec2(1, 2));
    EXPECT_EQ(e->getWrapperWidget(), wrapper); // made once
    // isPressed() turns false as soon as the wrapper loses its focus, before the touch ends; the
    // end that follows is then reported as a cancellation.
    wrapper->setFocused(false);
    EXPECT_FALSE(e->isPressed());
    e->onTouchEnded(engine::Vec2(5, 6));
    EXPECT_EQ(events, (Events{"touch_began", "touch_canceled"}));
    EXPECT_EQ(calls.back().first, "canceled");
    // The total is still the one sound of the first touch.
    EXPECT_EQ(touchSounds(), 1u);
}

TEST_F(TouchTest, TouchesReachTheEnclosingScrollView)
{
    auto* view = engine::ui::ScrollView::create();
    view->setSize(engine::Size(100, 100));
    view->setInnerContainerSize(engine::Size(100, 300)); // inner y -200: the top shown
    world->addChild(view);
    // A card element inside an element inside the view's inner container.
    auto* card = make(R"({"touch_enable": true})", view->getInnerContainer());
    // The icon sits two levels below the inner container, so its touches have to pass the card to
    // find the view.
    auto* icon = make(R"({"touch_enable": true})", card);
    record(icon, {"touch_ended", "touch_canceled"});
    icon->onTouchBegan(engine::Vec2(50, 50));
    // A move of 5 points is too short for the view to take the touch over, so the icon stays
    // pressed.
    icon->onTouchMoved(engine::Vec2(50, 55));
    EXPECT_TRUE(icon->isPressed());
    // Now 30 points from the start, the touch becomes a scroll of the view.
    icon->onTouchMoved(engine::Vec2(50, 80));
    EXPECT_TRUE(view->isDraggedByChild());
    // Just the last move scrolls: -200 + (80 - 55) = -175. The first 5 points are not made up for.
    EXPECT_EQ(view->getInnerContainer()->getPositionY(), -175.0f);
    // The end releases the view's drag, and the icon gets a cancellation, so scrolling over it
    // does not count as a click.
    icon->onTouchEnded(engine::Vec2(50, 80));
    EXPECT_FALSE(view->isDraggedByChild());
    EXPECT_EQ(events, Events{"touch_canceled"});
    EXPECT_EQ(touchSounds(), 0u);
}

TEST_F(TouchTest, DragsSendEventsNamedAfterTheOtherElement)
{
    auto* source = make(R"({"drag_source_enable": true})");
    auto* plane = make(R"({"class_type": "Weapon", "c_name": "items/gun"})");
    auto* slot = make(R"({"c_name": "uic/slot"})");
    // The suffix is either "cls_" with the other element's class type or its c_name. Other names
    // sent during the same drag would not show up, since nothing listens for them.
    record(source, {"drag_began", "drag_to_cls_Weapon", "drag_out_target_uic/slot", "drag_ended_to_cls_Weapon"});

    // Without a listener a drag is accepted, and so are the source forms.
    EXPECT_TRUE(source->onDragBegan(engine::Vec2()));
    EXPECT_TRUE(plane->onDragInSource(source, engine::Vec2()));
    EXPECT_TRUE(plane->onDragInSourceEnded(source, engine::Vec2()));
    source->onDragToTarget(plane, engine::Vec2(), true);
    source->onDragOutTarget(slot, engine::Vec2());
    source->onDragToTargetEnded(plane, engine::Vec2(), false);
    // A cancelled drag adds none of the recorded names.
    source->onDragCanceled(engine::Vec2());
    EXPECT_EQ(events,
              (Events{"drag_began", "drag_to_cls_Weapon", "drag_out_target_uic/slot", "drag_ended_to_cls_Weapon"}));

    // With a listener, its answers count.
    BaseElement::Listener listener;
    bool flagSeen = false;
    listener.dragBegan = [](BaseElement*, const engine::Vec2&) { return false; };
    listener.dragInSource = [](BaseElement*, BaseElement*, const engine::Vec2&) { return false; };
    listener.dragToTarget = [&](BaseElement*, BaseElement*, const engine::Vec2&, bool flag) { flagSeen = flag; };
    // Both sides share one listener: the source answers through dragBegan and dragToTarget, the
    // plane through dragInSource.
    source->setListener(listener);
    plane->setListener(listener);
    // The callback's false refuses the drag at its start.
    EXPECT_FALSE(source->onDragBegan(engine::Vec2()));
    EXPECT_FALSE(plane->onDragInSource(source, engine::Vec2()));
    // With no callback set, the answer falls back to true as it does without a listener.
    EXPECT_TRUE(plane->onDragInSourceEnded(source, engine::Vec2())); // no callback for it
    source->onDragToTarget(plane, engine::Vec2(), true);
    EXPECT_TRUE(flagSeen);
}

// An element whose layout has a root panel holding "Button_advance",
// "Button_buy" and the card panel "Panel_card"; it can consume widget touch ends.
class ScreenElement : public VisualElement {
public:
    // Returned from onWidgetTouchEnded: true holds back the clicked event but not the sound.
    bool consume = false;

protected:
    bool onWidgetTouchEnded(const std::string& name, engine::ui::Widget* widget) override
    {
        // The base handler still runs; its answer is dropped in favour of the flag.
        BaseElement::onWidgetTouchEnded(name, widget);
        return consume;
    }
};

// Builds the screen with fixed places that the taps rely on. All children are 100 x 50 and start
// at y 100 except the label: "Button_advance" spans x 0 to 100, "Button_buy" 200 to 300 and
// "Panel_card" 350 to 450.
engine::ui::Widget* screenLayout()
{
    auto* root = engine::ui::Layout::create();
    root->setName("root");
    root->setSize(engine::Size(480, 800));
    // The root has to accept touches itself for a tap beside its children to send "root_clicked".
    root->setTouchEnabled(true);
    auto add = [root](engine::ui::Widget* w, const char* name, float x) {
        w->setName(name);
        w->setSize(engine::Size(100, 50));
        // With the anchor at (0, 0) the position is the lower left corner, which keeps the touch
        // areas easy to work out.
        w->setAnchorPoint(engine::Vec2(0, 0));
        w->setPosition(engine::Vec2(x, 100));
        root->addChild(w);
    };
    add(engine::ui::Button::create(), "Button_advance", 0);
    add(engine::ui::Button::create(), "Button_buy", 200);
    auto* card = engine::ui::Layout::create();
    card->setTouchEnabled(true);
    add(card, "Panel_card", 350);
    auto* label = engine::ui::Layout::create(); // not touch-enabled: no handler
    add(label, "Panel_label", 0);
    // Moved up from the y that add() gave it, or it would cover "Button_advance".
    label->setPosition(engine::Vec2(0, 400));
    return root;
}

TEST_F(TouchTest, WidgetTouchesSendClickedEventsAndPlayTheSound)
{
    auto* e = make<ScreenElement>();
    e->giveWidget(screenLayout());
    EXPECT_TRUE(e->isWidgetTouchViaWorld());
    record(e, {"Button_advance_clicked", "root_clicked", "Panel_label_clicked"});
    // The tests feed touches straight into the element's own layer instead of going through the
    // world.
    engine::ui::UILayer* layer = e->getTouchGroup();
    auto tap = [layer](float x, float y) {
        layer->handleTouchBegan(engine::Vec2(x, y));
        layer->handleTouchEnded(engine::Vec2(x, y));
    };
    tap(50, 120);
    EXPECT_EQ(events, Events{"Button_advance_clicked"});
    EXPECT_EQ(touchSounds(), 1u);
    // Consumed by the element: no event, the sound all the same.
    e->consume = true;
    // The event list stays at one entry while the sound count rises from 1 to 2.
    tap(50, 120);
    EXPECT_EQ(events.size(), 1u);
    EXPECT_EQ(touchSounds(), 2u);
    e->consume = false;
    // The layout's root widget: the event without the sound.
    tap(300, 600);
    // The point (300, 600) is inside the 480 x 800 root but on none of its children.
    EXPECT_EQ(events.back(), "root_clicked");
    EXPECT_EQ(touchSounds(), 2u);
    // Released off the widget: a cancellation, nothing sent.
    layer->handleTouchBegan(engine::Vec2(50, 120));
    // y 300 is above the button's range of 100 to 150. The point is still on the root, yet the
    // root reports nothing, because the touch began on the button.
    layer->handleTouchEnded(engine::Vec2(50, 300));
    EXPECT_EQ(events.size(), 2u);
    EXPECT_EQ(touchSounds(), 2u);

    // After unregistering, widgets no longer report.
    e->unRegisterWidgetTouchEvent(e->getWidget());
    tap(50, 120);
    // The root alone was passed to unregister, but the button beneath it has gone silent too.
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(TouchTest, PressingAWidgetLightsItsSyncedButton)
{
    auto* e = make<ScreenElement>();
    e->giveWidget(screenLayout());
    // The first name is the widget that is pressed, the second the button that lights up with it.
    e->setWidgetSyncBtn("Panel_card", "Button_buy");
    auto* buy = static_cast<engine::ui::Button*>(e->findWidgetByName("Button_buy"));
    // The cast above does not check the type, and the pointer is used below, so a missing button
    // has to stop the test here.
    ASSERT_NE(buy, nullptr);
    EXPECT_EQ(e->findWidgetByName("nope"), nullptr);
    engine::ui::UILayer* layer = e->getTouchGroup();
    // x 380 is on the card and outside the button's 200 to 300, so the highlight can come only
    // from the syncing.
    layer->handleTouchBegan(engine::Vec2(380, 120));
    EXPECT_EQ(buy->getBrightStyle(), engine::ui::BrightStyle::Highlight);
    layer->handleTouchEnded(engine::Vec2(380, 120));
    EXPECT_EQ(buy->getBrightStyle(), engine::ui::BrightStyle::Normal);
    layer->handleTouchBegan(engine::Vec2(380, 120));
    // A cancelled press has to restore the button as well, or it would stay lit.
    layer->handleTouchCancelled(engine::Vec2(380, 120));
    EXPECT_EQ(buy->getBrightStyle(), engine::ui::BrightStyle::Normal);
    // A synced name that is not a button, or an empty one, is ignored.
    e->setWidgetSyncBtn("Button_advance", "Panel_label");
    // No expectation follows these calls; they pass by returning normally when the target is a
    // plain panel or has no name.
    e->syncWidgetToBtn("Button_advance", true);
    e->setWidgetSyncBtn("Button_advance", "");
    e->syncWidgetToBtn("Button_advance", true);
}

TEST_F(TouchTest, AnElementEnteringWithWidgetTouchesHandsThemToTheWorld)
{
    // Made by hand so that the layout and its enabled touch group are in place before the element
    // enters the world.
    auto* e = new VisualElement();
    e->setWorld(worldToken());
    e->init(data("{}"));
    e->giveWidget(screenLayout());
    e->getTouchGroup()->setTouchEnabled(true);
    // Checked first, since otherwise the true after addChild would prove nothing.
    EXPECT_FALSE(world->isTouchEnable());
    world->addChild(e);
    e->release();
    // Entering moves touch handling over: the element's own group is switched off and the world is
    // switched on.
    EXPECT_FALSE(e->getTouchGroup()->isTouchEnabled());
    EXPECT_TRUE(world->isTouchEnable());
}

TEST_F(TouchTest, TheBackKeyReachesTheLastAddedDialogFirst)
{
    auto* screen = make<VisualElement>();
    screen->giveWidget(engine::ui::Layout::create());
    auto* dialog = make<VisualElement>();
    dialog->giveWidget(engine::ui::Layout::create());
    auto* plain = make<VisualElement>(R"({"z_order": -5})"); // no layout: never answers
    record(plain, {"keyback_clicked"});
    // The screen and the dialog have layouts but no listener, the plain element a listener but no
    // layout. An element needs both to answer.
    EXPECT_FALSE(world->handleKeyBackClicked()); // nobody with a layout listens yet
    EXPECT_TRUE(events.empty());
    record(screen, {"keyback_clicked"});

    // Pushes its own word instead of the event's name, so the list tells which of the two elements
    // answered.
    dialog->setEventListener(
        "keyback_clicked", [this](BaseElement*, const std::string&) { events.push_back("dialog"); }, 1);
    EXPECT_TRUE(world->handleKeyBackClicked());
    // The first element to answer ends the search: the screen listens as well but got nothing.
    EXPECT_EQ(events, Events{"dialog"});
    // The dialog gone, the screen answers.
    dialog->RemoveSelf();
    // No frame is stepped after RemoveSelf(), so the removed dialog must already be passed over by
    // this key press.
    EXPECT_TRUE(world->handleKeyBackClicked());
    EXPECT_EQ(events, (Events{"dialog", "keyback_clicked"}));
    // Even when asked directly, the element without a layout refuses, although it has a listener.
    EXPECT_FALSE(plain->handleKeyBackClicked());
}

} // namespace
