#pragma once
// What the generated engine-widget package (Engine.pkg) sees: the engine's
// widget classes under their script names, and the opener of both generated
// packages that the game's setup installs.

#include <string>

extern "C" {
#include <lua.h>
}

#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

using Widget = engine::ui::Widget;
using Text = engine::ui::Text;
using ImageView = engine::ui::ImageView;

namespace EngineScript {
// An image from a file, or from a frame of the sprite-frame cache.
inline void loadTexture(ImageView* image, const std::string& name, bool fromSheet = false)
{
    image->loadTexture(name, fromSheet ? engine::ui::TextureResType::Plist : engine::ui::TextureResType::Local);
}
} // namespace EngineScript
using namespace EngineScript;

// The generated opener (tolua++ -n EngineGen).
int tolua_EngineGen_open(lua_State* L);

// Opens the generated "Element" classes, then the engine widgets.
int openGeneratedScriptPackages(lua_State* L);
