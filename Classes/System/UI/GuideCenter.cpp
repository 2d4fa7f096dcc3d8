#include "System/UI/GuideCenter.h"

#include "Base/Element/BaseElement.h"
#include "engine/ui/Widget.h"

GuideCenter* GuideCenter::getInstance()
{
    static GuideCenter* instance = new GuideCenter(); // lives for the process
    return instance;
}

void GuideCenter::reset()
{
    *this = GuideCenter();
}

bool GuideCenter::stepShowing()
{
    return m_guideOn && m_showing;
}

bool GuideCenter::onTouchBegan(const engine::Vec2& point)
{
    m_touchTaken = false;
    if (!m_touchFilterOn || !stepShowing()) return false;
    m_lastTouch = point;
    const engine::Rect& area = m_step.allowedArea;
    const bool open = area.size.width <= 0.0f || area.size.height <= 0.0f;
    m_touchTaken = !open && !area.containsPoint(point);
    return m_touchTaken;
}

bool GuideCenter::onTouchMoved(const engine::Vec2& point)
{
    if (!stepShowing()) return false;
    m_lastTouch = point;
    return m_touchTaken;
}

bool GuideCenter::onTouchEnded(const engine::Vec2& point)
{
    if (!stepShowing()) return false;
    m_lastTouch = point;
    const bool taken = m_touchTaken;
    m_touchTaken = false;
    return taken;
}

bool GuideCenter::isGuideShow()
{
    if (!m_showing) return false;
    // A highlighted element that has left the world ends the step's elements.
    if (m_step.element.expired() || (m_step.element.get() && !m_step.element.get()->isInWorld())) {
        m_step = Step();
        m_showing = false;
        return false;
    }
    return true;
}

bool GuideCenter::isTouchedElemValid(BaseElement* element)
{
    if (!m_showing || !m_step.hasTarget) return true;
    if (BaseElement* highlighted = m_step.element.get()) return highlighted == element;
    return !m_step.widget.get();
}

bool GuideCenter::isTouchedWidgetValid(BaseElement* /*element*/)
{
    if (!m_showing || !m_step.hasTarget) return true;
    engine::ui::Widget* widget = m_step.widget.get();
    return widget && widget->isFocused();
}

void GuideCenter::pause()
{
    m_paused = true;
}

void GuideCenter::resume()
{
    m_paused = false;
}

void GuideCenter::showGuide(const std::function<void()>& callback)
{
    m_callback = callback;
    m_showing = m_guideOn;
}

void GuideCenter::startParagraph(int n, const std::function<void()>& callback)
{
    m_paragraph = n;
    m_guideOn = true;
    m_callback = callback;
}

void GuideCenter::checkGuide()
{
    ++m_checks;
}

void GuideCenter::showStep(const Step& step)
{
    m_step = step;
    m_showing = true;
}

void GuideCenter::endStep()
{
    m_showing = false;
    m_step = Step();
    m_touchTaken = false;
    std::function<void()> callback;
    callback.swap(m_callback);
    if (callback) callback();
}
