/*
 * Holds one reference to the stencil, which is not added as a child, and passes enter and exit on
 * to it so that it follows this node's running state.
 */
#include "engine/2d/ClippingNode.h"

#include "engine/base/MakeAutoreleased.h"

namespace engine {

ClippingNode* ClippingNode::create(Node* stencil)
{
    ClippingNode* c = autoreleased(new ClippingNode());
    c->setStencil(stencil);
    return c;
}

ClippingNode::~ClippingNode()
{
    if (m_stencil) m_stencil->release();
}

void ClippingNode::setStencil(Node* stencil)
{
    if (stencil == m_stencil) return;
    // Retained before the old stencil is let go, since the old one may hold its last reference.
    if (stencil) stencil->retain();
    if (m_stencil) {
        if (isRunning()) m_stencil->onExit();
        m_stencil->release();
    }
    m_stencil = stencil;
    if (m_stencil && isRunning()) m_stencil->onEnter();
}

void ClippingNode::onEnter()
{
    Node::onEnter();
    if (m_stencil) m_stencil->onEnter();
}

void ClippingNode::onExit()
{
    if (m_stencil) m_stencil->onExit();
    Node::onExit();
}

} // namespace engine
