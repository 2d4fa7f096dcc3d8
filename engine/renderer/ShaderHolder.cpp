/*
 * Keeps one counted reference to a node's program and lets code holding a plain Node reach it. The
 * free functions cast to the mix-in at run time, so a null node or one without it is skipped, or
 * answers null or an empty key.
 */
#include "engine/renderer/ShaderHolder.h"

#include "engine/2d/Node.h"
#include "engine/renderer/GLProgram.h"

namespace engine {

ShaderHolder::~ShaderHolder()
{
    if (m_program) m_program->release();
}

void ShaderHolder::setShaderProgram(GLProgram* program)
{
    // Setting the same program again leaves its reference count alone.
    if (program == m_program) return;
    if (program) program->retain();
    if (m_program) m_program->release();
    m_program = program;
}

std::string ShaderHolder::getShaderKey() const
{
    return m_program ? m_program->getKey() : std::string();
}

void setNodeShader(Node* node, GLProgram* program)
{
    if (auto* h = dynamic_cast<ShaderHolder*>(node)) h->setShaderProgram(program);
}

GLProgram* getNodeShader(const Node* node)
{
    auto* h = dynamic_cast<const ShaderHolder*>(node);
    return h ? h->getShaderProgram() : nullptr;
}

std::string getNodeShaderKey(const Node* node)
{
    auto* h = dynamic_cast<const ShaderHolder*>(node);
    return h ? h->getShaderKey() : std::string();
}

} // namespace engine
