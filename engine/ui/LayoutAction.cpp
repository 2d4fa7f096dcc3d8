/*
 * Times named actions on the director's scheduler and keeps them in lists by layout file. Playing
 * by name finds the action, reading the layout first if its file has no entry, and then play()
 * schedules update() until the time is up or stop() is called. The manager holds a reference to
 * each registered action and gives it back when the list is replaced or released.
 */
#include "engine/ui/LayoutAction.h"

#include "engine/base/MakeAutoreleased.h"
#include "engine/base/Director.h"
#include "engine/ui/LayoutReader.h"

namespace engine {
namespace ui {

LayoutAction* LayoutAction::create(const std::string& name, float duration, bool loop)
{
    LayoutAction* a = autoreleased(new LayoutAction());
    a->m_name = name;
    a->m_duration = duration < 0 ? 0 : duration;
    a->m_loop = loop;
    return a;
}

LayoutAction::~LayoutAction()
{
    if (m_playing) Director::getInstance()->getScheduler()->unscheduleUpdate(this);
}

void LayoutAction::play(std::function<void()> done)
{
    m_done = std::move(done);
    m_elapsed = 0;
    // Replaying a running action restarts its time and replaces the completion, but must not
    // schedule it twice.
    if (!m_playing) Director::getInstance()->getScheduler()->scheduleUpdate(this, 0, false);
    m_playing = true;
}

void LayoutAction::stop()
{
    // Stopping early does not call the completion.
    if (!m_playing) return;
    m_playing = false;
    Director::getInstance()->getScheduler()->unscheduleUpdate(this);
}

void LayoutAction::update(float dt)
{
    if (!m_playing) return;
    m_elapsed += dt;
    if (m_elapsed < m_duration) return;
    if (m_loop) {
        // Carries the overshoot into the next pass: with duration 1, an elapsed 1.25 becomes 0.25.
        // Only one pass ends per update, however large dt is.
        m_elapsed = m_duration > 0 ? m_elapsed - m_duration : 0;
    } else {
        stop();
    }
    if (m_done) {
        // The callback may call play(), which replaces m_done, so a copy is run; the retain covers
        // a callback that releases this action.
        std::function<void()> done = m_done;
        retain();
        done();
        release();
    }
}

LayoutActionManager* LayoutActionManager::getInstance()
{
    // Lives for the whole process: it holds engine objects whose release must
    // not run during static destruction.
    static LayoutActionManager* instance = new LayoutActionManager();
    return instance;
}

void LayoutActionManager::setActions(const std::string& file, const std::vector<LayoutAction*>& actions)
{
    // Creates the entry even for an empty list, so the file counts as read and is not loaded again
    // by a lookup.
    auto& slot = m_actions[file];
    for (LayoutAction* a : slot) {
        a->stop();
        a->release();
    }
    slot.clear();
    for (LayoutAction* a : actions) {
        a->retain();
        slot.push_back(a);
    }
}

LayoutAction* LayoutActionManager::getActionByName(const std::string& file, const std::string& name)
{
    auto it = m_actions.find(file);
    if (it == m_actions.end()) {
        // Reading the layout registers its actions.
        LayoutReader::getInstance()->widgetFromJsonFile(file);
        it = m_actions.find(file);
        if (it == m_actions.end()) return nullptr;
    }
    for (LayoutAction* a : it->second)
        if (a->getName() == name) return a;
    return nullptr;
}

LayoutAction* LayoutActionManager::playActionByName(const std::string& file, const std::string& name,
                                                    std::function<void()> done)
{
    LayoutAction* a = getActionByName(file, name);
    if (a) a->play(std::move(done));
    return a;
}

void LayoutActionManager::releaseActions()
{
    for (auto& kv : m_actions)
        for (LayoutAction* a : kv.second) {
            // Stopped first, since release() alone would leave an action running if someone else
            // still holds it.
            a->stop();
            a->release();
        }
    m_actions.clear();
}

} // namespace ui
} // namespace engine
