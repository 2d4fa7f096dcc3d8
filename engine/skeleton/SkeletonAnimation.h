#pragma once
// The second skeleton kind: a skeleton file (".json" without "classname")
// with the ".atlas" of the same stem. Our subset of the skeleton file:
//
//   { "skeleton": { "x": -60, "y": -80, "width": 120, "height": 160 },
//     "bones": [ { "name": "root" },
//                { "name": "wing", "parent": "root", "x": 0, "y": 10,
//                  "rotation": 30, "scaleX": 1, "scaleY": 1 } ],
//     "slots": [ { "name": "wing", "bone": "wing", "attachment": "wing",
//                  "color": "ffffffff" } ],
//     "skins": [ "angry",
//                { "name": "default",
//                  "attachments": { "wing": { "wing": { "name": "wing_region",
//                      "x": 0, "y": 0, "rotation": 0, "scaleX": 1, "scaleY": 1,
//                      "width": 40, "height": 20 } } } } ],
//     "animations": [ { "name": "idle", "duration": 1.0 }, ... ] }
//
// Bones come parents first; a bone's transform is translate (x, y), rotate
// (degrees, counter-clockwise), scale, under its parent's. Slots are in draw
// order, each on a bone with its set-up attachment and a colour (hex
// "rrggbbaa", white by default). A skin is a name, or an object with its
// attachments by slot and attachment name; a region attachment is a
// width x height quad centred at its (x, y) in its bone's space, turned and
// scaled by its own values, showing the atlas region of its "name" (the
// attachment's name by default). A slot's attachment comes from the current
// skin, else from the skin "default". "x"/"y" of "skeleton" are the lower
// left of its bounds: that point of skeleton space sits at the node's
// origin, and the node's content size is the bounds' size (all times the
// scale).
//
// The atlas (the libGDX text format): a page file name line, then the page's
// "key: value" lines, then its regions: a name line followed by indented
// "xy: x, y" and "size: w, h" lines (pixels of the page, origin top left;
// other keys, rotation among them, are not read). A blank line ends a page.
// Page files are relative to the atlas's folder.
//
// Animations are kept in file order with their durations (seconds); the
// skeleton is drawn in its set-up pose (animations do not move bones). A
// missing or malformed file (or missing atlas) logs an error naming it and
// gives no node.
//
// Playback: track 0 only is modelled (other tracks are recorded). Each update
// (scheduled while the node runs) advances the track by dt x time scale. A
// non-looping entry completes when its time reaches the duration and stays
// complete; a looping entry is complete in the update in which a pass ends.

#include "engine/2d/Node.h"
#include "engine/math/Color.h"
#include "engine/renderer/ShaderHolder.h"

#include <map>
#include <string>
#include <vector>

namespace engine {

class DataValue;

struct SkeletonBone {
    std::string name;
    int parent = -1; // index of the parent bone, -1 for a root
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

struct SkeletonSlot {
    std::string name;
    int bone = 0;
    std::string attachment; // the set-up attachment, "" for none
    Color4F color{1, 1, 1, 1};
};

struct SkeletonAttachment {
    std::string region; // atlas region name
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
};

struct SkeletonRegion {
    int page = 0;
    Rect rect; // page pixels, origin top left
};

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

    // The set-up pose.
    const std::vector<SkeletonBone>& getBones() const { return m_bones; }
    const std::vector<SkeletonSlot>& getSlots() const { return m_slots; }
    // Bone space to node space of a bone in the set-up pose (scale included).
    AffineTransform getBoneToNodeTransform(int bone) const;
    // The set-up attachment of a slot in the current skin (else "default"); none without one.
    const SkeletonAttachment* getSlotAttachment(int slot) const;
    // Atlas pages (file names) and regions by name (none when unknown).
    const std::vector<std::string>& getAtlasPages() const { return m_pages; }
    const SkeletonRegion* getRegion(const std::string& name) const;

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

protected:
    SkeletonAnimation() = default;

private:
    bool readPose(const DataValue& root, std::string& err);
    bool readAtlas(const std::string& atlasFile, std::string& err);

    std::string m_file;
    float m_scale = 1.0f;
    Vec2 m_origin; // skeleton-space point at the node's origin
    std::vector<SkeletonBone> m_bones;
    std::vector<AffineTransform> m_boneWorld; // bone to skeleton space
    std::vector<SkeletonSlot> m_slots;
    // skin -> slot -> attachment name -> attachment
    std::map<std::string, std::map<std::string, std::map<std::string, SkeletonAttachment>>> m_skinAttachments;
    std::vector<std::string> m_pages;
    std::map<std::string, SkeletonRegion> m_regions;
    std::vector<std::pair<std::string, float>> m_animations;
    std::vector<std::string> m_skins;
    std::string m_skin;
    std::map<int, TrackEntry> m_tracks;
    std::map<int, std::vector<TrackEntry>> m_queued;
    std::map<std::pair<std::string, std::string>, float> m_mix;
    float m_timeScale = 1.0f;
};

} // namespace engine
