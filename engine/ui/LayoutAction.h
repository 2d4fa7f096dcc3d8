#pragma once
// Layout actions: named, timed animations of a layout file. Headless: only
// their timing is modelled. play() runs the action on the director's
// scheduler for its duration, then calls the completion; a looping action
// calls it at every pass end and keeps going. Stepping uses the scheduler's
// dt; the pass ends in the update where the elapsed time reaches the duration.

#include "engine/base/Ref.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {
namespace ui {

class LayoutAction : public Ref {
public:
    static LayoutAction* create(const std::string& name, float duration, bool loop);
    ~LayoutAction() override;

    const std::string& getName() const { return m_name; }
    float getTotalTime() const { return m_duration; }
    void setLoop(bool loop) { m_loop = loop; }
    bool getLoop() const { return m_loop; }
    void play(std::function<void()> done = nullptr);
    void stop();
    bool isPlaying() const { return m_playing; }
    float getElapsed() const { return m_elapsed; }

    void update(float dt) override;

protected:
    LayoutAction() = default;

private:
    std::string m_name;
    float m_duration = 0;
    bool m_loop = false;
    bool m_playing = false;
    float m_elapsed = 0;
    std::function<void()> m_done;
};

class LayoutActionManager {
public:
    static LayoutActionManager* getInstance();

    // The action of that name in a layout file; the file's actions are read on
    // first use. None when the file or the name is unknown.
    LayoutAction* getActionByName(const std::string& file, const std::string& name);
    LayoutAction* playActionByName(const std::string& file, const std::string& name,
                                   std::function<void()> done = nullptr);
    // Registers a file's actions (replacing earlier ones of that file).
    void setActions(const std::string& file, const std::vector<LayoutAction*>& actions);
    bool hasFile(const std::string& file) const { return m_actions.count(file) > 0; }
    // Stops and forgets every action.
    void releaseActions();

private:
    LayoutActionManager() = default;
    std::map<std::string, std::vector<LayoutAction*>> m_actions;
};

} // namespace ui
} // namespace engine
