#pragma once
// FileCache: preloads battle resources and pools what is made from them.
//
// Pools rely on exact retain counts: the pool holds one reference to each
// pooled armature node and particle dictionary, so an object whose count is
// exactly 1 is used by nobody else and may be handed out again. Widget
// templates are read once per layout file and cloned. The game's shader
// programs are built once, at start-up. All members are static and run on the
// game thread.

#include <string>
#include <vector>

namespace engine {
class Armature;
class DataDictionary;
class GLProgram;
namespace ui {
class Widget;
} // namespace ui
} // namespace engine

class FileCache {
public:
    // Installs createDictionary as the particle loader's dictionary provider.
    static void init();
    // "blink_white", "grey_scale", "grey_scale_dim" and "mask_sp0" from
    // "shaders/<key>.fsh"; a file that cannot be read leaves its key without program.
    static void cacheShader();
    // A new program (auto-released); the standard position-texture-colour
    // source stands in for an empty one; linked, uniforms updated.
    static engine::GLProgram* createShader(const std::string& vertexSource, const std::string& fragmentSource);

    // Preloads a file once. type -1 by name (".ExportJson" armature, ".png" or
    // ".jpg" image, ".plist" particle), 1 armature, 2 UI layout, 3 nothing,
    // 4 image, 5 particle; any other type nothing. An armature file without
    // armature data of its base name is cached as a UI layout.
    static void cacheFile(const std::string& name, int type = -1);
    static bool isFileCache(const std::string& name);

    // A free pooled armature of that name (count exactly 1), reset; else a new
    // one (auto-released) added to the pool. None for an unknown name.
    static engine::Armature* createArmature(const std::string& name);
    // A free pooled dictionary of that file, else a newly parsed one added to
    // the pool. None when the file cannot be parsed.
    static engine::DataDictionary* createDictionary(const std::string& file);

    // The widget template of a layout file (read on first use; none when unreadable).
    static engine::ui::Widget* cacheWidget(const std::string& file);
    // A clone of the template (auto-released), or none.
    static engine::ui::Widget* createWidget(const std::string& file);

    static std::string getAmPngFile(const std::string& baseName);
    static bool getAmHasParticle(const std::string& baseName);

    // Empties the list of cached files, every pool, the templates and both
    // armature maps; shader programs stay.
    static void clear();

    // Pool sizes (for tests and diagnostics).
    static size_t getArmaturePoolSize(const std::string& name);
    static size_t getDictionaryPoolSize(const std::string& file);
    static const std::vector<std::string>& getCachedFiles();
};
