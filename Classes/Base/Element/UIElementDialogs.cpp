// The screen element's feedback: the pop-in and pop-out of a dialog panel,
// short and rising tips, the one waiting tip of the process and the placement
// of info tips next to a held widget. Tips are built in the world of the
// running scene; without one they do nothing.
#include "Base/App/Util.h"
#include "Base/Element/Actions/CallActions.h"
#include "Base/Element/ElementWorld.h"
#include "Base/Element/UIElement.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Director.h"
#include "engine/2d/Scene.h"
#include "engine/ui/Widget.h"

namespace {

const char* const kShortTip = "uic2/tip";
const char* const kLongTip = "uic2/tip_long";
const char* const kUpTip = "uic/up_tip";
const char* const kWaitingTip = "uic/waiting";
const char* const kWhileRect = "uic/while_rect";
// Texts of up to this many characters fit the short tip.
const int kShortTipChars = 10;
// The centre of the 480 x 800 design area, where dialog panels animate.
const engine::Vec2 kPanelCentre(240.0f, 400.0f);
const float kPopDelay = 0.08f;
const float kPopTime = 0.16f;

BaseElement* findWorldIn(engine::Node* node)
{
    if (!node) return nullptr;
    const ElementWorldHooks& hooks = elementWorldHooks();
    if (auto* element = dynamic_cast<BaseElement*>(node))
        if (hooks.asWorld && hooks.asWorld(element)) return element;
    for (engine::Node* child : node->getChildren())
        if (BaseElement* world = findWorldIn(child)) return world;
    return nullptr;
}

engine::Vec2 centreOf(const engine::Node* node)
{
    const engine::Size& size = node->getContentSize();
    return engine::Vec2(size.width / 2, size.height / 2);
}

// A tip element of that name in the world, its label set, at the world's
// centre moved by `offset`; none when it cannot be made.
BaseElement* makeTip(BaseElement* world, const char* name, const char* label, const std::string& text,
                     const engine::Vec2& offset)
{
    BaseElement* tip = world->createElement(name, "world");
    if (!tip) return nullptr;
    UIElement::setWidgetText(tip->findWidgetByName(label), text);
    tip->setPosition(centreOf(world) + offset);
    return tip;
}

// An instant action that puts the while-rect into the screen's layout root
// (it blocks touches while the panel moves).
engine::FiniteTimeAction* whileRectAction(UIElement& self)
{
    engine::WeakRef<BaseElement> handle(&self);
    return CCCallElementFunc::create([handle]() {
        auto* screen = static_cast<UIElement*>(handle.get());
        if (screen && screen->getWidget()) screen->createElement(std::string(kWhileRect), screen->getWidget());
    });
}

} // namespace

BaseElement* UIElement::getRunningWorld()
{
    engine::Director* director = engine::Director::getInstance();
    return director ? findWorldIn(director->getRunningScene()) : nullptr;
}

engine::Action* UIElement::createShowDialogAction(const std::string& widgetName)
{
    engine::ui::Widget* panel = m_widget ? findWidgetByName(widgetName) : nullptr;
    if (!panel) return nullptr;
    panel->setScaleY(0.0f);
    panel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    panel->setPosition(kPanelCentre);
    auto* grow =
        engine::Sequence::create(engine::DelayTime::create(kPopDelay),
                                 engine::TargetedAction::create(panel, engine::ScaleTo::create(kPopTime, 1.0f, 1.0f)));
    return engine::Spawn::create(grow, whileRectAction(*this));
}

engine::Action* UIElement::createCloseDialogAction(const std::string& widgetName)
{
    engine::ui::Widget* panel = m_widget ? findWidgetByName(widgetName) : nullptr;
    if (!panel) return nullptr;
    engine::WeakRef<engine::ui::Widget> panelHandle(panel);
    auto* centre = CCCallElementFunc::create([panelHandle]() {
        if (engine::ui::Widget* w = panelHandle.get()) {
            w->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            w->setPosition(kPanelCentre);
        }
    });
    engine::WeakRef<BaseElement> handle(this);
    auto* remove = CCCallElementFunc::create([handle]() {
        if (BaseElement* e = handle.get()) e->RemoveSelfAsync();
    });
    auto* shrink = engine::Sequence::create(
        centre, engine::TargetedAction::create(panel, engine::ScaleTo::create(kPopTime, 1.0f, 0.0f)),
        engine::DelayTime::create(kPopTime), remove);
    return engine::Spawn::create(shrink, whileRectAction(*this));
}

void UIElement::showDialog(const std::string& widgetName)
{
    if (engine::Action* action = createShowDialogAction(widgetName)) runAction(action);
}

void UIElement::closeDialog(const std::string& widgetName)
{
    if (engine::Action* action = createCloseDialogAction(widgetName)) runAction(action);
}

void UIElement::sendTip(const std::string& text)
{
    BaseElement* world = getRunningWorld();
    if (!world) return;
    const char* name = Util::getCharCount(text.c_str()) <= kShortTipChars ? kShortTip : kLongTip;
    makeTip(world, name, "Label_msg", text, engine::Vec2::ZERO);
}

void UIElement::sendUpTip(const std::string& text)
{
    BaseElement* world = getRunningWorld();
    if (!world) return;
    makeTip(world, kUpTip, "Label_txt", text, engine::Vec2(0.0f, 40.0f));
}

void UIElement::sendUpTips(const std::vector<std::string>& texts)
{
    if (texts.empty()) return;
    std::vector<engine::FiniteTimeAction*> steps;
    for (const std::string& text : texts) {
        steps.push_back(CCCallElementFunc::create([text]() { sendUpTip(text); }));
        steps.push_back(engine::DelayTime::create(1.0f));
    }
    runAction(engine::Sequence::create(steps));
}

void UIElement::showWaitingTip(const std::string& text)
{
    // A tip whose scene went away is dropped; the next one is built in the
    // world that runs now.
    if (s_waiting_tip && !s_waiting_tip->getParent()) {
        s_waiting_tip->release();
        s_waiting_tip = nullptr;
    }
    if (!s_waiting_tip) {
        BaseElement* world = getRunningWorld();
        if (!world) return;
        BaseElement* tip = world->createElement(kWaitingTip, "world");
        if (!tip) return;
        tip->setPosition(centreOf(world));
        tip->setLocalZOrder(100);
        tip->retain();
        s_waiting_tip = tip;
    }
    setWidgetText(s_waiting_tip->findWidgetByName("Label_msg"), text);
}

void UIElement::removeWaitingTip()
{
    if (!s_waiting_tip) return;
    BaseElement* tip = s_waiting_tip;
    s_waiting_tip = nullptr;
    tip->removeFromParentAndCleanup(true);
    tip->release();
}

void UIElement::autoInfoTipPosition(BaseElement* tip, const engine::Vec2& point)
{
    if (!tip) return;
    const engine::Size& s = tip->getContentSize();
    engine::Rect r(point.x - s.width / 2, point.y + 20.0f, s.width, s.height);
    if (BaseElement* world = getWorldElement()) {
        const engine::Rect v(world->getPosition(), world->getContentSize());
        if (r.intersectsRect(v)) {
            if (r.getMaxY() > v.getMaxY()) {
                r.origin.y = point.y - s.height - 40.0f;
                r.origin.x = point.x - s.width;
            }
            if (r.getMinX() < v.getMinX()) r.origin.x = v.getMinX() + 20.0f;
            if (r.getMaxX() > v.getMaxX()) r.origin.x = v.getMaxX() - 20.0f - s.width;
        }
    }
    tip->setPosition(engine::Vec2(r.getMidX(), r.getMidY()));
}
