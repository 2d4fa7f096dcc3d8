#pragma once
// The engine's notification centre: observers by (observer, name), posts run
// synchronously in registration order. Removing observers (any, including the
// one being called) during a post is safe: a removed observer is not called
// again; one added during a post is first called by the next post.

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class NotificationCenter {
public:
    static NotificationCenter* getInstance();
    static void destroyInstance(); // tests: forget every observer

    void addObserver(void* observer, const std::string& name, std::function<void(Ref*)> cb);
    void addObserver(Ref* observer, RefMemberFuncRef selector, const std::string& name);
    void removeObserver(void* observer, const std::string& name);
    void removeAllObservers(void* observer);
    void postNotification(const std::string& name, Ref* object = nullptr);
    bool hasObserver(void* observer, const std::string& name) const;
    size_t getObserverCount() const;

private:
    struct Entry {
        void* observer;
        std::string name;
        std::function<void(Ref*)> callback;
        bool removed;
    };
    void purge();

    std::vector<Entry> m_entries;
    int m_posting = 0;
};

} // namespace engine
