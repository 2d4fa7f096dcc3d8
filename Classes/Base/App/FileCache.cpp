/*
 * Loads armatures, particle dictionaries, UI layouts, images and shaders ahead of use. The
 * file-level containers hold the cached names, the two pools, the widget templates and the
 * armature facts, and they are shared by the methods below. cacheFile sends a name to one loader,
 * and loading an armature also fills the dictionary pool and the maps behind getAmPngFile and
 * getAmHasParticle. createArmature and createDictionary look for a pooled object that nobody else
 * holds before they make one, so a caller must retain what it wants to keep. clear gives all
 * pooled references back at once.
 */
#include "Base/App/FileCache.h"

#include "Base/App/Util.h"

#include "engine/2d/ParticleSystem.h"
#include "engine/2d/Sprite.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/platform/DataDictionary.h"
#include "engine/renderer/ShaderCache.h"
#include "engine/ui/LayoutReader.h"

#include <algorithm>
#include <map>

using namespace engine;

namespace {

std::vector<std::string> g_cachedFiles;
std::map<std::string, std::vector<Armature*>> g_armaturePool;
std::map<std::string, std::vector<DataDictionary*>> g_dictionaryPool;
std::map<std::string, ui::Widget*> g_widgets;
std::map<std::string, std::string> g_amPngFiles;
std::map<std::string, bool> g_amHasParticle;

bool contains(const std::string& s, const char* part)
{
    return s.find(part) != std::string::npos;
}

// Cuts at the last dot only if that dot lies in the last path part: "ui/a.b/hero" has its last dot
// at index 4 and its last slash at 6, so it comes back whole.
std::string withoutExtension(const std::string& file)
{
    size_t slash = file.find_last_of('/');
    size_t dot = file.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return file;
    return file.substr(0, dot);
}

void cacheArmatureFile(const std::string& name)
{
    auto* dm = ArmatureDataManager::getInstance();
    dm->addArmatureFileInfo(name);
    std::string base = Util::getFileBaseName(name);
    ArmatureDataPtr data = dm->getArmatureData(base);
    // Without data under the base name the file is treated as a layout, and neither armature map
    // gets an entry, so getAmHasParticle then answers false for it.
    if (!data) {
        FileCache::cacheWidget(name);
        return;
    }
    // For "am/hero.ExportJson" the stored value is "am/hero0.png", directory included. A later
    // file with the same base name overwrites it.
    g_amPngFiles[base] = withoutExtension(name) + "0.png";
    bool particle = false;
    for (const BoneData& bone : data->bones)
        for (const DisplayData& d : bone.displays)
            if (d.displayType == DisplayType::Particle) {
                // Fills the dictionary pool early. Nothing retains the result here, so a second
                // display with the same plist finds the same free dictionary instead of parsing
                // again.
                FileCache::createDictionary(d.plist);
                particle = true;
            }
    g_amHasParticle[base] = particle;
}

} // namespace

void FileCache::init()
{
    ParticleSystem::setDictionaryProvider(&FileCache::createDictionary);
}

GLProgram* FileCache::createShader(const std::string& vertexSource, const std::string& fragmentSource)
{
    return GLProgram::createLinked(vertexSource.empty() ? GLProgram::positionTextureColorVert() : vertexSource,
                                   fragmentSource.empty() ? GLProgram::positionTextureColorFrag() : fragmentSource);
}

void FileCache::cacheShader()
{
    static const char* const kShaders[][2] = {
        {"shaders/blink_white.fsh", "blink_white"},
        {"shaders/grey_scale.fsh", "grey_scale"},
        {"shaders/grey_scale_dim.fsh", "grey_scale_dim"},
        {"shaders/mask_sp0.fsh", "mask_sp0"},
    };
    for (const auto& entry : kShaders) {
        std::string source = Util::getStringFromFile(entry[0]); // "" when missing
        if (source.empty()) continue;
        // The empty vertex source makes createShader use the standard vertex shader, so these
        // programs differ only in their fragment stage.
        ShaderCache::getInstance()->addProgram(createShader("", source), entry[1]);
    }
}

void FileCache::cacheFile(const std::string& name, int type)
{
    if (isFileCache(name)) return;
    enum Kind { None, ArmatureKind, Layout, Image, Particle } kind = None;
    // The extension may stand anywhere in the name and the first hit wins, so "fx/a.png.plist"
    // counts as an image. A layout is not recognised by name; it needs type 2 or the armature
    // fallback.
    if (type == -1) {
        if (contains(name, ".ExportJson"))
            kind = ArmatureKind;
        else if (contains(name, ".png") || contains(name, ".jpg"))
            kind = Image;
        else if (contains(name, ".plist"))
            kind = Particle;
    } else {
        switch (type) {
        case 1: kind = ArmatureKind; break;
        case 2: kind = Layout; break;
        case 4: kind = Image; break;
        case 5: kind = Particle; break;
        default: kind = None; break;
        }
    }
    switch (kind) {
    case ArmatureKind: cacheArmatureFile(name); break;
    case Layout: cacheWidget(name); break;
    case Image: Util::createSprite(name); break; // loads the image or its sheet; the sprite is dropped
    case Particle: createDictionary(name); break;
    case None: break;
    }
    // The name is recorded whatever the loader returned, and for kind None too, so a repeated call
    // stops at the first check until clear empties the list.
    g_cachedFiles.push_back(name);
}

bool FileCache::isFileCache(const std::string& name)
{
    return std::find(g_cachedFiles.begin(), g_cachedFiles.end(), name) != g_cachedFiles.end();
}

Armature* FileCache::createArmature(const std::string& name)
{
    auto it = g_armaturePool.find(name);
    if (it != g_armaturePool.end()) {
        for (Armature* a : it->second) {
            // The one remaining reference is the pool's. A reused node still carries the state its
            // last user left, so a further property that users change needs its own reset below.
            if (a->getReferenceCount() != 1) continue;
            a->setOpacity(255);
            a->getAnimation()->playWithIndex(0);
            a->getAnimation()->stop();
            a->setColor(Color3B::WHITE);
            a->setVisible(true);
            a->setScale(1.0f);
            a->setRotation(0);
            a->setRotationX(0);
            a->setRotationY(0);
            Util::setGray(a, false);
            if (a->getTextureAtlas()) a->setTextureAtlas(nullptr);
            return a;
        }
    }
    Armature* a = Armature::create(name);
    if (!a) return nullptr;
    // This is the pool's reference. Until the autorelease pool drains, a new armature counts 2 and
    // is not handed out again; after that it is free unless somebody has retained it.
    a->retain();
    g_armaturePool[name].push_back(a);
    return a;
}

DataDictionary* FileCache::createDictionary(const std::string& file)
{
    auto it = g_dictionaryPool.find(file);
    // A dictionary that was returned but not retained still counts 1, so two calls in a row can
    // give the same object.
    if (it != g_dictionaryPool.end())
        for (DataDictionary* d : it->second)
            if (d->getReferenceCount() == 1) return d;
    // Not auto-released: its one reference is the pool's.
    DataDictionary* d = DataDictionary::createWithContentsOfFileThreadSafe(file);
    if (!d) return nullptr;
    g_dictionaryPool[file].push_back(d);
    return d;
}

ui::Widget* FileCache::cacheWidget(const std::string& file)
{
    auto it = g_widgets.find(file);
    if (it != g_widgets.end()) return it->second;
    ui::Widget* w = ui::LayoutReader::getInstance()->widgetFromJsonFile(file);
    if (!w) return nullptr;
    // Keeps the template alive until clear. A failed read is not stored, so the next call tries
    // the file again.
    w->retain();
    g_widgets[file] = w;
    return w;
}

ui::Widget* FileCache::createWidget(const std::string& file)
{
    ui::Widget* model = cacheWidget(file);
    return model ? model->clone() : nullptr;
}

std::string FileCache::getAmPngFile(const std::string& base)
{
    auto it = g_amPngFiles.find(base);
    return it == g_amPngFiles.end() ? std::string() : it->second;
}

bool FileCache::getAmHasParticle(const std::string& base)
{
    auto it = g_amHasParticle.find(base);
    return it != g_amHasParticle.end() && it->second;
}

void FileCache::clear()
{
    // Only the pools' own references are given back: an object retained elsewhere lives on but is
    // no longer found for reuse. The releases must come before each map is emptied, because the
    // maps hold the raw pointers.
    g_cachedFiles.clear();
    for (auto& kv : g_armaturePool)
        for (Armature* a : kv.second) a->release();
    g_armaturePool.clear();
    for (auto& kv : g_dictionaryPool)
        for (DataDictionary* d : kv.second) d->release();
    g_dictionaryPool.clear();
    for (auto& kv : g_widgets) kv.second->release();
    g_widgets.clear();
    g_amPngFiles.clear();
    g_amHasParticle.clear();
}

size_t FileCache::getArmaturePoolSize(const std::string& name)
{
    auto it = g_armaturePool.find(name);
    return it == g_armaturePool.end() ? 0 : it->second.size();
}

size_t FileCache::getDictionaryPoolSize(const std::string& file)
{
    auto it = g_dictionaryPool.find(file);
    return it == g_dictionaryPool.end() ? 0 : it->second.size();
}

const std::vector<std::string>& FileCache::getCachedFiles()
{
    return g_cachedFiles;
}
