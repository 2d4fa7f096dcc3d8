#pragma once
// A bone's sprite display. While an armature draws, each visible skin adds
// one quad to its texture atlas (the atlas of its texture, given by the
// armature or by the batch node the armature is in).

#include "engine/2d/Sprite.h"
#include "engine/renderer/TextureAtlas.h"

namespace engine {

class Bone;

class Skin : public Sprite {
public:
    // A sheet frame of that name, else an image file, else an empty skin; the
    // name is kept in every case.
    static Skin* create(const std::string& name);
    ~Skin() override;

    const std::string& getDisplayName() const { return m_displayName; }
    void setBone(Bone* bone) { m_bone = bone; } // not retained
    Bone* getBone() const { return m_bone; }

    void setTextureAtlas(TextureAtlas* atlas); // retained
    TextureAtlas* getTextureAtlas() const { return m_atlas; }
    // Recomputes the skin's place in its armature (counted headless).
    void updateArmatureTransform() { ++m_transformUpdates; }
    int getTransformUpdateCount() const { return m_transformUpdates; }

protected:
    Skin() = default;

private:
    std::string m_displayName;
    Bone* m_bone = nullptr;
    TextureAtlas* m_atlas = nullptr;
    int m_transformUpdates = 0;
};

} // namespace engine
