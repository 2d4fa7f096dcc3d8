// The guide's step display and touch filter.
#include "System/UI/GuideCenter.h"

#include "Base/App/SideTables.h"
#include "Base/Element/BaseElement.h"
#include "System/Battle/World.h"
#include "engine/ui/Widget.h"

// ---- step display ------------------------------------------------------------

void GuideCenter::showGuide(float)
{
    World* world = World::getFromRunningScene();
    BaseElement* content = world ? world->getSceneElement() : nullptr;
    if (!content || !content->getParent()) return; // tried again at the interval
    unschedule(kShowKey);
    clearElems();
}

void GuideCenter::leaveStep(const Newbie_GuideData*)
{
    clearElems();
}

void GuideCenter::clearElems() {}

bool GuideCenter::isGuideShow()
{
    if (manualShowing()) return true;
    return false;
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
    m_manualShowing = false;
    m_step = Step();
    m_touchTaken = false;
    runEndCallback(false);
}

// ---- touch filter -----------------------------------------------------------------

bool GuideCenter::onTouchBegan(const engine::Vec2& point)
{
    m_touchTaken = false;
    if (!m_touchFilterOn || !manualShowing()) return false;
    m_lastTouch = point;
    const engine::Rect& area = m_step.allowedArea;
    const bool open = area.size.width <= 0.0f || area.size.height <= 0.0f;
    m_touchTaken = !open && !area.containsPoint(point);
    return m_touchTaken;
}

bool GuideCenter::onTouchMoved(const engine::Vec2& point)
{
    if (!m_touchFilterOn || !manualShowing()) return false;
    m_lastTouch = point;
    return m_touchTaken;
}

bool GuideCenter::onTouchEnded(const engine::Vec2& point)
{
    if (!m_touchFilterOn || !manualShowing()) return false;
    m_lastTouch = point;
    const bool taken = m_touchTaken;
    m_touchTaken = false;
    return taken;
}

bool GuideCenter::isTouchedElemValid(BaseElement* element)
{
    if (!manualShowing() || !m_step.hasTarget) return true;
    if (BaseElement* highlighted = m_step.element.get()) return highlighted == element;
    return !m_step.widget.get();
}

bool GuideCenter::isTouchedWidgetValid(BaseElement* /*element*/)
{
    if (!manualShowing() || !m_step.hasTarget) return true;
    engine::ui::Widget* widget = m_step.widget.get();
    return widget && widget->isFocused();
}
