/*
 * Delivers named messages to callbacks registered under a target and a name. addObserver creates
 * an observer whose first reference belongs to m_observers, and a post walks a retained snapshot
 * of that list, calling those whose name matches. Both removal methods and the destructor mark an
 * observer before releasing it, and a post still under way reads that mark through its own
 * reference.
 */
#include "Base/App/NotificationCenter.h"

NotificationObserver::NotificationObserver(engine::Ref* target, Callback callback, const std::string& name)
    : m_target(target), m_callback(std::move(callback)), m_name(name)
{
}

void NotificationObserver::performCallback(engine::Ref* object, const std::string& name, const std::string& text)
{
    // Calling an empty std::function would throw, so an observer registered without a callback is
    // passed over.
    if (m_callback) m_callback(object, name, text);
}

static NotificationCenter* s_notificationCenter = nullptr;

NotificationCenter* NotificationCenter::getInstance()
{
    if (!s_notificationCenter) s_notificationCenter = new NotificationCenter();
    return s_notificationCenter;
}

void NotificationCenter::purgeNotificationCenter()
{
    NotificationCenter* center = s_notificationCenter;
    // The pointer is cleared before the release, so getInstance called during destruction cannot
    // return the dying centre.
    s_notificationCenter = nullptr;
    if (center) center->release();
}

NotificationCenter::NotificationCenter()
{
    m_observers.reserve(3);
}

NotificationCenter::~NotificationCenter()
{
    for (NotificationObserver* o : m_observers) {
        o->markRemoved();
        o->release();
    }
}

bool NotificationCenter::observerExisted(engine::Ref* target, const std::string& name) const
{
    for (const NotificationObserver* o : m_observers)
        if (o->getTarget() == target && o->getName() == name) return true;
    return false;
}

void NotificationCenter::addObserver(engine::Ref* target, NotificationObserver::Callback callback,
                                     const std::string& name)
{
    // The first callback stays for an existing pair; to replace it, remove the observer first.
    if (observerExisted(target, name)) return;
    m_observers.push_back(new NotificationObserver(target, std::move(callback), name));
}

void NotificationCenter::removeObserver(engine::Ref* target, const std::string& name)
{
    for (auto it = m_observers.begin(); it != m_observers.end(); ++it) {
        if ((*it)->getTarget() == target && (*it)->getName() == name) {
            NotificationObserver* o = *it;
            // erase invalidates the iterator, hence the pointer saved beforehand and the return
            // straight after.
            m_observers.erase(it);
            o->markRemoved();
            o->release();
            return;
        }
    }
}

void NotificationCenter::removeAllObservers(engine::Ref* target)
{
    std::vector<NotificationObserver*> kept;
    kept.reserve(m_observers.size());
    for (NotificationObserver* o : m_observers) {
        if (o->getTarget() == target) {
            o->markRemoved();
            o->release();
        } else
            kept.push_back(o);
    }
    m_observers.swap(kept);
}

void NotificationCenter::postNotification(const std::string& name, const std::string& text, engine::Ref* object)
{
    // A copy taken before the first call, each entry kept alive for the post.
    std::vector<NotificationObserver*> snapshot = m_observers;
    for (NotificationObserver* o : snapshot) o->retain();
    // The mark is tested just before each call: with A, B and C listed, if A's callback removes B,
    // only C follows.
    for (NotificationObserver* o : snapshot)
        if (!o->isRemoved() && o->getName() == name) o->performCallback(object, name, text);
    for (NotificationObserver* o : snapshot) o->release();
}

void NotificationCenter::postNotification(const std::string& name, const std::string& text)
{
    postNotification(name, text, nullptr);
}
