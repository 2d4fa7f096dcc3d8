#pragma once
// The second skeleton kind: a skeleton file (".json" without "classname")
// with the ".atlas" of the same stem. Our subset of the skeleton file:
//
//   { "skeleton": { "width": 120, "height": 160 },
//     "skins": [ "default", "angry" ],
//     "animations": [ { "name": "idle", "duration": 1.0 }, ... ] }
//
// Animations are kept in file order with their durations (seconds); drawing
// is not modelled. The node's content size is the skeleton's size times the
// scale. A missing or malformed file (or missing atlas) logs an error naming
// it and gives no node.
//
// Playback: track 0 only is modelled (other tracks are recorded). Each update
// (scheduled while the node runs) advances the track by dt x time scale. A
// non-looping entry completes when its time reaches the duration and stays
// complete; a looping entry is complete in the update in which a pass ends.

#include "engine/2d/Node.h"
#include "engine/renderer/ShaderHolder.h"

#include <map>
#include <string>
#include <vector>

namespace engine {

struct TrackEntry {
    std::string animation;
    bool loop = false;
    float time = 0;
    float duration = 0;
    bool complete = false;
    int loopCount = 0;
    bool isComplete() const { return complete; }
};

class SkeletonAnimation : public NodeRGBA, public ShaderHolder {
public:
    static SkeletonAnimation* createWithFile(const std::string& skeletonFile, const std::string& atlasFile,
                                             float scale = 1.0f);

    // None for an unknown animation name.
    TrackEntry* setAnimation(int track, const std::string& name, bool loop);
    TrackEntry* addAnimation(int track, const std::string& name, bool loop, float delay = 0);
    TrackEntry* getCurrent(int track = 0);
    void clearTrack(int track = 0);
    void clearTracks();

    void setTimeScale(float s) { m_timeScale = s; }
    float getTimeScale() const { return m_timeScale; }
    void setMix(const std::string& from, const std::string& to, float duration);
    float getMix(const std::string& from, const std::string& to) const;
    bool setSkin(const std::string& name); // false for an unknown skin
    const std::string& getSkin() const { return m_skin; }

    int getAnimationCount() const { return static_cast<int>(m_animations.size()); }
    std::string getAnimationName(int index) const;             // "" out of range
    float getAnimationDuration(const std::string& name) const; // -1 when unknown
    const std::string& getSkeletonFile() const { return m_file; }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

protected:
    SkeletonAnimation() = default;

private:
    std::string m_file;
    std::vector<std::pair<std::string, float>> m_animations;
    std::vector<std::string> m_skins;
    std::string m_skin;
    std::map<int, TrackEntry> m_tracks;
    std::map<int, std::vector<TrackEntry>> m_queued;
    std::map<std::pair<std::string, std::string>, float> m_mix;
    float m_timeScale = 1.0f;
};

} // namespace engine
