/*
 * Builds particle emitters from property dictionaries and runs only their clocks. Creation goes
 * from a file name through the shared provider or the default read to initWithDictionary, which
 * copies the settings out, so the dictionary is not needed afterwards. Once the node has entered,
 * its scheduled update advances two times: m_age, which keeps running after a stop, and m_elapsed,
 * which runs only while active and is compared with the duration.
 */
#include "engine/2d/ParticleSystem.h"

#include "engine/base/MakeAutoreleased.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/ResourceLog.h"
#include "engine/renderer/ShaderCache.h"
#include "engine/renderer/TextureCache.h"

#include <string>

namespace engine {

// One provider shared by every system. As a function-local static it is built on first use, so it
// can be set even during static initialisation.
static ParticleSystem::DictionaryProvider& provider()
{
    static ParticleSystem::DictionaryProvider p;
    return p;
}

void ParticleSystem::setDictionaryProvider(DictionaryProvider p)
{
    provider() = std::move(p);
}

// An installed provider replaces the file read completely: its null result is returned as it is,
// without falling back to the file. The caller gets a dictionary it must not release.
DataDictionary* ParticleSystem::loadDictionary(const std::string& file)
{
    if (provider()) return provider()(file);
    DataDictionary* d = DataDictionary::createWithContentsOfFileThreadSafe(file);
    if (d) d->autorelease();
    return d;
}

ParticleSystem* ParticleSystem::create(const std::string& plistFile)
{
    DataDictionary* dict = loadDictionary(plistFile);
    if (!dict) return nullptr;
    std::string dir;
    size_t slash = plistFile.find_last_of('/');
    // The slash is kept so the texture name can be appended directly: "fx/fire.plist" gives "fx/",
    // and a bare file name leaves the directory empty.
    if (slash != std::string::npos) dir = plistFile.substr(0, slash + 1);
    ParticleSystem* p = autoreleasedIf(new ParticleSystem(), [&](ParticleSystem* s) {
        s->m_plistFile = plistFile;
        return s->initWithDictionary(dict, dir);
    });
    if (!p) ResourceLog::error("particle: \"" + plistFile + "\" has no \"maxParticles\"");
    return p;
}

ParticleSystem* ParticleSystem::createWithDictionary(DataDictionary* dict, const std::string& textureDir)
{
    if (!dict) return nullptr;
    return autoreleasedIf(new ParticleSystem(),
                          [&](ParticleSystem* p) { return p->initWithDictionary(dict, textureDir); });
}

ParticleSystem::~ParticleSystem()
{
    if (m_texture) m_texture->release();
}

bool ParticleSystem::initWithDictionary(DataDictionary* dict, const std::string& textureDir)
{
    if (!dict || !dict->hasKey("maxParticles")) return false;
    static unsigned nextSeed = 0;
    // Taken after the key check, so a refused dictionary uses up no seed. The first system gets 1.
    m_seed = ++nextSeed;
    m_totalParticles = dict->valueForKey("maxParticles").asInt();
    // The defaults passed below repeat the initial values of ParticleEmitter.
    auto num = [dict](const char* key, float def) { return dict->valueForKey(key).asFloat(def); };
    ParticleEmitter& e = m_emitter;
    e.emissionRate = num("emissionRate", 0);
    e.life = num("particleLifespan", 1);
    e.lifeVar = num("particleLifespanVariance", 0);
    e.speed = num("speed", 0);
    e.speedVar = num("speedVariance", 0);
    e.angle = num("angle", 90);
    e.angleVar = num("angleVariance", 0);
    e.gravityX = num("gravityx", 0);
    e.gravityY = num("gravityy", 0);
    e.posVarX = num("sourcePositionVariancex", 0);
    e.posVarY = num("sourcePositionVariancey", 0);
    e.startSize = num("startParticleSize", 0);
    e.startSizeVar = num("startParticleSizeVariance", 0);
    e.finishSize = num("finishParticleSize", -1);
    static const char* const kParts[4] = {"Red", "Green", "Blue", "Alpha"};
    for (int i = 0; i < 4; ++i) {
        e.startColor[i] = num(("startColor" + std::string(kParts[i])).c_str(), 1);
        e.finishColor[i] = num(("finishColor" + std::string(kParts[i])).c_str(), i == 3 ? 0.0f : 1.0f);
    }
    m_duration = dict->valueForKey("duration").asFloat(DURATION_INFINITY);
    m_positionType = static_cast<PositionType>(dict->valueForKey("positionType").asInt(0) & 3);
    // Without the key, the default factor of BlendFunc stays.
    if (dict->hasKey("blendFuncSource"))
        m_blend.src = static_cast<unsigned>(dict->valueForKey("blendFuncSource").asInt());
    if (dict->hasKey("blendFuncDestination"))
        m_blend.dst = static_cast<unsigned>(dict->valueForKey("blendFuncDestination").asInt());
    std::string tex = dict->valueForKey("textureFileName").asString();
    if (!tex.empty()) {
        // "fx/" with "spark.png" is tried as "fx/spark.png" first, then as plain "spark.png". A
        // texture that fails to load leaves m_texture null and creation still succeeds.
        std::string name = textureDir + tex;
        if (!FileUtils::getInstance()->isFileExist(name)) name = tex;
        Texture2D* t = TextureCache::getInstance()->addImage(name);
        if (t) {
            t->retain();
            m_texture = t;
        }
    }
    setShaderProgram(ShaderCache::getInstance()->getProgram(ShaderCache::SHADER_POSITION_TEXTURE_COLOR));
    return true;
}

void ParticleSystem::stopSystem()
{
    // Only the first stop records the age; a repeated call leaves the recorded time alone.
    if (m_active) m_stoppedAt = m_age;
    m_active = false;
}

// Restarts both clocks but keeps the seed, so a replay repeats the same random draws.
void ParticleSystem::resetSystem()
{
    m_active = true;
    m_elapsed = 0;
    m_age = 0;
    m_stoppedAt = -1;
}

void ParticleSystem::onEnter()
{
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::onExit()
{
    unscheduleUpdate();
    Node::onExit();
}

void ParticleSystem::update(float dt)
{
    m_age += dt;
    if (!m_active) return;
    m_elapsed += dt;
    // A negative duration never ends. With 1.0 and steps of 0.4, the third update reaches 1.2 and
    // stops there.
    if (m_duration >= 0 && m_elapsed >= m_duration) {
        stopSystem();
        // Must stay the last step, since removal may drop the final reference to this object.
        if (m_autoRemove && getParent()) removeFromParentAndCleanup(true);
    }
}

} // namespace engine
