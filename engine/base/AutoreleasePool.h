#pragma once
// The one autorelease pool. Every autorelease() puts one pending release here;
// Director::stepFrame drains the pool as the last step of each frame. Tests
// that work without frames may drain it themselves.

#include <cstddef>
#include <vector>

namespace engine {

class Ref;

class AutoreleasePool {
public:
    static AutoreleasePool* getInstance();

    void addObject(Ref* object);
    // Releases every pending object once, in the order they were added.
    // Objects autoreleased while draining are released in the same drain.
    void clear();
    bool contains(const Ref* object) const;
    size_t getPendingCount() const { return m_objects.size(); }
    bool isClearing() const { return m_clearing; }

private:
    AutoreleasePool() = default;
    std::vector<Ref*> m_objects;
    bool m_clearing = false;
};

} // namespace engine
