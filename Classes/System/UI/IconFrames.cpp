/*
 * Feeds the icon sheets to the engine's sprite-frame cache and lets image widgets take frames from
 * it by name. A frame can be loaded only once the sheet that holds it was added, so addSheets or
 * addAllSheets comes before loadFrame.
 */
#include "System/UI/IconFrames.h"

#include "engine/2d/SpriteFrameCache.h"
#include "engine/ui/ImageView.h"

namespace IconFrames {

const char* const kGradeFrameSheet = "ui/gradeFrame.plist";
const char* const kItemSheet1 = "ui/item_icon1.plist";
const char* const kItemSheet2 = "ui/item_icon2.plist";
const char* const kPlaneSheet = "ui/plane_icon.plist";
const char* const kSkillSheet = "ui/skill_icon.plist";
const char* const kEquipSheet = "ui/equipment_icon.plist";
const char* const kEnemySheet = "ui/enemy_icon.plist";
const char* const kBossSheet = "ui/boss_icon.plist";
const char* const kTaskSheet = "ui/task_icon.plist";

void addSheets(std::initializer_list<const char*> sheets)
{
    for (const char* sheet : sheets) engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
}

void addAllSheets()
{
    // A new sheet constant has to be listed here too, or the preload misses it.
    addSheets({kGradeFrameSheet, kItemSheet1, kItemSheet2, kPlaneSheet, kSkillSheet, kEquipSheet, kEnemySheet,
               kBossSheet, kTaskSheet});
}

bool hasFrame(const std::string& frame)
{
    // The empty name is tested first and never reaches the cache; a name whose sheet has not been
    // added counts as missing.
    return !frame.empty() && engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame) != nullptr;
}

bool loadFrame(engine::ui::ImageView* image, const std::string& frame)
{
    if (!image || !hasFrame(frame)) return false;
    image->loadTexture(frame, engine::ui::TextureResType::Plist);
    return true;
}

} // namespace IconFrames
