#include "engine/2d/ParticleSystem.h"

#include "engine/base/MakeAutoreleased.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/ResourceLog.h"
#include "engine/renderer/ShaderCache.h"
#include "engine/renderer/TextureCache.h"

namespace engine {

static ParticleSystem::DictionaryProvider& provider()
{
    static ParticleSystem::DictionaryProvider p;
    return p;
}

void ParticleSystem::setDictionaryProvider(DictionaryProvider p)
{
    provider() = std::move(p);
}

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
    m_totalParticles = dict->valueForKey("maxParticles").asInt();
    m_duration = dict->valueForKey("duration").asFloat(DURATION_INFINITY);
    m_positionType = static_cast<PositionType>(dict->valueForKey("positionType").asInt(0) & 3);
    if (dict->hasKey("blendFuncSource"))
        m_blend.src = static_cast<unsigned>(dict->valueForKey("blendFuncSource").asInt());
    if (dict->hasKey("blendFuncDestination"))
        m_blend.dst = static_cast<unsigned>(dict->valueForKey("blendFuncDestination").asInt());
    std::string tex = dict->valueForKey("textureFileName").asString();
    if (!tex.empty()) {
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
    m_active = false;
}

void ParticleSystem::resetSystem()
{
    m_active = true;
    m_elapsed = 0;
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
    if (!m_active) return;
    m_elapsed += dt;
    if (m_duration >= 0 && m_elapsed >= m_duration) {
        stopSystem();
        if (m_autoRemove && getParent()) removeFromParentAndCleanup(true);
    }
}

} // namespace engine
