#pragma once
// Particle emitters. Headless: the system keeps the definition's settings,
// counts its running time on the node's scheduler and, with a finite
// duration, stops (and, when asked, removes itself) when the time is up.
// No particle is simulated here and no random number is drawn; the view
// draws the particles from the settings, the running time and the seed.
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

// The emission settings of a definition (the keys of the same names;
// variances are "...Variance"; colours are 0..1 components).
struct ParticleEmitter {
    float emissionRate = 0; // particles per second; 0: maxParticles / particleLifespan
    float life = 1, lifeVar = 0;
    float speed = 0, speedVar = 0;
    float angle = 90, angleVar = 0; // degrees, counter-clockwise from +x
    float gravityX = 0, gravityY = 0;
    float posVarX = 0, posVarY = 0;
    float startSize = 0, startSizeVar = 0, finishSize = -1; // finishSize < 0: the start size
    float startColor[4] = {1, 1, 1, 1}, finishColor[4] = {1, 1, 1, 0};
};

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
    const ParticleEmitter& getEmitter() const { return m_emitter; }
    // Time since the start, also after a stop (particles already out live on),
    // and the time of the stop (-1 while active).
    float getAge() const { return m_age; }
    float getStoppedAt() const { return m_stoppedAt; }
    // Fixes the particles' random draws: systems made in the same order get
    // the same seeds in every run (each new system takes the next number).
    unsigned getSeed() const { return m_seed; }
    void setSeed(unsigned seed) { m_seed = seed; }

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
    ParticleEmitter m_emitter;
    unsigned m_seed = 0;
    float m_age = 0;
    float m_stoppedAt = -1;
};

} // namespace engine
