#pragma once
// A shader program, headless: it records its sources, attribute bindings,
// link state and uniform updates; nothing is compiled.

#include "engine/base/Ref.h"

#include <map>
#include <string>
#include <vector>

namespace engine {

class GLProgram : public Ref {
public:
    // Standard attribute names and their slots.
    static constexpr const char* ATTRIBUTE_NAME_POSITION = "a_position";
    static constexpr const char* ATTRIBUTE_NAME_COLOR = "a_color";
    static constexpr const char* ATTRIBUTE_NAME_TEX_COORD = "a_texCoord";
    enum { VERTEX_ATTRIB_POSITION = 0, VERTEX_ATTRIB_COLOR = 1, VERTEX_ATTRIB_TEX_COORDS = 2 };

    // The standard position-texture-colour sources.
    static const char* positionTextureColorVert();
    static const char* positionTextureColorFrag();
    static const char* positionColorVert();
    static const char* positionColorFrag();

    // From source texts (an empty text is kept empty; callers choose the stand-in).
    static GLProgram* createWithByteArrays(const std::string& vertexSource, const std::string& fragmentSource);
    // From source texts, with the standard attributes bound, linked and its
    // uniforms updated: ready for a node to use.
    static GLProgram* createLinked(const std::string& vertexSource, const std::string& fragmentSource);

    bool initWithByteArrays(const std::string& vertexSource, const std::string& fragmentSource);
    void bindAttribLocation(const std::string& name, int index) { m_attributes[name] = index; }
    int getAttribLocation(const std::string& name) const;
    bool link();
    void updateUniforms() { ++m_uniformUpdates; }
    void use() { ++m_uses; }
    // After a lost GL context: sources are compiled again.
    void reset()
    {
        m_linked = false;
        ++m_resets;
    }

    const std::string& getVertexSource() const { return m_vertex; }
    const std::string& getFragmentSource() const { return m_fragment; }
    const std::map<std::string, int>& getAttributes() const { return m_attributes; }
    bool isLinked() const { return m_linked; }
    int getUniformUpdateCount() const { return m_uniformUpdates; }
    int getResetCount() const { return m_resets; }

    // Sampler uniforms the fragment source declares ("uniform sampler2D NAME;"),
    // in source order; the first is the node's own texture.
    std::vector<std::string> getSamplerNames() const;
    // Image files bound to the other samplers (a mask's second texture), by
    // uniform name; "" when none is bound.
    void setUniformTexture(const std::string& uniform, const std::string& file) { m_textures[uniform] = file; }
    std::string getUniformTexture(const std::string& uniform) const;
    const std::map<std::string, std::string>& getUniformTextures() const { return m_textures; }

    // The key the program was added under in the shader cache ("" when none).
    const std::string& getKey() const { return m_key; }
    void setKey(const std::string& key) { m_key = key; }

protected:
    GLProgram() = default;

private:
    std::string m_vertex;
    std::string m_fragment;
    std::map<std::string, int> m_attributes;
    std::string m_key;
    std::map<std::string, std::string> m_textures;
    bool m_linked = false;
    int m_uniformUpdates = 0;
    int m_uses = 0;
    int m_resets = 0;
};

} // namespace engine
