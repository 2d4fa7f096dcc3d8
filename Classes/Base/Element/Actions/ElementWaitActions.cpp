/*
 * Actions whose end depends on something other than their own duration: an action built on another
 * element, a branch picked by a test, a number of wave changes, or a named event. All start with
 * duration 0 and decide for themselves when they are finished; the first two take over the
 * duration of the action they run. What they need is looked up at start, and when it is missing
 * they finish at once instead of blocking. References and listeners taken at start are given back
 * in stop or the destructor.
 */
#include "Base/Element/Actions/ElementWaitActions.h"

#include <utility>

#include "Base/Element/Actions/MakeAction.h"
#include "Base/Element/Actions/SequenceActions.h"
#include "Base/Data/Script.h"
#include "engine/2d/Node.h"
#include "engine/ui/Widget.h"

using engine::FiniteTimeAction;
using engine::Node;

// ---- CCINameAction ----

CCINameAction* CCINameAction::create(const Exp* exp)
{
    return element_actions::makeInit(new CCINameAction(), exp);
}

bool CCINameAction::init(const Exp* exp)
{
    ActionInterval::initWithDuration(0.0f);
    // The expression is copied, so the action does not depend on the lifetime of the caller's.
    m_exp.reset(exp ? new Exp(*exp) : nullptr);
    return exp != nullptr;
}

CCINameAction::~CCINameAction()
{
    engine::safeRelease(m_action);
    engine::safeRelease(m_element);
}

void CCINameAction::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // Forgetting the old element first means that any early return below leaves the action done.
    engine::safeRelease(m_element);
    auto* self = dynamic_cast<BaseElement*>(target);
    if (!self || !m_exp) return;

    // Each name is looked up in the element found so far (or this one); a
    // name that resolves to nothing is taken as a widget name.
    BaseElement* found = nullptr;
    std::string widgetName;
    for (const std::string& name : m_exp->pathParts) {
        BaseElement* from = found ? found : self;
        if (BaseElement* next = from->findElementByIName(name))
            found = next;
        else
            widgetName = name;
    }
    if (!found) return;

    // The inner action is built on the first successful start and reused by later starts until
    // stop releases it.
    if (!m_action) {
        FiniteTimeAction* built = nullptr;
        if (widgetName.empty()) {
            built = dynamic_cast<FiniteTimeAction*>(
                m_exp->isCreate() ? found->createCreateAction(*m_exp)
                                  : found->createAction(m_exp->cmdName, m_exp->params, m_exp->initParams));
        } else if (engine::Node* widget = found->findWidgetByName(widgetName)) {
            auto* a = dynamic_cast<FiniteTimeAction*>(found->createWidgetAction(widget, m_exp->cmdName, m_exp->params));
            // The inner action is started on the found element, so a widget action is wrapped to
            // run on the widget instead.
            if (a) built = CCTargetedActionEx::create(widget, a);
        }
        if (!built) return;
        engine::assignRetained(m_action, built);
        m_duration = built->getDuration();
    }
    engine::assignRetained(m_element, found);
    m_action->startWithTarget(found);
}

void CCINameAction::step(float dt)
{
    // m_element is set only once m_action exists, so this one test covers both.
    if (!m_element) return;
    if (m_element->getParent()) {
        m_action->step(dt);
        return;
    }
    // The element left the node tree: the action ends.
    m_action->stop();
    engine::safeRelease(m_element);
}

bool CCINameAction::isDone() const
{
    return !m_element || !m_action || m_action->isDone();
}

void CCINameAction::stop()
{
    ActionInterval::stop();
    if (m_action) {
        FiniteTimeAction* action = m_action;
        // Cleared before the calls below, so a nested stop does not release it again.
        m_action = nullptr;
        // No element means that step has already stopped the inner action or that the last start
        // found nothing to run it on.
        if (m_element) action->stop();
        action->release();
    }
    engine::safeRelease(m_element);
}

// ---- CCConditionAction ----

CCConditionAction* CCConditionAction::create(Test test, FiniteTimeAction* thenAction, FiniteTimeAction* elseAction)
{
    return element_actions::makeInit(new CCConditionAction(), std::move(test), thenAction, elseAction);
}

bool CCConditionAction::init(Test test, FiniteTimeAction* thenAction, FiniteTimeAction* elseAction)
{
    ActionInterval::initWithDuration(0.0f);
    m_test = std::move(test);
    engine::assignRetained(m_then, thenAction);
    engine::assignRetained(m_else, elseAction);
    return true;
}

CCConditionAction::~CCConditionAction()
{
    engine::safeRelease(m_then);
    engine::safeRelease(m_else);
}

void CCConditionAction::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_chosen = nullptr;
    m_chosenRunning = false;
    if (!m_test) return;
    // The test runs once per start, and the branch it picks stays for the whole run even if the
    // condition changes later. A missing branch counts as done.
    m_chosen = m_test() ? m_then : m_else;
    if (!m_chosen || !m_target) {
        m_chosen = nullptr;
        return;
    }
    m_duration = m_chosen->getDuration();
    m_chosenRunning = true;
    m_chosen->startWithTarget(m_target);
}

void CCConditionAction::step(float dt)
{
    if (m_chosenRunning) m_chosen->step(dt);
}

bool CCConditionAction::isDone() const
{
    return !m_chosen || m_chosen->isDone();
}

void CCConditionAction::stop()
{
    ActionInterval::stop();
    if (m_chosenRunning) {
        // Lowered first, so the branch is stopped only once per start, even if its stop leads back
        // here.
        m_chosenRunning = false;
        m_chosen->stop();
    }
}

// ---- CCDelayWaves ----

namespace {
// One source shared by all wave delays; until it is set, they finish as soon as they start.
CCDelayWaves::StageWaves& stageWavesSource()
{
    static CCDelayWaves::StageWaves source;
    return source;
}
} // namespace

void CCDelayWaves::setStageWavesSource(StageWaves source)
{
    stageWavesSource() = std::move(source);
}

CCDelayWaves* CCDelayWaves::create(int waves)
{
    return element_actions::makeInit(new CCDelayWaves(), waves);
}

bool CCDelayWaves::init(int waves)
{
    ActionInterval::initWithDuration(0.0f);
    m_waves = waves;
    return true;
}

const int* CCDelayWaves::currentWaves() const
{
    BaseElement* element = m_element.get();
    const StageWaves& source = stageWavesSource();
    // Null stands for no wave counter, whether the element, the source or its answer is missing.
    return element && source ? source(element) : nullptr;
}

void CCDelayWaves::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_element = dynamic_cast<BaseElement*>(target);
    // A count of zero or less never asks for the counter and is done at once.
    const int* waves = m_waves > 0 ? currentWaves() : nullptr;
    m_done = waves == nullptr;
    m_count = 0;
    // The wave running at start is the baseline and does not count.
    if (waves) m_lastWave = *waves;
}

void CCDelayWaves::update(float)
{
    if (m_done) return;
    const int* waves = currentWaves();
    if (!waves) {
        m_done = true;
        return;
    }
    // Changes are counted, not the distance between values: a jump from 3 to 5 counts once. With
    // m_waves 2 and a start at wave 3, seeing 4 and then 5 ends the wait.
    if (*waves == m_lastWave) return;
    m_lastWave = *waves;
    if (++m_count >= m_waves) m_done = true;
}

// ---- CCEventWait ----

CCEventWait* CCEventWait::create(const std::string& event)
{
    return element_actions::makeInit(new CCEventWait(), event);
}

bool CCEventWait::init(const std::string& event)
{
    ActionInterval::initWithDuration(0.0f);
    m_event = event;
    return true;
}

CCEventWait::~CCEventWait()
{
    // The listener holds a bare this, so it must be gone before the action is.
    unregister();
}

void CCEventWait::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    unregister(); // a start without a stop in between
    auto* element = dynamic_cast<BaseElement*>(target);
    m_done = element == nullptr;
    if (!element) return;
    // The element is retained so that it is still there when the listener has to be removed.
    engine::assignRetained(m_element, element);
    // The action's address serves as the listener's tag; unregister passes the same tag with an
    // empty callback to take it off.
    m_element->setEventListener(
        m_event, [this](BaseElement*, const std::string&) { m_done = true; }, reinterpret_cast<intptr_t>(this));
}

// Time plays no part here; only the event sets m_done.
void CCEventWait::update(float) {}

void CCEventWait::stop()
{
    ActionInterval::stop();
    unregister();
}

void CCEventWait::unregister()
{
    if (!m_element) return;
    BaseElement* element = m_element;
    m_element = nullptr;
    element->setEventListener(m_event, nullptr, reinterpret_cast<intptr_t>(this));
    // Released last, since this may be the final hold on the element.
    element->release();
}
