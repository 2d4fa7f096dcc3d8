#pragma once
// Small helpers the feature screens share: the bare item picture (no count,
// background, grade frame or details) in a placeholder, and a value-table
// number used as an integer.

#include <string>

#include "Base/Data/Tables/GameData.h"
#include "Base/Data/Tables/SideTables.h"
#include "Base/Element/UIElement.h"
#include "System/UI/MaterialIcon.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/platform/Log.h"
#include "engine/ui/ImageView.h"

namespace feature {

// The item's picture in the placeholder; none without one.
inline MaterialIcon* plainIcon(UIElement* owner, engine::ui::Widget* placeholder, const std::string& item)
{
    MaterialIcon* icon = MaterialIcon::create(owner, placeholder);
    if (!icon) return nullptr;
    icon->setItemName(item, 0);
    icon->setDetailsEnabled(false);
    icon->setGradeFrame(false);
    icon->setBackgroundEnabled(false);
    icon->setCountEnabled(false);
    return icon;
}

// The number of the value row, fraction dropped; 0 with a log line when the
// row is missing.
inline int valueInt(const char* name)
{
    const ValueData* row = GameData::getInstance()->getValueDataByName(name);
    if (!row) {
        engine::logError("value row %s is missing", name);
        return 0;
    }
    return static_cast<int>(row->number);
}

// Shows or hides the widget, when there is one.
inline void setShown(engine::ui::Widget* widget, bool on)
{
    if (widget) widget->setVisible(on);
}

// The sheet of the mine pictures (factories, names, stars).
constexpr const char* kMineSheet = "ui/mine.plist";

// Adds the sheet to the frame cache once, then shows the frame on the image
// when the cache holds it; otherwise the picture stays as it was.
inline void showFrame(engine::ui::Widget* widget, const char* sheet, const std::string& frame)
{
    auto* image = dynamic_cast<engine::ui::ImageView*>(widget);
    if (!image) return;
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    if (!frames->isSheetLoaded(sheet)) frames->addSpriteFramesWithFile(sheet);
    if (frames->getSpriteFrameByName(frame)) image->loadTexture(frame, engine::ui::TextureResType::Plist);
}

// An element of that data inside the widget, at its centre (the owner's
// createElement), as a T; none without owner or widget, and data of another
// class is refused, logged and removed.
template <class T>
T* createIn(UIElement* owner, engine::ui::Widget* widget, const char* dataName, const char* className)
{
    if (!owner || !widget) return nullptr;
    BaseElement* element = owner->createElement(dataName, widget);
    T* made = dynamic_cast<T*>(element);
    if (!made && element) {
        engine::logError("%s: %s is not a %s", className, dataName, className);
        element->RemoveSelf();
    }
    return made;
}

} // namespace feature
