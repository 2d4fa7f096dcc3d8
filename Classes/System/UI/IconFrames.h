#pragma once
// Sprite sheets and frames of the common icons. A widget adds its sheets to
// the engine's sprite-frame cache before use (adding one again is harmless)
// and loads a frame only when the cache holds it. Game thread only.

#include <initializer_list>
#include <string>

namespace engine {
namespace ui {
class ImageView;
} // namespace ui
} // namespace engine

namespace IconFrames {

// The sheets of the icons.
extern const char* const kGradeFrameSheet; // "ui/gradeFrame.plist"
extern const char* const kItemSheet1;      // "ui/item_icon1.plist"
extern const char* const kItemSheet2;      // "ui/item_icon2.plist"
extern const char* const kPlaneSheet;      // "ui/plane_icon.plist"
extern const char* const kSkillSheet;      // "ui/skill_icon.plist"
extern const char* const kEquipSheet;      // "ui/equipment_icon.plist"
extern const char* const kEnemySheet;      // "ui/enemy_icon.plist"
extern const char* const kBossSheet;       // "ui/boss_icon.plist"
extern const char* const kTaskSheet;       // "ui/task_icon.plist" (item sources)

void addSheets(std::initializer_list<const char*> sheets);
// Every sheet above (a preload).
void addAllSheets();
bool hasFrame(const std::string& frame);
// Loads the frame into the image when the cache holds it; false (image left
// as it was) otherwise or without an image.
bool loadFrame(engine::ui::ImageView* image, const std::string& frame);

} // namespace IconFrames
