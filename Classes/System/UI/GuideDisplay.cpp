// The guide's step display: the target of a step, the darkened layer with its
// hole, the dialog, the highlight box, the pointing hand, and how they follow
// the target, hide while it is covered and are taken down.
#include "System/UI/GuideCenter.h"

#include "Base/Data/Tables/ConfigData.h"
#include "Base/Data/Tables/SideTables.h"
#include "Base/App/Util.h"
#include "Base/App/VisibleRect.h"
#include "Base/Element/Actions/TextActions.h"
#include "Base/Element/BaseElement.h"
#include "System/Battle/World.h"
#include "System/UI/ConfirmDialog.h"
#include "engine/2d/ClippingNode.h"
#include "engine/2d/DrawNode.h"
#include "engine/2d/Layer.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionInstant.h"
#include "engine/base/WeakRef.h"
#include "engine/base/Touch.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Widget.h"

namespace {

// The darkened layer sits one step below the dialog, box and hand, so its shade never covers them.
const int kBlackZ = 59;
const int kGuideZ = 60;
const uint8_t kBlackOpacity = 38;
const float kHoleRadius = 30.0f;
const float kCheckInterval = 0.1f;
const float kTypeDelay = 0.2f; // before the dialog's text types in
const char* const kHighlight = "effects/highlight";

World* runningWorld()
{
    return World::getFromRunningScene();
}

bool inTouch(World* world)
{
    return world->getTouchedElement() || world->getTouchedUILayer();
}

// Expects a point measured from the visible area's corner, because the rectangle tested starts at
// 0,0 and not at the visible origin.
bool visibleAreaHolds(const engine::Vec2& point)
{
    const engine::Size size = VisibleRect::getVisibleRect().size;
    return engine::Rect(0, 0, size.width, size.height).containsPoint(point);
}

// The element reached by walking instance names from `from`; none when one is missing.
BaseElement* walk(BaseElement* from, const std::vector<std::string>& path)
{
    BaseElement* at = from;
    for (const std::string& piece : path) {
        if (!at) return nullptr;
        at = at->findElementByIName(piece);
    }
    return at;
}

} // namespace

// Adding the World's position turns a World point into a screen point; subtracting the visible
// origin then makes it relative to the visible area. With the World at (-200, 0) and the origin at
// (0, 40), the point (500, 300) becomes (300, 260).
engine::Vec2 GuideCenter::toVisible(const engine::Vec2& worldPoint)
{
    World* world = runningWorld();
    const engine::Vec2 offset = world ? world->getPosition() : engine::Vec2();
    return worldPoint + offset - VisibleRect::getVisibleRect().origin;
}

// The delay is both the first wait and the retry interval: the timer repeats until showGuide
// unschedules kShowKey. Dropping the key first replaces a display that is still pending.
void GuideCenter::scheduleDisplay(float delay)
{
    unschedule(kShowKey);
    schedule([this](float dt) { showGuide(dt); }, delay, kShowKey);
}

// ---- showing a step ----------------------------------------------------------

void GuideCenter::showGuide(float)
{
    World* world = runningWorld();
    BaseElement* content = world ? world->getSceneElement() : nullptr;
    if (!content || !content->getParent()) return; // tried again at the interval
    // checkForBtn overwrites the target pointers without releasing them, so references left from
    // an earlier display must go first.
    clearElems();
    m_targetFailed = false;
    // A usable target ends the retries and builds the display. Only a target that was found but is
    // hidden, disabled or untouchable sets m_targetFailed and may skip the step; one that is
    // missing, fading or covered leaves the timer running.
    if (checkForBtn()) {
        unschedule(kShowKey);
        showGuide();
    } else if (m_targetFailed && m_curGuide && m_curGuide->skip_when_btn_failed > 0) {
        unschedule(kShowKey);
        changeToNextGuide();
    } else {
        // The game goes on meanwhile; the display is tried again.
        runEndCallback(true);
    }
}

// Resolves btn_name and, on success, leaves one retained target in m_targetWidget or
// m_targetElement. For "panel.shop.buy" it walks panel and shop from the scene element, or from
// the World if that fails, then looks for "buy" as a widget and after that as an element. A row
// without a name succeeds with no target.
bool GuideCenter::checkForBtn()
{
    const Newbie_GuideData* row = m_curGuide;
    if (!row) return false;
    if (row->btn_name.empty()) return true;
    World* world = runningWorld();
    BaseElement* content = world ? world->getSceneElement() : nullptr;
    // The validity test sends a touch of its own through the World, so it waits while a real touch
    // is in progress.
    if (!content || inTouch(world)) return false;
    std::vector<std::string> path = Util::split(row->btn_name, ".", true);
    if (path.empty()) return false;
    const std::string name = path.back();
    path.pop_back();
    BaseElement* holder = walk(content, path);
    if (!holder) holder = walk(world, path);
    if (!holder) return false;
    // A widget of that name settles the search: if it is not valid, no element of the same name is
    // tried.
    if (engine::ui::Widget* widget = holder->findWidgetByName(name)) {
        if (!isBtnValid(widget)) return false;
        // This reference is given back in clearElems, as is the one taken on an element below.
        widget->retain();
        m_targetWidget = widget;
        return true;
    }
    BaseElement* element = holder->findElementByIName(name);
    if (!element || !isBtnValid(element)) return false;
    element->retain();
    m_targetElement = element;
    return true;
}

// Finds out whether something covers the target by sending a touch through the World's normal
// handling and seeing who receives it. Pass either a widget or an element, with the point in
// visible-area coordinates.
bool GuideCenter::simulateTouch(const engine::Vec2& point, engine::ui::Widget* widget, BaseElement* element)
{
    World* world = runningWorld();
    if (!world) return false;
    auto* touch = new engine::Touch();
    // The World takes screen coordinates, so the visible origin that the callers subtracted is
    // added back.
    touch->setTouchInfo(0, point + VisibleRect::getVisibleRect().origin);
    // A look, not a tap: no tap effect, no double click.
    const bool tapEffect = world->isShowTapEffect();
    world->setShowTapEffect(false);
    // Held across the touch handlers, so the World is still there for the calls after them.
    world->retain();
    // While this is set the guide's own touch filter lets everything through; otherwise a step on
    // show could swallow the probe and its target would look covered.
    m_simulating = true;
    world->onTouchBegan(touch);
    // Must be read between began and cancelled, while the probe is still holding what it hit.
    const bool reached = widget ? widget->isFocused() : world->getTouchedElement() == element;
    world->onTouchCancelled(touch);
    m_simulating = false;
    world->resetDoubleClickTicks();
    world->setShowTapEffect(tapEffect);
    world->release();
    touch->release();
    return reached;
}

// Separates lasting failures from passing ones: hidden, disabled or untouchable sets
// m_targetFailed, while fading, off screen or covered just returns false so that the caller can
// look again later.
bool GuideCenter::isBtnValid(engine::ui::Widget* widget)
{
    if (!widget) return false;
    if (!widget->isVisible() || !widget->isEnabled() || !widget->isTouchEnabled()) {
        m_targetFailed = true;
        return false;
    }
    if (widget->getDisplayedOpacity() != 255) return false; // still fading in
    const engine::Vec2 centre = widgetCentre(widget);
    if (!visibleAreaHolds(centre)) return false;
    // Nothing lies on top of it: a touch there presses it.
    return simulateTouch(centre, widget, nullptr);
}

// Follows the same order as the widget test, with the cheap checks before the simulated touch,
// which runs the World's handlers.
bool GuideCenter::isBtnValid(BaseElement* element)
{
    if (!element) return false;
    if (!element->isVisibleInWorld() || !element->isTouchEnable()) {
        m_targetFailed = true;
        return false;
    }
    if (element->getDisplayedOpacity() != 255) return false;
    World* world = runningWorld();
    if (!world) return false;
    // The same conversion as toVisible, since an element reports its position in World
    // coordinates.
    const engine::Vec2 at = element->getPositionInWorld() + world->getPosition() - VisibleRect::getVisibleRect().origin;
    if (!visibleAreaHolds(at)) return false;
    return simulateTouch(at, nullptr, element);
}

// Moves from the anchor to the middle of the content size, in visible-area coordinates. A 100 by
// 40 widget anchored at (0, 0) and placed at (200, 100), with the visible origin at zero, gives an
// offset of (-50, -20) and so the centre (250, 120).
engine::Vec2 GuideCenter::widgetCentre(engine::ui::Widget* widget)
{
    const engine::Vec2 anchor = widget->getAnchorPoint() - engine::Vec2(0.5f, 0.5f);
    const engine::Size& size = widget->getContentSize();
    return widget->getWorldPosition() - VisibleRect::getVisibleRect().origin -
           engine::Vec2(anchor.x * size.width, anchor.y * size.height);
}

// ---- building the display --------------------------------------------------------

void GuideCenter::showGuide()
{
    const Newbie_GuideData* row = m_curGuide;
    World* world = runningWorld();
    if (!row || !world) return;
    // Set before the check timer starts, because checkGuideValid acts only when validity differs
    // from this flag.
    m_shown = true;
    if (row->black_layer > 0) createBlackLayer();
    if (!row->describe.empty()) showDialog(row);
    createHighlightBox();
    createAm();
    unschedule(kValidKey);
    // A step without a target has nothing that can become covered, so it gets no validity timer.
    if (m_targetWidget || m_targetElement)
        schedule([this](float dt) { checkGuideValid(dt); }, kCheckInterval, kValidKey);
}

void GuideCenter::showDialog(const Newbie_GuideData* row)
{
    // leaveStep may have kept the previous step's dialog; then creation and "frame_show" are
    // skipped and only the contents below change.
    if (!m_dialog) {
        ConfirmDialog* dialog = ConfirmDialog::createDialog(row->dialog_cname, "");
        if (dialog) {
            if (dialog->getParent()) dialog->setLocalZOrder(kGuideZ);
            // This reference belongs to m_dialog and is released in dropDialog.
            dialog->retain();
            m_dialog = dialog;
            dialog->startWatch("frame_show");
            if (row->touch_type == 3) {
                dialog->setOkFunc([this] { changeToNextGuide(); });
                dialog->setCancelFunc(nullptr);
            }
        }
    }
    if (!m_dialog) return;
    m_dialog->setMessage(row->describe);
    if (engine::ui::Widget* frame = m_dialog->getFrame())
        frame->setPosition(engine::Vec2(row->dialog_x, row->dialog_y));
    if (!row->image_name.empty())
        if (auto* image = dynamic_cast<engine::ui::ImageView*>(m_dialog->getImage()))
            image->loadTexture(row->image_name, engine::ui::TextureResType::Plist);
    engine::ui::Widget* nextTip = m_dialog->findWidgetByName("next_tip");
    if (nextTip) {
        nextTip->setVisible(row->show_dlg_next_tip > 0);
        // The disabled tip also serves as the mark that text is still typing, which typingTip
        // reads in the touch filter. Each path from here must enable it again, or taps would go on
        // being treated as taps during typing.
        nextTip->setEnabled(false);
    }
    BaseElement* richText = m_dialog->getRichTextMessage();
    if (!richText) {
        // Nothing to type into: the message shows whole and the tip is ready.
        if (nextTip) nextTip->setEnabled(true);
        return;
    }
    // The message types in after a short wait; "next_tip" is enabled when it
    // is whole (a tap meanwhile shows it at once, see onTouchEnded).
    m_dialog->setMessage("");
    // A kept dialog may still be typing the previous text; that sequence has to stop before the
    // new one starts.
    richText->stopAllActions();
    // The callback can run after the step has let go of the dialog, so it holds a weak reference
    // and does nothing once the dialog is gone.
    engine::WeakRef<ConfirmDialog> dialog(m_dialog);
    richText->runAction(engine::Sequence::create(engine::DelayTime::create(kTypeDelay),
                                                 CCTextType::create(row->describe, -1, 0.0f, 0, false),
                                                 engine::CallFunc::create([dialog] {
                                                     if (ConfirmDialog* d = dialog.get())
                                                         if (engine::ui::Widget* tip = d->findWidgetByName("next_tip"))
                                                             tip->setEnabled(true);
                                                 }),
                                                 nullptr));
}

void GuideCenter::createBlackLayer()
{
    const Newbie_GuideData* row = m_curGuide;
    World* world = runningWorld();
    if (!row || !world) return;
    if (!m_blackLayer) {
        const engine::Rect visible = VisibleRect::getVisibleRect();
        // The stencil marks the hole. It is drawn around its own origin so that moving the node
        // moves the hole: a circle for a target, otherwise the row's box, where 200 by 80 runs
        // from (-100, -40) to (100, 40).
        auto* stencil = engine::DrawNode::create();
        const engine::Color4F opaque(1, 1, 1, 1);
        if (m_targetWidget || m_targetElement) {
            stencil->drawDot(engine::Vec2(), kHoleRadius, opaque);
        } else {
            const engine::Vec2 half(row->box_width / 2, row->box_height / 2);
            stencil->drawRect(engine::Vec2() - half, half, opaque);
        }
        auto* clip = engine::ClippingNode::create(stencil);
        // Inverted clipping draws the shade everywhere except where the stencil is.
        clip->setInverted(true);
        clip->setAlphaThreshold(0.5f);
        auto* shade = engine::ColorLayer::create(engine::Color4B(0, 0, 0, kBlackOpacity), visible.size.width,
                                                 visible.size.height);
        clip->addChild(shade);
        // Puts the layer's origin on the visible area's corner, so the hole can be positioned
        // directly in visible-area coordinates. With the origin at (0, 40) and the World at (-200,
        // 0), the layer goes to (200, 40) inside the World.
        clip->setPosition(visible.origin - world->getPosition());
        world->addChild(clip, kBlackZ);
        clip->retain();
        m_blackLayer = clip;
        // Not retained here: the clipping node owns the stencil, so removeBlackLayer clears both
        // pointers together.
        m_holeStencil = stencil;
    }
    // The hole starts at the row's box. With a target and a hand, updateAmPos moves it from there
    // on.
    updateBlackLayerClipPos(engine::Vec2(row->box_x, row->box_y));
}

void GuideCenter::updateBlackLayerClipPos(const engine::Vec2& point)
{
    if (m_holeStencil) m_holeStencil->setPosition(point);
}

// The box is for steps that point at a fixed area; a step with a target or with a zero box size
// gets none. The image is 10 larger than the area each way, so 200 by 80 gives 210 by 90.
void GuideCenter::createHighlightBox()
{
    const Newbie_GuideData* row = m_curGuide;
    World* world = runningWorld();
    if (!row || !world || row->box_width == 0 || row->box_height == 0 || m_targetWidget || m_targetElement) return;
    BaseElement* box = world->createElement(kHighlight, "this");
    if (!box) return;
    box->setPosition(engine::Vec2(row->box_x, row->box_y));
    box->setLocalZOrder(kGuideZ);
    if (engine::ui::Widget* image = box->findWidgetByName("Image_h"))
        image->setSize(engine::Size(row->box_width + 10, row->box_height + 10));
    holdStepElement(box);
    if (ConfigData::dbg_newbie_guide_touch_rc) {
        auto* outline = engine::DrawNode::create();
        const engine::Rect rc = getTouchRc();
        outline->drawRect(rc.origin, rc.origin + engine::Vec2(rc.size.width, rc.size.height),
                          engine::Color4F(1, 0, 0, 1));
        world->addChild(outline, kBlackZ);
        m_outline = outline;
        outline->retain();
    }
}

void GuideCenter::createAm()
{
    const Newbie_GuideData* row = m_curGuide;
    World* world = runningWorld();
    if (!row || !world || row->am_cname.empty()) return;
    BaseElement* hand = world->createElement(row->am_cname, "this");
    if (!hand) return;
    hand->setPosition(engine::Vec2(row->am_x, row->am_y));
    hand->setLocalZOrder(kGuideZ);
    holdStepElement(hand);
    // A plain pointer: the reference is the one in m_stepElements, so clearElems must null it when
    // it empties that list.
    m_hand = hand;
    // Interval 0 runs on every frame, which keeps the hand on a moving target. Without a target it
    // stays at am_x, am_y.
    if (m_targetWidget || m_targetElement) schedule([this](float dt) { updateAmPos(dt); }, 0.0f, kAmKey);
}

// Keeps the element alive until clearElems, even if the scene drops it first; isGuideShow looks at
// the held elements to notice that.
void GuideCenter::holdStepElement(BaseElement* element)
{
    element->retain();
    m_stepElements.push_back(element);
}

// ---- keeping it right ---------------------------------------------------------------

void GuideCenter::checkGuideValid(float)
{
    World* world = runningWorld();
    if (!world || inTouch(world) || !(m_targetWidget || m_targetElement)) return;
    // Repeats the full test, simulated touch included, ten times a second, so a covered target
    // hides the step and an uncovered one brings it back.
    const bool valid = m_targetWidget ? isBtnValid(m_targetWidget) : isBtnValid(m_targetElement);
    if (valid != m_shown) setVisible(valid);
}

// Hiding keeps the step current and its visuals alive. Clearing m_shown also makes isGuideShow
// false, so the guide stops filtering touches while hidden.
void GuideCenter::setVisible(bool visible)
{
    m_shown = visible;
    if (m_dialog) m_dialog->setVisible(visible);
    for (BaseElement* e : m_stepElements) e->setVisible(visible);
    if (m_blackLayer) m_blackLayer->setVisible(visible);
}

void GuideCenter::updateAmPos(float)
{
    if (!m_hand || !(m_targetWidget || m_targetElement)) return;
    World* world = runningWorld();
    engine::Vec2 point;
    if (m_targetWidget)
        point = widgetCentre(m_targetWidget);
    else
        point = m_targetElement->getPositionInWorld();
    // The hand lives in the World; the point is in visible-area coordinates.
    const engine::Vec2 offset = world ? VisibleRect::getVisibleRect().origin - world->getPosition() : engine::Vec2();
    m_hand->setPosition(point + offset);
    // No offset here, because the darkened layer already starts at the visible area's corner.
    updateBlackLayerClipPos(point);
}

// ---- taking it down ---------------------------------------------------------------

void GuideCenter::dropDialog()
{
    if (!m_dialog) return;
    // Gives up the guide's reference without taking the dialog off the stage; closing it is left
    // to its own animation or button. The member is cleared first, so nothing reached from the
    // release sees the old pointer.
    ConfirmDialog* dialog = m_dialog;
    m_dialog = nullptr;
    dialog->release();
}

void GuideCenter::removeBlackLayer()
{
    if (!m_blackLayer) return;
    engine::ClippingNode* layer = m_blackLayer;
    m_blackLayer = nullptr;
    m_holeStencil = nullptr;
    layer->removeFromParentAndCleanup(true);
    layer->release();
}

// Needs m_curGuide to be still the row being left, as the dialog's fate depends on both rows.
void GuideCenter::leaveStep(const Newbie_GuideData* next)
{
    const Newbie_GuideData* current = m_curGuide;
    if (m_dialog && current) {
        // The dialog stays open only if the next step follows at once with text in the same
        // dialog. With equal dialog_cname, a next delay of 0 keeps it, while a delay of 1 plays
        // "frame_disappear".
        const bool keep = current->touch_type != 1 && next && next->delay <= 0 &&
                          next->dialog_cname == current->dialog_cname && next->auto_show <= 0 &&
                          !next->describe.empty();
        if (current->touch_type == 3) {
            dropDialog(); // its own button completed the step; it closes itself
        } else if (!keep) {
            m_dialog->startWatch("frame_disappear");
            dropDialog();
        }
    } else {
        dropDialog();
    }
    removeBlackLayer();
    clearElems();
    unschedule(kValidKey);
}

void GuideCenter::clearElems()
{
    std::vector<BaseElement*> elements;
    // The list is emptied before the removals, so code they trigger finds no half-released
    // elements in it.
    elements.swap(m_stepElements);
    for (BaseElement* e : elements) {
        e->removeFromParentAndCleanup(true);
        e->release();
    }
    if (m_outline) {
        m_outline->removeFromParentAndCleanup(true);
        m_outline->release();
        m_outline = nullptr;
    }
    m_hand = nullptr;
    engine::safeRelease(m_targetWidget);
    engine::safeRelease(m_targetElement);
    // updateAmPos needs the hand and a target, and both are gone now.
    unschedule(kAmKey);
}

// The area is built around a centre, from the target's scaled size or from the row. Centre (400,
// 300) with size 200 by 100 gives a corner at (300, 250). A zero size is passed on as it is, and
// onTouchBegan reads it as the whole visible area.
engine::Rect GuideCenter::getTouchRc()
{
    const Newbie_GuideData* row = m_curGuide;
    if (!row) return engine::Rect();
    engine::Vec2 centre;
    engine::Size size;
    if (m_targetWidget) {
        centre = widgetCentre(m_targetWidget);
        const engine::Size& s = m_targetWidget->getContentSize();
        size = engine::Size(s.width * m_targetWidget->getScaleX(), s.height * m_targetWidget->getScaleY());
    } else if (m_targetElement) {
        centre = m_targetElement->getPositionInWorld();
        const engine::Size& s = m_targetElement->getCollisionRect().size;
        size = engine::Size(s.width * m_targetElement->getScaleX(), s.height * m_targetElement->getScaleY());
    } else {
        centre = engine::Vec2(row->touch_x, row->touch_y);
        size = engine::Size(row->touch_width, row->touch_height);
    }
    return engine::Rect(centre.x - size.width / 2, centre.y - size.height / 2, size.width, size.height);
}
