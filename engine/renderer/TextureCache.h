#pragma once
// Textures by file. The cache holds one reference to each texture it made.

#include "engine/renderer/Texture2D.h"

#include <map>
#include <string>

namespace engine {

class TextureCache {
public:
    static TextureCache* getInstance();

    // The texture of an image file (PNG or JPEG), loaded on first use and keyed by
    // its full path. None when the file is missing or not an image (logged).
    Texture2D* addImage(const std::string& path);
    Texture2D* getTextureForKey(const std::string& path) const;
    // Adds a made texture under a key (the cache retains it).
    void addTexture(const std::string& key, Texture2D* texture);

    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& path);
    // Drops every texture that only the cache still holds.
    void removeUnusedTextures();
    void removeAllTextures();
    // After a lost GL context: every texture is rebuilt (counted on each texture).
    void reloadAllTextures();
    int getReloadAllCount() const { return m_reloadAll; }

    // A 1 x 1 white texture (text cursors and plain quads); kept for the process.
    Texture2D* getWhiteTexture();

    size_t getTextureCount() const { return m_textures.size(); }
    // Number of image files read from disk so far.
    int getLoadCount() const { return m_loads; }

private:
    TextureCache() = default;
    std::string keyFor(const std::string& path) const;

    std::map<std::string, Texture2D*> m_textures;
    Texture2D* m_white = nullptr;
    int m_reloadAll = 0;
    int m_loads = 0;
};

} // namespace engine
