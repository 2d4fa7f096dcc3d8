#pragma once
// Sprite frames by name, filled from sprite sheets or one by one.
//
// Sheet files (".plist") are XML property lists in this subset of ours:
//
//   <plist version="1.0"><dict>
//     <key>frames</key>
//     <dict>
//       <key>sword.png</key>
//       <dict>
//         <key>x</key><integer>0</integer>        rectangle in the texture, pixels
//         <key>y</key><integer>0</integer>
//         <key>width</key><integer>32</integer>
//         <key>height</key><integer>32</integer>
//         <key>rotated</key><false/>              optional, default false
//         <key>offsetX</key><real>0</real>        optional trim offset, default 0
//         <key>offsetY</key><real>0</real>
//         <key>sourceWidth</key><integer>32</integer>   optional untrimmed size,
//         <key>sourceHeight</key><integer>32</integer>  default width x height
//       </dict>
//     </dict>
//     <key>metadata</key>
//     <dict><key>textureFileName</key><string>icons.png</string></dict>
//   </dict></plist>
//
// The texture is looked up next to the sheet ("ui/icons.plist" with "icons.png"
// gives "ui/icons.png"); without metadata the sheet's name with ".png" is used.
// A sheet whose texture is missing still gives its frames (sizes are what
// counts headless). A missing or malformed sheet logs an error naming the file
// and adds no frame at all.
//
// The cache holds one reference to each frame; a name added again replaces
// the earlier frame.

#include "engine/2d/SpriteFrame.h"

#include <map>
#include <set>
#include <string>

namespace engine {

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    // Reads a sheet and adds its frames; false (and nothing added) on failure.
    // The sheet is read every time it is asked for; callers remember what they loaded.
    bool addSpriteFramesWithFile(const std::string& plist);
    // Parses sheet text; `plist` names the sheet in error lines and for the texture lookup.
    bool addSpriteFramesWithText(const std::string& text, const std::string& plist);
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);

    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    bool isSheetLoaded(const std::string& plist) const { return m_sheets.count(plist) > 0; }

    void removeSpriteFrameByName(const std::string& name);
    // Drops every frame that only the cache still holds.
    void removeUnusedSpriteFrames();
    void removeSpriteFrames();

    size_t getFrameCount() const { return m_frames.size(); }
    // Number of sheet files read so far, and how often one sheet was read.
    int getSheetReadCount() const { return m_sheetReads; }
    int getSheetReadCount(const std::string& plist) const;

private:
    SpriteFrameCache() = default;
    std::map<std::string, SpriteFrame*> m_frames;
    std::set<std::string> m_sheets;
    std::map<std::string, int> m_readsBySheet;
    int m_sheetReads = 0;
};

} // namespace engine
