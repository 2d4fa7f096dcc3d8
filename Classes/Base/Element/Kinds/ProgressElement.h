#pragma once
// A bar or dial showing the element's own hp as a percentage of its max hp
// (100 % without a max hp above 0; "reverse_percent" shows the rest). The
// element's sprite moves into the engine's progress timer at init; "type" 1
// is a radial sweep around the centre, any other a horizontal bar filling
// from the left (from the right with "reverse_direction").

#include "Base/Element/BaseElement.h"
#include "Base/Data/ElementKindsData.h"

namespace engine {
class ProgressTimer;
} // namespace engine

class ProgressElement : public BaseElement {
public:
    static ProgressElement* create();
    ProgressElement() = default;

    void initElement(const ElementData* data) override;
    void setHp(float value) override;
    void setHpRate(float rate) override;

    // Wraps the sprite in a new progress timer (the old one leaves).
    void setSprite(engine::Sprite* sprite);
    void updateProgress();
    engine::ProgressTimer* getProgressTimer() const { return m_progressTimer; }

protected:
    const ProgressElementData* m_progressData = nullptr; // not owned
    engine::ProgressTimer* m_progressTimer = nullptr;    // a child
};
