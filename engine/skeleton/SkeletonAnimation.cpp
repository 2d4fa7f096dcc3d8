/*
 * Loads a skeleton's setup pose, skins and animation lengths from JSON and its image regions from
 * a text atlas, then runs a clock for each animation track. Loading happens once in
 * createWithFile, which hands out a node only if every step succeeds. Afterwards a drawer can go
 * from slot to attachment to region and place it with the bone transform. Tracks hold times and
 * flags only: update moves the clocks and leaves the bone transforms as loaded.
 */
#include "engine/skeleton/SkeletonAnimation.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "engine/base/MakeAutoreleased.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/JsonData.h"
#include "engine/platform/ResourceLog.h"
#include "engine/renderer/ShaderCache.h"

namespace engine {

namespace {
// A time this close to an animation's end counts as the end.
constexpr float kTimePrecision = 1e-6f;

// translate (x, y), rotate (degrees), scale: the local transform of a bone or an attachment.
AffineTransform localTransform(float x, float y, float rotation, float sx, float sy)
{
    // Scale is applied before rotation. With rotation 90 and sx 2, a is about 0 and b about 2: the
    // x axis turns upright at double length.
    float r = degreesToRadians(rotation);
    float c = std::cos(r), s = std::sin(r);
    AffineTransform t;
    t.a = c * sx;
    t.b = s * sx;
    t.c = -s * sy;
    t.d = c * sy;
    t.tx = x;
    t.ty = y;
    return t;
}

// "rrggbbaa" (or "rrggbb") as a colour; white for other text.
Color4F hexColor(const std::string& hex)
{
    if (hex.size() != 8 && hex.size() != 6) return Color4F(1, 1, 1, 1);
    // Alpha starts at 1 and stays so for six digits: "ff8000" gives 1, about 0.5, 0, 1.
    float v[4] = {1, 1, 1, 1};
    for (size_t i = 0; i * 2 < hex.size(); ++i) {
        char* end = nullptr;
        std::string part = hex.substr(i * 2, 2);
        long n = std::strtol(part.c_str(), &end, 16);
        // One pair with a character that is not a hex digit turns the whole colour white, not just
        // that channel.
        if (!end || *end) return Color4F(1, 1, 1, 1);
        v[i] = static_cast<float>(n) / 255.0f;
    }
    return Color4F(v[0], v[1], v[2], v[3]);
}

std::string trim(const std::string& s)
{
    // The carriage return is stripped too, so files with Windows line ends read the same.
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// "a, b" as two numbers; false when it is not.
bool twoNumbers(const std::string& text, float& a, float& b)
{
    // Splits at the first comma, so "1, 2, 3" fails: the second part leaves text after its number.
    // The outputs may have been written even when the result is false.
    size_t comma = text.find(',');
    if (comma == std::string::npos) return false;
    char* end = nullptr;
    std::string first = trim(text.substr(0, comma)), second = trim(text.substr(comma + 1));
    a = std::strtof(first.c_str(), &end);
    // Empty text needs its own test, since strtof then stops at the terminator just as it does
    // after a full number.
    if (first.empty() || *end) return false;
    b = std::strtof(second.c_str(), &end);
    return !second.empty() && !*end;
}
} // namespace

SkeletonAnimation* SkeletonAnimation::createWithFile(const std::string& skeletonFile, const std::string& atlasFile,
                                                     float scale)
{
    if (!FileUtils::getInstance()->isFileExist(atlasFile)) {
        ResourceLog::error("skeleton: cannot find atlas \"" + atlasFile + "\" of \"" + skeletonFile + "\"");
        return nullptr;
    }
    DataValue root;
    if (!JsonData::readFile(skeletonFile, root, "skeleton")) return nullptr;
    // Holds the first problem found; each later step runs only while it is empty, so one message
    // is logged.
    std::string err;
    if (!root.isMap())
        err = "top level is not an object";
    else if (root.has("classname"))
        err = "a scene file, not a skeleton";
    else if (!root["animations"].isList())
        err = "missing \"animations\" list";
    std::vector<std::pair<std::string, float>> anims;
    for (const auto& a : root["animations"].asList()) {
        if (!err.empty()) break;
        if (!a.isMap() || !a["name"].isText() || !a["duration"].isNumber() || a["duration"].asFloat() < 0)
            err = "an animation needs a \"name\" and a \"duration\" >= 0";
        else
            anims.emplace_back(a["name"].asString(), a["duration"].asFloat());
    }
    // Autoreleased at once, so the failure return below needs no cleanup of a half-filled object.
    SkeletonAnimation* s = autoreleased(new SkeletonAnimation());
    s->m_scale = scale;
    if (err.empty()) s->readPose(root, err);
    // On failure readAtlas has filled err, and the atlas name is put in front of it.
    if (err.empty() && !s->readAtlas(atlasFile, err)) err = "atlas \"" + atlasFile + "\": " + err;
    if (!err.empty()) {
        ResourceLog::error("skeleton: \"" + skeletonFile + "\": " + err);
        return nullptr;
    }
    s->m_file = skeletonFile;
    s->m_animations = anims;
    s->setAnchorPoint(Vec2(0.5f, 0.5f));
    // The bounds are in skeleton units; the node's size is in scaled units, matching
    // getBoneToNodeTransform.
    s->setContentSize(
        Size(root["skeleton"]["width"].asFloat(0) * scale, root["skeleton"]["height"].asFloat(0) * scale));
    s->setShaderProgram(ShaderCache::getInstance()->getProgram(ShaderCache::SHADER_POSITION_TEXTURE_COLOR));
    return s;
}

bool SkeletonAnimation::readPose(const DataValue& root, std::string& err)
{
    const DataValue& bounds = root["skeleton"];
    m_origin = Vec2(bounds["x"].asFloat(0), bounds["y"].asFloat(0));
    // Index of each bone read so far. Parents are looked up here, so a bone listed before its
    // parent is refused, and so is a repeated name, which would make lookups ambiguous.
    std::map<std::string, int> boneIndex;
    for (const DataValue& b : root["bones"].asList()) {
        SkeletonBone bone;
        bone.name = b["name"].asString();
        if (bone.name.empty() || boneIndex.count(bone.name)) {
            err = "a bone needs a name of its own";
            return false;
        }
        if (b.has("parent")) {
            auto it = boneIndex.find(b["parent"].asString());
            if (it == boneIndex.end()) {
                err = "bone \"" + bone.name + "\" comes before its parent";
                return false;
            }
            bone.parent = it->second;
        }
        bone.x = b["x"].asFloat(0);
        bone.y = b["y"].asFloat(0);
        bone.rotation = b["rotation"].asFloat(0);
        bone.scaleX = b["scaleX"].asFloat(1);
        bone.scaleY = b["scaleY"].asFloat(1);
        AffineTransform local = localTransform(bone.x, bone.y, bone.rotation, bone.scaleX, bone.scaleY);
        // The parent's world transform is already final because parents come first, so one pass is
        // enough. An unrotated, unscaled parent at (10, 0) puts a child at (5, 0) at (15, 0).
        m_boneWorld.push_back(bone.parent < 0 ? local : AffineTransform::concat(local, m_boneWorld[bone.parent]));
        // Taken before the push, so it is the index the bone is about to get; m_bones and
        // m_boneWorld must grow together.
        boneIndex[bone.name] = static_cast<int>(m_bones.size());
        m_bones.push_back(bone);
    }
    for (const DataValue& sl : root["slots"].asList()) {
        SkeletonSlot slot;
        slot.name = sl["name"].asString();
        auto it = boneIndex.find(sl["bone"].asString());
        if (slot.name.empty() || it == boneIndex.end()) {
            err = "slot \"" + slot.name + "\" needs a name and a known bone";
            return false;
        }
        slot.bone = it->second;
        slot.attachment = sl["attachment"].asString();
        // Text that is not a valid colour leaves the slot white.
        slot.color = hexColor(sl["color"].asString());
        m_slots.push_back(slot);
    }
    for (const DataValue& skin : root["skins"].asList()) {
        // A skin may be a bare name or an object with a name and attachments; nameless ones are
        // skipped without an error.
        std::string name = skin.isText() ? skin.asString() : skin["name"].asString();
        if (name.empty()) continue;
        m_skins.push_back(name);
        for (const auto& slot : skin["attachments"].asMap()) {
            for (const auto& entry : slot.second.asMap()) {
                const DataValue& a = entry.second;
                SkeletonAttachment att;
                // The region is the entry's own key unless a "name" points to another one, so
                // several attachments can share an image.
                att.region = a["name"].asString(entry.first);
                att.x = a["x"].asFloat(0);
                att.y = a["y"].asFloat(0);
                att.rotation = a["rotation"].asFloat(0);
                att.scaleX = a["scaleX"].asFloat(1);
                att.scaleY = a["scaleY"].asFloat(1);
                att.width = a["width"].asFloat(0);
                att.height = a["height"].asFloat(0);
                m_skinAttachments[name][slot.first][entry.first] = att;
            }
        }
    }
    // The first skin listed is active until setSkin picks another.
    if (!m_skins.empty()) m_skin = m_skins.front();
    return true;
}

// Reads line by line, with blank lines ending a page. The first line after a blank is a page
// image, a line without a colon opens a region, and a line with one is a property of the open
// region.
bool SkeletonAnimation::readAtlas(const std::string& atlasFile, std::string& err)
{
    size_t slash = atlasFile.find_last_of('/');
    // Keeps the slash, so page "hero.png" of "ui/hero.atlas" becomes "ui/hero.png"; without a
    // folder nothing is put in front.
    std::string dir = slash == std::string::npos ? "" : atlasFile.substr(0, slash + 1);
    std::istringstream lines(FileUtils::getInstance()->getStringFromFile(atlasFile));
    std::string line;
    bool inPage = false; // a page name was read and no blank line since
    std::string region;  // the region being read
    while (std::getline(lines, line)) {
        std::string t = trim(line);
        if (t.empty()) {
            inPage = false;
            region.clear();
            continue;
        }
        size_t colon = t.find(':');
        if (!inPage) {
            // This test comes before the colon test, so a page name may itself contain a colon.
            m_pages.push_back(dir + t);
            inPage = true;
        } else if (colon == std::string::npos) {
            region = t;
            // The region belongs to the page pushed last. A name seen again reuses its entry, and
            // later values overwrite earlier ones.
            m_regions[region].page = static_cast<int>(m_pages.size()) - 1;
        } else if (!region.empty()) {
            // Properties before the first region describe the page and are passed over, because
            // region is still empty.
            std::string key = trim(t.substr(0, colon));
            float a = 0, b = 0;
            // Only these two keys must hold number pairs; other properties are ignored whatever
            // their text.
            if ((key == "xy" || key == "size") && !twoNumbers(t.substr(colon + 1), a, b)) {
                err = "region \"" + region + "\": \"" + key + "\" needs two numbers";
                return false;
            }
            Rect& r = m_regions[region].rect;
            if (key == "xy") r.origin = Vec2(a, b);
            if (key == "size") r.size = Size(a, b);
        }
    }
    return true;
}

AffineTransform SkeletonAnimation::getBoneToNodeTransform(int bone) const
{
    AffineTransform toNode;
    toNode.a = toNode.d = m_scale;
    // Moves the lower corner of the bounds to the node's origin. With origin x -50 and scale 2, tx
    // is 100, so skeleton x -50 lands on 0.
    toNode.tx = -m_origin.x * m_scale;
    toNode.ty = -m_origin.y * m_scale;
    // An index out of range gives the plain skeleton-to-node transform, with no bone applied.
    if (bone < 0 || bone >= static_cast<int>(m_boneWorld.size())) return toNode;
    return AffineTransform::concat(m_boneWorld[static_cast<size_t>(bone)], toNode);
}

const SkeletonAttachment* SkeletonAnimation::getSlotAttachment(int slot) const
{
    if (slot < 0 || slot >= static_cast<int>(m_slots.size())) return nullptr;
    const SkeletonSlot& sl = m_slots[static_cast<size_t>(slot)];
    if (sl.attachment.empty()) return nullptr;
    // The active skin wins; "default" supplies what it lacks. A null result means the slot shows
    // nothing.
    for (const std::string& skin : {m_skin, std::string("default")}) {
        auto s = m_skinAttachments.find(skin);
        if (s == m_skinAttachments.end()) continue;
        auto byName = s->second.find(sl.name);
        if (byName == s->second.end()) continue;
        auto a = byName->second.find(sl.attachment);
        if (a != byName->second.end()) return &a->second;
    }
    return nullptr;
}

const SkeletonRegion* SkeletonAnimation::getRegion(const std::string& name) const
{
    auto it = m_regions.find(name);
    return it == m_regions.end() ? nullptr : &it->second;
}

float SkeletonAnimation::getAnimationDuration(const std::string& name) const
{
    for (const auto& a : m_animations)
        if (a.first == name) return a.second;
    // Negative durations are refused on loading, so -1 can only mean an unknown name.
    return -1;
}

std::string SkeletonAnimation::getAnimationName(int index) const
{
    if (index < 0 || index >= getAnimationCount()) return "";
    return m_animations[static_cast<size_t>(index)].first;
}

TrackEntry* SkeletonAnimation::setAnimation(int track, const std::string& name, bool loop)
{
    float d = getAnimationDuration(name);
    // An unknown name leaves the running animation and its queue as they were.
    if (d < 0) return nullptr;
    TrackEntry e;
    e.animation = name;
    e.loop = loop;
    e.duration = d;
    // A fresh entry restarts time and loop count, even for the animation already playing, and
    // whatever was queued on the track is dropped.
    m_tracks[track] = e;
    m_queued.erase(track);
    return &m_tracks[track];
}

TrackEntry* SkeletonAnimation::addAnimation(int track, const std::string& name, bool loop, float)
{
    float d = getAnimationDuration(name);
    if (d < 0) return nullptr;
    // With nothing on the track there is nothing to wait for, so it starts at once.
    if (!m_tracks.count(track)) return setAnimation(track, name, loop);
    TrackEntry e;
    e.animation = name;
    e.loop = loop;
    e.duration = d;
    m_queued[track].push_back(e);
    // Points at the queued entry. Update copies that entry into the track when its turn comes, so
    // from then on use getCurrent.
    return &m_queued[track].back();
}

TrackEntry* SkeletonAnimation::getCurrent(int track)
{
    auto it = m_tracks.find(track);
    return it == m_tracks.end() ? nullptr : &it->second;
}

void SkeletonAnimation::clearTrack(int track)
{
    m_tracks.erase(track);
    m_queued.erase(track);
}

void SkeletonAnimation::clearTracks()
{
    m_tracks.clear();
    m_queued.clear();
}

void SkeletonAnimation::setMix(const std::string& from, const std::string& to, float duration)
{
    // The order matters: a mix from A to B says nothing about B to A.
    m_mix[{from, to}] = duration;
}

float SkeletonAnimation::getMix(const std::string& from, const std::string& to) const
{
    auto it = m_mix.find({from, to});
    return it == m_mix.end() ? 0 : it->second;
}

bool SkeletonAnimation::setSkin(const std::string& name)
{
    for (const auto& s : m_skins)
        if (s == name) {
            // Only the name changes; getSlotAttachment reads it on its next call. An unknown name
            // keeps the current skin.
            m_skin = name;
            return true;
        }
    return false;
}

void SkeletonAnimation::onEnter()
{
    NodeRGBA::onEnter();
    scheduleUpdate();
}

void SkeletonAnimation::onExit()
{
    // Undone in the reverse order of onEnter: updates stop before the base class leaves.
    unscheduleUpdate();
    NodeRGBA::onExit();
}

void SkeletonAnimation::update(float dt)
{
    for (auto& kv : m_tracks) {
        TrackEntry& e = kv.second;
        // For a loop, complete is true only from the update that reached the end until the next
        // one.
        if (e.loop)
            e.complete = false;
        else if (e.complete) {
            // A finished animation hands over one update after its end. The next one starts from
            // its own entry and does not receive this update's dt; with an empty queue the
            // finished entry stays.
            auto q = m_queued.find(kv.first);
            if (q != m_queued.end() && !q->second.empty()) {
                e = q->second.front();
                q->second.erase(q->second.begin());
            }
            continue;
        }
        e.time += dt * m_timeScale;
        // With duration 1, a time of 0.9999995 already counts as the end, so rounding does not
        // cost an extra frame.
        if (e.time + kTimePrecision < e.duration) continue;
        if (e.loop) {
            // One remainder, not a subtraction per pass: a duration far below
            // the time (or at or below the precision above) never moves it.
            if (e.duration > kTimePrecision) {
                // Time 2.5 with duration 1 becomes 0.5; loopCount still rises by one per update,
                // however many passes fit in.
                e.time = std::fmod(e.time, e.duration);
                // A remainder just short of the end would count as another end next time, so it is
                // moved to just below zero.
                if (e.time + kTimePrecision >= e.duration) e.time -= e.duration;
            } else {
                e.time = 0;
            }
            ++e.loopCount;
            e.complete = true;
        } else {
            // Held exactly at the end, so readers never see a time past the duration.
            e.time = e.duration;
            e.complete = true;
        }
    }
}

} // namespace engine
