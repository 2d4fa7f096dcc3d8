/*
 * Keeps a shader program's two sources together with its attribute and uniform tables, and
 * supplies the built-in shader texts. createLinked runs the full sequence of create, bind
 * attributes, link and update uniforms; createWithByteArrays stops after storing the sources,
 * leaving the rest to the caller. Sampler names are found by scanning the fragment source.
 */
#include "engine/renderer/GLProgram.h"

#include <cctype>

#include "engine/base/MakeAutoreleased.h"

namespace engine {

// The varying names and types must match those in positionTextureColorFrag, and the attribute
// names must match the ones createLinked binds.
const char* GLProgram::positionTextureColorVert()
{
    return "attribute vec4 a_position;\n"
           "attribute vec2 a_texCoord;\n"
           "attribute vec4 a_color;\n"
           "uniform mat4 u_mvpMatrix;\n"
           "varying vec4 v_fragmentColor;\n"
           "varying vec2 v_texCoord;\n"
           "void main()\n"
           "{\n"
           "    gl_Position = u_mvpMatrix * a_position;\n"
           "    v_fragmentColor = a_color;\n"
           "    v_texCoord = a_texCoord;\n"
           "}\n";
}

const char* GLProgram::positionTextureColorFrag()
{
    return "varying vec4 v_fragmentColor;\n"
           "varying vec2 v_texCoord;\n"
           "uniform sampler2D u_texture;\n"
           "void main()\n"
           "{\n"
           "    gl_FragColor = v_fragmentColor * texture2D(u_texture, v_texCoord);\n"
           "}\n";
}

const char* GLProgram::positionColorVert()
{
    return "attribute vec4 a_position;\n"
           "attribute vec4 a_color;\n"
           "uniform mat4 u_mvpMatrix;\n"
           "varying vec4 v_fragmentColor;\n"
           "void main()\n"
           "{\n"
           "    gl_Position = u_mvpMatrix * a_position;\n"
           "    v_fragmentColor = a_color;\n"
           "}\n";
}

const char* GLProgram::positionColorFrag()
{
    return "varying vec4 v_fragmentColor;\n"
           "void main()\n"
           "{\n"
           "    gl_FragColor = v_fragmentColor;\n"
           "}\n";
}

GLProgram* GLProgram::createWithByteArrays(const std::string& vertexSource, const std::string& fragmentSource)
{
    // The caller does not own the result and must retain it to keep it beyond the autorelease.
    GLProgram* p = autoreleased(new GLProgram());
    p->initWithByteArrays(vertexSource, fragmentSource);
    return p;
}

GLProgram* GLProgram::createLinked(const std::string& vertexSource, const std::string& fragmentSource)
{
    GLProgram* p = createWithByteArrays(vertexSource, fragmentSource);
    // Locations are bound before link() because GL applies such bindings only when a program is
    // linked.
    p->bindAttribLocation(ATTRIBUTE_NAME_POSITION, VERTEX_ATTRIB_POSITION);
    p->bindAttribLocation(ATTRIBUTE_NAME_COLOR, VERTEX_ATTRIB_COLOR);
    p->bindAttribLocation(ATTRIBUTE_NAME_TEX_COORD, VERTEX_ATTRIB_TEX_COORDS);
    p->link();
    p->updateUniforms();
    return p;
}

bool GLProgram::initWithByteArrays(const std::string& vertexSource, const std::string& fragmentSource)
{
    m_vertex = vertexSource;
    m_fragment = fragmentSource;
    // New sources make an earlier link stale, so link() has to be called again.
    m_linked = false;
    return true;
}

int GLProgram::getAttribLocation(const std::string& name) const
{
    auto it = m_attributes.find(name);
    // As in GL, -1 means that there is no such attribute.
    return it == m_attributes.end() ? -1 : it->second;
}

bool GLProgram::link()
{
    // Headless: a program links when it has both sources.
    m_linked = !m_vertex.empty() && !m_fragment.empty();
    return m_linked;
}

// Lists the samplers in the order they appear in the source. For "uniform sampler2D u_texture;"
// the text before the type is "uniform ", which passes the test, and the identifier after it gives
// "u_texture".
std::vector<std::string> GLProgram::getSamplerNames() const
{
    std::vector<std::string> out;
    const std::string kDecl = "sampler2D";
    for (size_t at = m_fragment.find(kDecl); at != std::string::npos; at = m_fragment.find(kDecl, at + 1)) {
        // Only declarations: "uniform" before it on the same statement.
        size_t start = m_fragment.find_last_of(";\n{}", at);
        // When no delimiter comes before the match, the statement starts at the beginning of the
        // source. A line break counts as a delimiter, so "uniform" must be on the same line as the
        // type.
        std::string before = m_fragment.substr(start == std::string::npos ? 0 : start + 1,
                                               at - (start == std::string::npos ? 0 : start + 1));
        // Skips other uses of the type, such as a function parameter in vec4 f(sampler2D t).
        if (before.find("uniform") == std::string::npos) continue;
        size_t i = at + kDecl.size();
        while (i < m_fragment.size() && (m_fragment[i] == ' ' || m_fragment[i] == '\t')) ++i;
        size_t nameStart = i;
        while (i < m_fragment.size() &&
               (std::isalnum(static_cast<unsigned char>(m_fragment[i])) || m_fragment[i] == '_'))
            ++i;
        // Nothing is added when no identifier follows the type.
        if (i > nameStart) out.push_back(m_fragment.substr(nameStart, i - nameStart));
    }
    return out;
}

std::string GLProgram::getUniformTexture(const std::string& uniform) const
{
    auto it = m_textures.find(uniform);
    // An empty string means no texture is recorded for that uniform.
    return it == m_textures.end() ? "" : it->second;
}

} // namespace engine
