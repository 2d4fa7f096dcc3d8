/*
 * Loads sprite sheets into a map of named frames and serves lookups from it. A load from a file
 * passes its text to the text loader, which parses it, checks every frame, finds the texture and
 * then stores the frames through addSpriteFrame. The map holds raw pointers with one reference per
 * entry, so each path that replaces or erases an entry must release it first. The set of loaded
 * sheets is kept apart from the frames and is not updated when a single frame is removed.
 */
#include "engine/2d/SpriteFrameCache.h"

#include "engine/platform/FileUtils.h"
#include "engine/platform/PlistReader.h"
#include "engine/platform/ResourceLog.h"
#include "engine/renderer/TextureCache.h"

#include <vector>

namespace engine {

SpriteFrameCache* SpriteFrameCache::getInstance()
{
    // Lives for the whole process: it holds engine objects whose release must
    // not run during static destruction.
    static SpriteFrameCache* instance = new SpriteFrameCache();
    return instance;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist)
{
    FileUtils* fu = FileUtils::getInstance();
    std::string path = fu->fullPathForFilename(plist);
    if (path.empty()) {
        ResourceLog::error("sprite sheet: cannot find \"" + plist + "\"");
        return false;
    }
    return addSpriteFramesWithText(fu->getStringFromFile(path), plist);
}

bool SpriteFrameCache::addSpriteFramesWithText(const std::string& text, const std::string& plist)
{
    // Counted before parsing, so a malformed sheet still counts as read, while a file that was not
    // found does not.
    ++m_sheetReads;
    ++m_readsBySheet[plist];
    DataValue root;
    std::string err;
    if (!PlistReader::parse(text, root, &err)) {
        ResourceLog::error("sprite sheet: \"" + plist + "\": " + err);
        return false;
    }
    const DataValue& frames = root["frames"];
    if (!frames.isMap()) {
        ResourceLog::error("sprite sheet: \"" + plist + "\": missing \"frames\" dictionary");
        return false;
    }

    // Frames are gathered here first and stored after the whole sheet has passed its checks, so a
    // bad tenth frame does not leave the first nine in the cache.
    struct Pending {
        std::string name;
        Rect rect;
        bool rotated;
        Vec2 offset;
        Size original;
    };
    std::vector<Pending> pending;
    for (const auto& kv : frames.asMap()) {
        const DataValue& f = kv.second;
        bool ok = f.isMap() && f["x"].isNumber() && f["y"].isNumber() && f["width"].isNumber() &&
                  f["height"].isNumber() && f["width"].asFloat() >= 0 && f["height"].asFloat() >= 0;
        if (!ok) {
            ResourceLog::error("sprite sheet: \"" + plist + "\": frame \"" + kv.first +
                               "\" needs numbers x, y, width and height");
            return false;
        }
        Pending p;
        p.name = kv.first;
        p.rect = Rect(f["x"].asFloat(), f["y"].asFloat(), f["width"].asFloat(), f["height"].asFloat());
        p.rotated = f["rotated"].asBool(false);
        p.offset = Vec2(f["offsetX"].asFloat(0), f["offsetY"].asFloat(0));
        // A missing source size becomes 0 x 0, which SpriteFrame::create replaces with the
        // rectangle's size.
        p.original = Size(f["sourceWidth"].asFloat(0), f["sourceHeight"].asFloat(0));
        pending.push_back(p);
    }

    std::string dir;
    size_t slash = plist.find_last_of('/');
    if (slash != std::string::npos) dir = plist.substr(0, slash + 1);
    std::string textureName = root["metadata"]["textureFileName"].asString();
    if (textureName.empty()) {
        // The fallback name keeps the directory, as it is cut from the full sheet name:
        // "ui/icons.plist" becomes "ui/icons" and then "ui/icons.png". A name from the metadata
        // needs dir, "ui/", put in front.
        size_t dot = plist.find_last_of('.');
        textureName = (dot == std::string::npos ? plist : plist.substr(0, dot)) + ".png";
    } else {
        textureName = dir + textureName;
    }
    Texture2D* texture = nullptr;
    if (FileUtils::getInstance()->isFileExist(textureName))
        texture = TextureCache::getInstance()->addImage(textureName);

    for (const auto& p : pending)
        addSpriteFrame(SpriteFrame::create(p.name, texture, p.rect, p.rotated, p.offset, p.original), p.name);
    // Stored as the caller spelled it, so isSheetLoaded must be asked with the same string.
    m_sheets.insert(plist);
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name)
{
    if (!frame || name.empty()) return;
    // Retaining first keeps the frame alive when the same one is added again under its name, since
    // the release below would otherwise drop what may be the last reference.
    frame->retain();
    auto it = m_frames.find(name);
    if (it != m_frames.end()) it->second->release();
    m_frames[name] = frame;
}

// The pointer is borrowed: a caller that keeps it beyond the entry's removal must retain it.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const
{
    auto it = m_frames.find(name);
    return it == m_frames.end() ? nullptr : it->second;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name)
{
    auto it = m_frames.find(name);
    if (it == m_frames.end()) return;
    it->second->release();
    m_frames.erase(it);
}

void SpriteFrameCache::removeUnusedSpriteFrames()
{
    for (auto it = m_frames.begin(); it != m_frames.end();) {
        // A count of 1 is the cache's own reference. A frame stored under two names counts at
        // least 2 and stays.
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = m_frames.erase(it);
        } else {
            ++it;
        }
    }
    // Cleared even if some frames stay, so isSheetLoaded answers false for every sheet until it is
    // read again.
    m_sheets.clear();
}

void SpriteFrameCache::removeSpriteFrames()
{
    for (auto& kv : m_frames) kv.second->release();
    m_frames.clear();
    m_sheets.clear();
}

int SpriteFrameCache::getSheetReadCount(const std::string& plist) const
{
    auto it = m_readsBySheet.find(plist);
    return it == m_readsBySheet.end() ? 0 : it->second;
}

} // namespace engine
