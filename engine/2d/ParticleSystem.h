#pragma once
// Particle emitters. Headless: the system keeps the definition's settings,
// counts its running time on the node's scheduler and, with a finite
// duration, stops (and, when asked, removes itself) when the time is up.
// No particle is simulated and no random number is drawn.
//
// Definitions are property dictionaries obtained from the dictionary
// provider: by default a fresh read of the particle file; the game may install
// its own provider (a pool) with setDictionaryProvider.

#include "engine/renderer/ShaderHolder.h"
#include "engine/2d/Node.h"
#include "engine/platform/DataDictionary.h"
#include "engine/renderer/BlendFunc.h"
#include "engine/renderer/Texture2D.h"

#include <functional>
#include <string>

namespace engine {

class ParticleSystem : public Node, public ShaderHolder {
public:
    enum class PositionType { Free = 0, Relative = 1, Grouped = 2 };
    static constexpr float DURATION_INFINITY = -1.0f;

    // Given a particle file name, the parsed dictionary (none on failure). The
    // result is used during creation only; the system does not keep it.
    using DictionaryProvider = std::function<DataDictionary*(const std::string& file)>;
    static void setDictionaryProvider(DictionaryProvider provider);
    static DataDictionary* loadDictionary(const std::string& file);

    // From a particle file through the provider; none when it gives nothing or
    // the dictionary is no particle definition.
    static ParticleSystem* create(const std::string& plistFile);
    static ParticleSystem* createWithDictionary(DataDictionary* dict, const std::string& textureDir = "");
    ~ParticleSystem() override;

    // Needs "maxParticles"; textures are looked up below textureDir.
    bool initWithDictionary(DataDictionary* dict, const std::string& textureDir);

    const std::string& getPlistFile() const { return m_plistFile; }
    int getTotalParticles() const { return m_totalParticles; }
    float getDuration() const { return m_duration; }
    void setDuration(float d) { m_duration = d; }
    void setPositionType(PositionType t) { m_positionType = t; }
    PositionType getPositionType() const { return m_positionType; }
    void setAutoRemoveOnFinish(bool on) { m_autoRemove = on; }
    bool isAutoRemoveOnFinish() const { return m_autoRemove; }
    void setBlendFunc(const BlendFunc& f) { m_blend = f; }
    const BlendFunc& getBlendFunc() const { return m_blend; }
    Texture2D* getTexture() const { return m_texture; }
    bool isActive() const { return m_active; }
    float getElapsed() const { return m_elapsed; }

    void stopSystem();
    void resetSystem();

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

protected:
    ParticleSystem() = default;

private:
    std::string m_plistFile;
    int m_totalParticles = 0;
    float m_duration = DURATION_INFINITY;
    float m_elapsed = 0;
    bool m_active = true;
    bool m_autoRemove = false;
    PositionType m_positionType = PositionType::Free;
    BlendFunc m_blend;
    Texture2D* m_texture = nullptr;
};

} // namespace engine
