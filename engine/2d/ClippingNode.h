#pragma once
// Shows its children only where the stencil node draws (or, inverted, only
// where it does not). Headless: the stencil, the flag and the threshold are
// kept; the stencil is retained and takes part in enter/exit.

#include "engine/2d/Node.h"

namespace engine {

class ClippingNode : public Node {
public:
    static ClippingNode* create(Node* stencil = nullptr);
    ~ClippingNode() override;

    void setStencil(Node* stencil);
    Node* getStencil() const { return m_stencil; }
    void setInverted(bool on) { m_inverted = on; }
    bool isInverted() const { return m_inverted; }
    // 1 by default: every drawn pixel of the stencil counts.
    void setAlphaThreshold(float t) { m_alphaThreshold = t; }
    float getAlphaThreshold() const { return m_alphaThreshold; }

    void onEnter() override;
    void onExit() override;

protected:
    ClippingNode() = default;

private:
    Node* m_stencil = nullptr;
    bool m_inverted = false;
    float m_alphaThreshold = 1.0f;
};

} // namespace engine
