#pragma once
// The shader program a drawable node uses, recorded headless.
//
// Drawable node kinds (sprites, labels, widgets, armatures, ...) carry this
// mix-in; the free functions work on any node and do nothing for nodes that
// draw nothing themselves.

#include <string>

namespace engine {

class GLProgram;
class Node;

class ShaderHolder {
public:
    virtual ~ShaderHolder();
    // Retains the program; none clears it.
    virtual void setShaderProgram(GLProgram* program);
    GLProgram* getShaderProgram() const { return m_program; }
    // The program's key in the shader cache, "" without program.
    std::string getShaderKey() const;

protected:
    ShaderHolder() = default;

private:
    GLProgram* m_program = nullptr;
};

void setNodeShader(Node* node, GLProgram* program);
GLProgram* getNodeShader(const Node* node);
std::string getNodeShaderKey(const Node* node);

} // namespace engine
