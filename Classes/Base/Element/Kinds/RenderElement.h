#pragma once
// An element that draws its armature through an off-screen render texture
// (cleared to transparent, colour buffer only, drawn every frame). Back in
// the foreground ("resumeGame") the texture is rebuilt on the next action
// step, once the graphics context is back.

#include "Base/Element/BaseElement.h"

namespace engine {
class RenderTexture;
} // namespace engine

class RenderElement : public BaseElement {
public:
    static constexpr const char* RESUME_NOTIFICATION = "resumeGame";

    static RenderElement* create();
    RenderElement() = default;
    ~RenderElement() override;

    void initElement(const ElementData* data) override;
    void onExit() override;

    // A texture of the armature's size, holding the armature at its centre.
    void initWithRenderTexture();
    // The armature back into the element, the texture rebuilt later.
    void resumeGame(engine::Ref* object);
    engine::RenderTexture* getRenderTexture() const { return m_renderTexture; }

protected:
    engine::RenderTexture* m_renderTexture = nullptr; // a child
};
