#pragma once
// A batch of quads drawn from one texture. Headless: capacity and quad count;
// each drawQuads is one draw call, recorded in RenderRecord.

#include "engine/base/Ref.h"
#include "engine/renderer/Texture2D.h"

namespace engine {

class TextureAtlas : public Ref {
public:
    static TextureAtlas* create(Texture2D* texture, int capacity);
    ~TextureAtlas() override;

    Texture2D* getTexture() const { return m_texture; }
    int getCapacity() const { return m_capacity; }
    int getTotalQuads() const { return m_quads; }
    // Grows the capacity when full (doubling).
    void addQuad();
    void removeAllQuads() { m_quads = 0; }
    int getDrawCount() const { return m_draws; }
    void drawQuads();

protected:
    TextureAtlas() = default;

private:
    Texture2D* m_texture = nullptr;
    int m_capacity = 0;
    int m_quads = 0;
    int m_draws = 0;
};

} // namespace engine
