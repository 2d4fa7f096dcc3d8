// The guide's touch filter: what the World (and every touch-receiving
// element) asks first for every touch while a step shows, and the checks of
// what a touch hit. A step shown by hand filters by its allowed area alone.
#include "System/UI/GuideCenter.h"

#include <cmath>

#include "Base/Data/Tables/SideTables.h"
#include "Base/App/VisibleRect.h"
#include "Base/Element/BaseElement.h"
#include "Base/Element/UIElement.h"
#include "System/UI/ConfirmDialog.h"
#include "engine/ui/Widget.h"

namespace {

// Sideways distance, in either direction, that completes a step of touch type 2.
const float kDragDistance = 100.0f;
const char* const kFollowTip = "请按照引导指示点击";

bool onStage(BaseElement* e)
{
    return e && e->getParent() && e->isRunning();
}

} // namespace

// Besides answering, this takes down visuals that have left the stage. When it returns true
// without a step shown by hand, m_curGuide is set, and the touch handlers rely on that.
bool GuideCenter::isGuideShow()
{
    if (manualShowing()) return true;
    if (!m_curGuide || !m_shown) return false;
    // Something shows: the dialog or a step element, and whatever shows is
    // still on stage.
    if (!m_dialog && m_stepElements.empty()) return false;
    const bool present =
        (!m_dialog || onStage(m_dialog)) && (m_stepElements.empty() || onStage(m_stepElements.front()));
    if (!present) {
        // The scene changed under the step: its visuals go.
        dropDialog();
        removeBlackLayer();
        clearElems();
    }
    return present;
}

// Returns the tip while it is disabled, meaning the text is still typing. A dialog without
// "next_tip" therefore never counts as typing.
engine::ui::Widget* GuideCenter::typingTip()
{
    if (!m_dialog) return nullptr;
    engine::ui::Widget* tip = m_dialog->findWidgetByName("next_tip");
    return tip && !tip->isEnabled() ? tip : nullptr;
}

// ---- a step shown by hand ------------------------------------------------------

bool GuideCenter::manualShowing()
{
    if (!m_manualOn || !m_manualShowing) return false;
    // A highlighted element that has left the world ends the step.
    if (m_step.element.expired() || (m_step.element.get() && !m_step.element.get()->isInWorld())) {
        m_step = Step();
        m_manualShowing = false;
        return false;
    }
    return true;
}

void GuideCenter::showStep(const Step& step)
{
    m_step = step;
    m_manualShowing = true;
}

void GuideCenter::endStep()
{
    // The step is cleared before the callback runs, so a step shown from inside the callback is
    // not wiped.
    m_manualShowing = false;
    m_step = Step();
    m_touchTaken = false;
    runEndCallback(false);
}

// ---- touch filter -----------------------------------------------------------------

bool GuideCenter::onTouchBegan(const engine::Vec2& point)
{
    // In all three handlers true means the guide keeps the touch and false lets the game have it.
    m_touchTaken = false;
    if (m_simulating || !m_touchFilterOn) return false;
    m_lastTouch = point;
    if (manualShowing()) {
        const engine::Rect& area = m_step.allowedArea;
        const bool open = area.size.width <= 0.0f || area.size.height <= 0.0f;
        // Remembered so that the moves and the end of this touch are treated like its beginning.
        // An area without size lets every touch through.
        m_touchTaken = !open && !area.containsPoint(point);
        return m_touchTaken;
    }
    if (!isGuideShow()) return false;
    if (typingTip()) {
        // A touch that began during typing cannot complete the step, even if the text finishes
        // before the finger lifts.
        m_beganInTarget = false;
        return true;
    }
    const engine::Vec2 at = toVisible(point);
    m_beganInTarget = true;
    m_touchStart = at;
    engine::Rect rc = getTouchRc();
    if (rc.size.width == 0 || rc.size.height == 0)
        rc = engine::Rect(engine::Vec2(), VisibleRect::getVisibleRect().size);
    const bool inside = rc.containsPoint(at);
    switch (m_curGuide->touch_type) {
    case 1:
        // With no touch size in the row every touch is kept, but m_beganInTarget stays set, so on
        // a step without a target a tap anywhere moves the guide on.
        if (m_curGuide->touch_width == 0 || m_curGuide->touch_height == 0) return true;
        if (inside) return false;
        m_beganInTarget = false;
        return true;
    case 2:
        if (inside) return false;
        m_beganInTarget = false;
        return true;
    // Nothing is held back, since the dialog's own button completes this type.
    case 3: return false;
    default: return true;
    }
}

bool GuideCenter::onTouchMoved(const engine::Vec2& point)
{
    if (m_simulating || !m_touchFilterOn) return false;
    m_lastTouch = point;
    if (manualShowing()) return m_touchTaken;
    if (!isGuideShow()) return false;
    if (typingTip()) {
        m_beganInTarget = false;
        return true;
    }
    if (m_curGuide->touch_type != 2) return true;
    // Only the horizontal distance counts: a drag that starts at x 300 completes the step on
    // reaching 400 or 200.
    if (m_beganInTarget && std::fabs(toVisible(point).x - m_touchStart.x) >= kDragDistance)
        scheduleOnce([this](float dt) { changeToNextGuide(dt); }, m_curGuide->delay, kNextKey);
    return false;
}

bool GuideCenter::onTouchEnded(const engine::Vec2& point)
{
    if (m_simulating || !m_touchFilterOn) return false;
    m_lastTouch = point;
    if (manualShowing()) {
        const bool taken = m_touchTaken;
        m_touchTaken = false;
        return taken;
    }
    if (!isGuideShow()) return false;
    if (engine::ui::Widget* tip = typingTip()) {
        // A tap while the text types shows it whole.
        m_dialog->stopAllActions();
        if (BaseElement* richText = m_dialog->getRichTextMessage()) richText->stopAllActions();
        tip->setEnabled(true);
        m_dialog->setMessage(m_curGuide->describe);
        return true;
    }
    // Starting inside the rectangle is not enough; the target must still hold the touch when the
    // finger lifts, or the tap counts as a miss.
    if (m_targetWidget && !m_targetWidget->isFocused()) m_beganInTarget = false;
    if (m_targetElement && !m_targetElement->isPressed()) m_beganInTarget = false;
    if (!m_beganInTarget) {
        if (m_hand) m_hand->playAm(std::vector<int>{1, 0});
        UIElement::sendTip(kFollowTip);
        return true;
    }
    switch (m_curGuide->touch_type) {
    case 1: changeToNextGuide(); return false; // the target's own click follows
    case 2:
    case 3: return false;
    default: return true;
    }
}

// Decides whether the element that was hit may react. When the step's target is a widget, elements
// are refused, and the other way round in isTouchedWidgetValid.
bool GuideCenter::isTouchedElemValid(BaseElement* element)
{
    if (m_simulating) return true;
    if (manualShowing()) {
        if (!m_step.hasTarget) return true;
        if (BaseElement* highlighted = m_step.element.get()) return highlighted == element;
        return !m_step.widget.get();
    }
    if (!isGuideShow() || m_curGuide->btn_name.empty()) return true;
    if (m_targetElement) return element == m_targetElement;
    return !m_targetWidget;
}

// The argument is unused: the answer depends on whether the step's own widget has the focus.
bool GuideCenter::isTouchedWidgetValid(BaseElement* /*element*/)
{
    if (m_simulating) return true;
    if (manualShowing()) {
        if (!m_step.hasTarget) return true;
        engine::ui::Widget* widget = m_step.widget.get();
        return widget && widget->isFocused();
    }
    if (!isGuideShow() || m_curGuide->btn_name.empty()) return true;
    if (m_targetWidget) return m_targetWidget->isFocused();
    return !m_targetElement;
}
