#pragma once
// The integer watcher: the run-time object an element makes from its watcher
// data (see WatcherInterface.h for the common base). Each
// watches one integer of the element ("m_frames", "m_dead", the stage's
// "m_waves") and, when the element reports a change of it, runs the script
// list of every trigger value the integer equals.
//
// Firing rule (Watcher<int>::runActions):
// - entries are sorted by trigger value (stably) before the first firing;
// - an entry fires when value == trigger + offset; its container is built at
//   its first firing, kept, and run again (stopped first) at later ones;
// - the last entry of a pass ends the pass: with passes left (or endless) the
//   watcher waits until that entry's action is done, then shifts every
//   trigger by period + 1 (period = the value at the first pass's end minus
//   the offset) and stops the entries' actions; with none left it stops.
// A watcher removed or replaced while one of its actions runs is safe: it
// keeps itself alive while it fires, and its stop clears what it started.

#include <string>
#include <vector>

#include "Base/Element/WatcherInterface.h"

class Script;
namespace engine {
class Action;
} // namespace engine

template <typename T>
class Watcher : public WatcherInterface {
public:
    // A created watcher has no element until started.
    static Watcher* create(const std::string& name, const T* value, T offset, int loopCount);
    ~Watcher() override;

    void stop(bool stopActions) override;
    void pause() override;
    void resume() override;
    void runActions() override;
    bool isWatching(const void* value) const override { return value == m_value; }
    const void* getWatchingValPtr() const override { return m_value; }
    void setTimeScale(float scale) override;

    // Appends a trigger; `scripts` refers into the watcher data, which the
    // watcher retains. Values that arrive out of order mark the list for
    // sorting before the next firing.
    void addEntry(T value, const std::vector<Script>* scripts, int loopCount);

    struct Entry {
        T value;
        engine::Action* action; // retained once built
        const std::vector<Script>* scripts;
        int loopCount;
    };
    const std::vector<Entry>& getEntries() const { return m_entries; }
    T getOffset() const { return m_offset; }
    void setOffset(T offset) { m_offset = offset; }
    int getPassesDone() const { return m_passesDone; }
    int getPeriod() const { return m_period; }

private:
    Watcher(const std::string& name, const T* value, T offset, int loopCount);
    // Stops `action` on the element when it still runs there.
    void stopOnElement(engine::Action* action);
    // Calls `fn` with each running built action that has the mix-in.
    template <typename Mixin, typename Fn>
    void forRunning(Fn fn);

    const T* m_value;
    T m_offset;
    std::vector<Entry> m_entries;
    int m_loopCount;
    int m_passesDone = 1;
    int m_period = 0;
    bool m_needsSort = false;
    bool m_hasLastEntry = false;
    T m_lastEntryValue = T();
    bool m_waitingForLast = false;
    bool m_lastFinished = false;
};

extern template class Watcher<int>;
