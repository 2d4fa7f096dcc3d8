/*
 * Builds streaks and records where they have been. Both create overloads meet in make, which
 * stores the settings, retains the texture and picks the shader program; after that, each
 * setPosition call may add a point to the trail.
 */
#include "engine/2d/MotionStreak.h"

#include "engine/base/MakeAutoreleased.h"
#include "engine/renderer/ShaderCache.h"
#include "engine/renderer/TextureCache.h"

namespace engine {

MotionStreak* MotionStreak::make(float fade, float minSeg, float stroke, const Color3B& color, Texture2D* texture,
                                 const std::string& file)
{
    if (!texture) return nullptr;
    MotionStreak* m = autoreleased(new MotionStreak());
    m->m_fade = fade;
    m->m_minSeg = minSeg;
    m->m_stroke = stroke;
    m->m_texture = texture;
    // Balanced by the release in the destructor.
    texture->retain();
    m->m_file = file;
    m->setColor(color);
    m->setShaderProgram(ShaderCache::getInstance()->getProgram(ShaderCache::SHADER_POSITION_TEXTURE_COLOR));
    return m;
}

MotionStreak* MotionStreak::create(float fade, float minSeg, float stroke, const Color3B& color,
                                   const std::string& file)
{
    return make(fade, minSeg, stroke, color, TextureCache::getInstance()->addImage(file), file);
}

MotionStreak* MotionStreak::create(float fade, float minSeg, float stroke, const Color3B& color, Texture2D* texture)
{
    return make(fade, minSeg, stroke, color, texture, "");
}

MotionStreak::~MotionStreak()
{
    if (m_texture) m_texture->release();
}

void MotionStreak::setPosition(const Vec2& pos)
{
    NodeRGBA::setPosition(pos);
    // A point closer than m_minSeg to the last recorded one moves the node but is not recorded.
    // With m_minSeg 5, moving from (0,0) to (3,0) adds nothing, and (6,0) is then measured from
    // (0,0).
    if (m_trail.empty() || m_trail.back().distance(pos) >= m_minSeg) {
        m_trail.push_back(pos);
        while (m_trail.size() > 64) m_trail.pop_front();
    }
}

} // namespace engine
