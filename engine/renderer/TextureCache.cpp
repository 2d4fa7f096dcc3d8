/*
 * Maps full file paths, or plain names for made textures, to textures and owns one reference per
 * map entry. Lookups hand out borrowed pointers, so a caller that keeps a texture past its removal
 * must retain it. The white texture lives outside the map, so the remove methods never touch it.
 */
#include "engine/renderer/TextureCache.h"

#include "engine/platform/FileUtils.h"
#include "engine/platform/ResourceLog.h"

#include <vector>

namespace engine {

TextureCache* TextureCache::getInstance()
{
    // Lives for the whole process: it holds engine objects whose release must
    // not run during static destruction.
    static TextureCache* instance = new TextureCache();
    return instance;
}

std::string TextureCache::keyFor(const std::string& path) const
{
    return FileUtils::getInstance()->fullPathForFilename(path);
}

Texture2D* TextureCache::addImage(const std::string& path)
{
    if (path.empty()) return nullptr;
    std::string key = keyFor(path);
    if (key.empty()) {
        // A made texture may have been added under the plain name.
        auto made = m_textures.find(path);
        return made == m_textures.end() ? nullptr : made->second;
    }
    auto it = m_textures.find(key);
    if (it != m_textures.end()) return it->second;
    // A file that fails to parse is not remembered, so the next call reads it again.
    std::vector<unsigned char> data = FileUtils::getInstance()->getDataFromFile(key);
    int w = 0, h = 0;
    if (!Texture2D::readImageSize(data.data(), data.size(), w, h)) {
        ResourceLog::error("texture: \"" + path + "\" is not a PNG or JPEG image");
        return nullptr;
    }
    ++m_loads;
    // The first reference becomes the cache's own, so there is no extra retain here.
    Texture2D* t = Texture2D::makeRetained(key, w, h);
    m_textures[key] = t;
    return t;
}

Texture2D* TextureCache::getTextureForKey(const std::string& path) const
{
    // The name as given is tried first, which finds made textures without resolving a path.
    auto it = m_textures.find(path);
    if (it != m_textures.end()) return it->second;
    it = m_textures.find(keyFor(path));
    return it == m_textures.end() ? nullptr : it->second;
}

void TextureCache::addTexture(const std::string& key, Texture2D* texture)
{
    if (!texture || key.empty()) return;
    // Retain before release: adding the same texture again under its key must not drop its last
    // reference in between.
    texture->retain();
    auto it = m_textures.find(key);
    if (it != m_textures.end()) it->second->release();
    m_textures[key] = texture;
}

void TextureCache::removeTexture(Texture2D* texture)
{
    for (auto it = m_textures.begin(); it != m_textures.end(); ++it) {
        // Only the first entry found goes; a texture held under two keys keeps the other.
        if (it->second == texture) {
            it->second->release();
            m_textures.erase(it);
            return;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& path)
{
    auto it = m_textures.find(path);
    if (it == m_textures.end()) it = m_textures.find(keyFor(path));
    if (it == m_textures.end()) return;
    it->second->release();
    m_textures.erase(it);
}

void TextureCache::removeUnusedTextures()
{
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        // A count of 1 is the cache's own reference. A texture under two keys counts 2 and stays.
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = m_textures.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAllTextures()
{
    for (auto& kv : m_textures) kv.second->release();
    m_textures.clear();
}

void TextureCache::reloadAllTextures()
{
    ++m_reloadAll;
    for (auto& kv : m_textures) kv.second->reload();
    if (m_white) m_white->reload();
}

Texture2D* TextureCache::getWhiteTexture()
{
    if (!m_white) {
        m_white = Texture2D::makeRetained("", 1, 1);
    }
    return m_white;
}

} // namespace engine
