#include "engine/renderer/ShaderCache.h"

namespace engine {

ShaderCache* ShaderCache::getInstance()
{
    // Lives for the whole process: it holds engine objects whose release must
    // not run during static destruction.
    static ShaderCache* instance = new ShaderCache();
    return instance;
}

ShaderCache::ShaderCache()
{
    loadDefaultShaders();
}

void ShaderCache::loadDefaultShaders()
{
    if (!getProgram(SHADER_POSITION_TEXTURE_COLOR))
        addProgram(
            GLProgram::createLinked(GLProgram::positionTextureColorVert(), GLProgram::positionTextureColorFrag()),
            SHADER_POSITION_TEXTURE_COLOR);
    if (!getProgram(SHADER_POSITION_COLOR))
        addProgram(GLProgram::createLinked(GLProgram::positionColorVert(), GLProgram::positionColorFrag()),
                   SHADER_POSITION_COLOR);
}

void ShaderCache::reloadDefaultShaders()
{
    ++m_reloads;
    for (auto& kv : m_programs) {
        kv.second->reset();
        kv.second->link();
        kv.second->updateUniforms();
    }
}

void ShaderCache::addProgram(GLProgram* program, const std::string& key)
{
    if (!program || key.empty()) return;
    program->retain();
    auto it = m_programs.find(key);
    if (it != m_programs.end()) it->second->release();
    program->setKey(key);
    // Samplers after the node's own texture read the image beside the
    // shaders named after the key and the uniform: "u_mask" of "mask_sp0"
    // is "shaders/mask_sp0_mask.png" (unless one is bound already).
    std::vector<std::string> samplers = program->getSamplerNames();
    for (size_t i = 1; i < samplers.size(); ++i) {
        if (!program->getUniformTexture(samplers[i]).empty()) continue;
        std::string stem = samplers[i].compare(0, 2, "u_") == 0 ? samplers[i].substr(2) : samplers[i];
        program->setUniformTexture(samplers[i], "shaders/" + key + "_" + stem + ".png");
    }
    m_programs[key] = program;
}

GLProgram* ShaderCache::getProgram(const std::string& key) const
{
    auto it = m_programs.find(key);
    return it == m_programs.end() ? nullptr : it->second;
}

void ShaderCache::removeProgram(const std::string& key)
{
    auto it = m_programs.find(key);
    if (it == m_programs.end()) return;
    it->second->release();
    m_programs.erase(it);
}

} // namespace engine
