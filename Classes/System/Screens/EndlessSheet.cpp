/*
 * Loads the endless sprite sheet only when the cache lacks it, and sizes a badge panel from its
 * label, so the label needs its final text before fitBehind is called.
 */
#include "System/Screens/EndlessSheet.h"

#include "engine/2d/SpriteFrameCache.h"
#include "engine/ui/Widget.h"

namespace EndlessSheet {

const char* const kSheet = "ui/endless.plist";

void add()
{
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    if (!frames->isSheetLoaded(kSheet)) frames->addSpriteFramesWithFile(kSheet);
}

void fitBehind(engine::ui::Widget* panel, engine::ui::Widget* label)
{
    if (!panel || !label) return;
    const engine::Size& size = label->getContentSize();
    panel->setSize(engine::Size(size.width + 6, size.height));
}

} // namespace EndlessSheet
