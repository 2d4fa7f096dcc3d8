#pragma once
// Shader programs by key. The cache holds one reference to each program.
//
// The default programs are made on first use of the cache:
// "ShaderPositionTextureColor" (textured, coloured sprites; the default of every
// textured node) and "ShaderPositionColor" (plain coloured shapes).

#include "engine/renderer/GLProgram.h"

#include <map>
#include <string>

namespace engine {

class ShaderCache {
public:
    static constexpr const char* SHADER_POSITION_TEXTURE_COLOR = "ShaderPositionTextureColor";
    static constexpr const char* SHADER_POSITION_COLOR = "ShaderPositionColor";

    static ShaderCache* getInstance();

    // Keeps the program under the key. Samplers after the first that have no
    // image bound get "shaders/<key>_<uniform without "u_">.png".
    void addProgram(GLProgram* program, const std::string& key);
    GLProgram* getProgram(const std::string& key) const; // none for an unknown key
    void removeProgram(const std::string& key);

    void loadDefaultShaders();
    // After a lost GL context: every program is reset and linked again.
    void reloadDefaultShaders();
    int getReloadCount() const { return m_reloads; }

private:
    ShaderCache();
    std::map<std::string, GLProgram*> m_programs;
    int m_reloads = 0;
};

} // namespace engine
