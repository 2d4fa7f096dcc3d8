/*
 * Creates autoreleased skins from a name, trying a sprite frame before a file, and balances the
 * atlas reference between the setter and the destructor.
 */
#include "engine/armature/Skin.h"

#include "engine/base/MakeAutoreleased.h"
#include "engine/platform/FileUtils.h"

namespace engine {

Skin* Skin::create(const std::string& name)
{
    auto* s = autoreleased(new Skin());
    s->m_displayName = name;
    if (!name.empty() && !s->setSpriteFrame(name) && FileUtils::getInstance()->isFileExist(name)) s->initWithFile(name);
    return s;
}

Skin::~Skin()
{
    safeRelease(m_atlas);
}

void Skin::setTextureAtlas(TextureAtlas* atlas)
{
    assignRetained(m_atlas, atlas);
}

} // namespace engine
