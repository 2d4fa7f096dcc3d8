#pragma once
// What the endless screens share of their look: the sheet of their medals,
// zone backgrounds and bands ("ui/endless.plist"), and the badge panels sized
// to the label they hold.

namespace engine {
namespace ui {
class Widget;
} // namespace ui
} // namespace engine

namespace EndlessSheet {

extern const char* const kSheet; // "ui/endless.plist"

// Adds the sheet to the sprite-frame cache (once).
void add();
// The panel takes the label's width plus 6 and its height; nothing without
// either.
void fitBehind(engine::ui::Widget* panel, engine::ui::Widget* label);

} // namespace EndlessSheet
