#pragma once
// Util: the helper class every part of the game above the records calls.
// Static members only. The text, time, scrambling, hex, file and JSON helpers
// come from TextUtil (Base/Data/TextUtil.h, the records' floor); the node,
// sprite, shader and cache members are the shell's own (UtilNode.cpp).

#include "Base/Data/TextUtil.h"

#include "engine/base/Ref.h"
#include "engine/math/Vec2.h"

#include <string>
#include <vector>

class Exp;

namespace engine {
class Component;
class GLProgram;
class Layer;
class Node;
class Scene;
class Sprite;
} // namespace engine

// The one Util instance is an engine object (target of the scheduled texture
// clean-up); every member is static.
class Util : public engine::Ref, public TextUtil {
public:
    // ---- Nodes, sprites and shaders -----------------------------------------
    // Every member does nothing for a missing node.

    // Depth first: every child in child order, then a widget's extra render
    // nodes (last to first), then the node's own callbacks and actions.
    static void pauseElement(engine::Node* node);
    static void resumeElement(engine::Node* node);
    // With `withSelf`: the node's own opacity (low 8 bits) when it has one and,
    // for a widget, the cascade on its extra render nodes; always the cascade
    // (with self) on every child.
    static void setOpacityCascade(engine::Node* node, int opacity, bool withSelf);
    // The program on the node, a widget's renderer and extra render nodes, and
    // every child, recursively. A key without program applies none.
    static void setShaderCascade(engine::Node* node, engine::GLProgram* program);
    static void setShaderCascade(engine::Node* node, const std::string& key);
    // "grey_scale_dim" when `dim`, else "grey_scale".
    static void setGrayScaleCascade(engine::Node* node, bool dim);
    // The "grey_scale" program (dim false); the scripts' form.
    static void setGrayScaleCascade(engine::Node* node) { setGrayScaleCascade(node, false); }
    // true: grey; false: back to "ShaderPositionTextureColor".
    static void setGray(engine::Node* node, bool grey);
    // Touch and keypad off on the layer and every descendant reached through layers.
    static void disableInput(engine::Node* layer);
    // The component of that name on the node, else the first one found depth
    // first through the children (in child order); none when nothing has it.
    static engine::Component* getNodeComponent(engine::Node* node, const std::string& name);

    // Resolution policy code (3 fixed height, 4 fixed width; 0 at start).
    static void setResolutionPolicy(int code);
    static float getVFitScale();
    static float getHFitScale();
    // Bit 0: vertical fit under code 4; bit 1: horizontal fit under code 3.
    static void scaleToFitResolution(engine::Node* node, int flags);
    // "a/b/c.png" with "a/b.plist" present: frame "c.png" of that sheet (the
    // sheet is added once until clearCacheResources); otherwise the image file.
    // None when the image or frame is missing.
    static engine::Sprite* createSprite(const std::string& path);
    static engine::Sprite* createResolutionFitImage(const std::string& path, int flags);
    static engine::Scene* getTransitionScene(engine::Scene* scene) { return scene; }
    // Short floating notice: fades in 0.3 s, stays `seconds`, fades out 0.3 s.
    // Position and parent default to the lower middle of the content area and
    // the running scene.
    static void showToast(const std::string& text, float seconds, const engine::Vec2* position = nullptr,
                          engine::Node* parent = nullptr);
    // The notice node (none before the first showToast).
    static engine::Node* getToastNode();

    // ---- Search paths and caches ---------------------------------------------

    // Search paths: the downloaded-resource directory D, D/lua, D/lua_support,
    // then the packaged "lua" and "lua_support"; the packaged root is searched
    // last. Files in D therefore shadow packaged files of the same name.
    // D is TVXOp_SDK::getResourceDir().
    static void initSearchPaths();
    static void initSearchPaths(const std::string& resourceDir);
    // Drops loaded resources: armature data, FileCache, the sheet load map,
    // the element and watcher group data, then schedules removeUnusedTextures
    // for the next scheduler pass.
    static void clearCacheResources();
    // The scheduled step: unschedules itself, drops unused sprite frames, then
    // unused textures.
    static void removeUnusedTextures(float dt);
    // Runs "../editorRes/unload_module.lua" through the Lua engine.
    static void unloadLuaModules();
    // The local notice of the push table row `name`, for `time`, under the id
    // name + suffix; nothing when the table has no such row.
    static void postPush(const std::string& name, int time, const std::string& suffix);
    // Appends the CName and, once each, every CName its watchers' scripts can
    // transform it into ("transformTo"). Stops at an unknown CName, at one
    // already listed, and at a shared watcher that cannot be found.
    static void getElementForms(const std::string& cname, std::vector<std::string>& forms);
    // One step of that walk: a parsed "transformTo" call walks its first argument.
    static void parseExp(const Exp& call, const std::string& cname, std::vector<std::string>& forms);

    // Whether the sheet is in the load map.
    static bool isPlistLoaded(const std::string& plist);
    static Util* getInstance();

protected:
    Util() = default;
};
