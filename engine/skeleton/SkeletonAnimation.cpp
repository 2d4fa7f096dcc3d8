#include "engine/skeleton/SkeletonAnimation.h"

#include <cmath>

#include "engine/base/MakeAutoreleased.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/JsonData.h"
#include "engine/platform/ResourceLog.h"
#include "engine/renderer/ShaderCache.h"

namespace engine {

namespace {
// A time this close to an animation's end counts as the end.
constexpr float kTimePrecision = 1e-6f;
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
    if (!err.empty()) {
        ResourceLog::error("skeleton: \"" + skeletonFile + "\": " + err);
        return nullptr;
    }
    SkeletonAnimation* s = autoreleased(new SkeletonAnimation());
    s->m_file = skeletonFile;
    s->m_animations = anims;
    for (const auto& skin : root["skins"].asList())
        if (skin.isText()) s->m_skins.push_back(skin.asString());
    if (!s->m_skins.empty()) s->m_skin = s->m_skins.front();
    s->setAnchorPoint(Vec2(0.5f, 0.5f));
    s->setContentSize(
        Size(root["skeleton"]["width"].asFloat(0) * scale, root["skeleton"]["height"].asFloat(0) * scale));
    s->setShaderProgram(ShaderCache::getInstance()->getProgram(ShaderCache::SHADER_POSITION_TEXTURE_COLOR));
    return s;
}

float SkeletonAnimation::getAnimationDuration(const std::string& name) const
{
    for (const auto& a : m_animations)
        if (a.first == name) return a.second;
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
    if (d < 0) return nullptr;
    TrackEntry e;
    e.animation = name;
    e.loop = loop;
    e.duration = d;
    m_tracks[track] = e;
    m_queued.erase(track);
    return &m_tracks[track];
}

TrackEntry* SkeletonAnimation::addAnimation(int track, const std::string& name, bool loop, float)
{
    float d = getAnimationDuration(name);
    if (d < 0) return nullptr;
    if (!m_tracks.count(track)) return setAnimation(track, name, loop);
    TrackEntry e;
    e.animation = name;
    e.loop = loop;
    e.duration = d;
    m_queued[track].push_back(e);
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
    unscheduleUpdate();
    NodeRGBA::onExit();
}

void SkeletonAnimation::update(float dt)
{
    for (auto& kv : m_tracks) {
        TrackEntry& e = kv.second;
        if (e.loop)
            e.complete = false;
        else if (e.complete) {
            auto q = m_queued.find(kv.first);
            if (q != m_queued.end() && !q->second.empty()) {
                e = q->second.front();
                q->second.erase(q->second.begin());
            }
            continue;
        }
        e.time += dt * m_timeScale;
        if (e.time + kTimePrecision < e.duration) continue;
        if (e.loop) {
            // One remainder, not a subtraction per pass: a duration far below
            // the time (or at or below the precision above) never moves it.
            if (e.duration > kTimePrecision) {
                e.time = std::fmod(e.time, e.duration);
                if (e.time + kTimePrecision >= e.duration) e.time -= e.duration;
            } else {
                e.time = 0;
            }
            ++e.loopCount;
            e.complete = true;
        } else {
            e.time = e.duration;
            e.complete = true;
        }
    }
}

} // namespace engine
