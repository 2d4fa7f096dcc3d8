/*
 * Shows the splash and prepares the game behind it. scene builds the layer through create and
 * init; init reads both colours, puts up the first logo, starts sound and threads and schedules
 * loadData. loadData loads the tables, runs the Lua set-up and prepares the caches, then calls
 * nextLogo, which fades in the second logo or goes straight to gotoStartScene. The start scene is
 * therefore requested only after the load has run. m_logo and m_logo2BgColor carry state from init
 * to nextLogo.
 */
#include "Base/App/Logo.h"

#include <rapidjson/document.h>

#include "Base/App/AnalyticsMine.h"
#include "Base/App/AppHooks.h"
#include "Base/Data/ConfData.h"
#include "Base/App/FileCache.h"
#include "Base/Data/Tables/GameData.h"
#include "Base/Data/Lua/LuaCaller.h"
#include "Base/App/SoundMgr.h"
#include "Base/App/ThreadMgr.h"
#include "Base/App/Util.h"
#include "Base/App/UserData.h"
#include "Base/App/VisibleRect.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/platform/Log.h"

namespace {

// A colour object whose "r", "g" and "b" are all JSON integers: each taken as
// its low 8 bits. Anything else leaves `out` alone and answers false.
bool readColor(const rapidjson::Value& object, engine::Color3B& out)
{
    if (!object.IsObject()) return false;
    uint8_t bytes[3] = {0, 0, 0};
    const char* keys[3] = {"r", "g", "b"};
    for (int i = 0; i < 3; ++i) {
        auto it = object.FindMember(keys[i]);
        if (it == object.MemberEnd()) return false;
        const rapidjson::Value& v = it->value;
        // Negative values pass IsInt64, and values too large for it pass IsUint64. The mask then
        // wraps them, so 300 gives 44 and -1 gives 255. A real number such as 255.0 fails both
        // tests and rejects the whole colour.
        if (v.IsInt64())
            bytes[i] = static_cast<uint8_t>(static_cast<uint64_t>(v.GetInt64()) & 0xFF);
        else if (v.IsUint64())
            bytes[i] = static_cast<uint8_t>(v.GetUint64() & 0xFF);
        else
            return false;
    }
    out = engine::Color3B(bytes[0], bytes[1], bytes[2]);
    return true;
}

} // namespace

void Logo::readColors(const std::string& json, engine::Color3B& launchColor, engine::Color3B& logo2Color)
{
    // Both outputs are set before anything can fail, so each early return leaves white, and one
    // malformed colour does not disturb the other.
    launchColor = engine::Color3B::WHITE;
    logo2Color = engine::Color3B::WHITE;
    if (json.empty()) return;
    rapidjson::Document doc;
    if (!Util::readJson(json, doc)) return;
    const rapidjson::Value* config = ConfData::member(doc, "data_config");
    if (!config) return;
    if (const rapidjson::Value* c = ConfData::member(*config, "logo_bg_color")) {
        engine::Color3B color;
        if (readColor(*c, color)) launchColor = color;
    }
    if (const rapidjson::Value* c = ConfData::member(*config, "logo2_bg_color")) {
        engine::Color3B color;
        if (readColor(*c, color)) logo2Color = color;
    }
}

engine::Scene* Logo::scene()
{
    Logo* layer = Logo::create();
    if (!layer) return nullptr;
    engine::Scene* scene = engine::Scene::create();
    scene->setName("Logo");
    scene->addChild(layer);
    return scene;
}

Logo* Logo::create()
{
    Logo* layer = new Logo();
    if (!layer->init()) {
        // A plain delete fits here because the layer has not been given to the autorelease pool
        // yet.
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool Logo::init()
{
    engine::Color3B launchColor;
    readColors(Util::getStringFromFile("data/data_customer.json"), launchColor, m_logo2BgColor);
    if (!engine::ColorLayer::initWithColor(engine::Color4B(launchColor.r, launchColor.g, launchColor.b, 255)))
        return false;

    if (checkMemory()) {
        m_logo = engine::Sprite::create("logo.png");
        if (m_logo) {
            m_logo->setPosition(VisibleRect::center());
            addChild(m_logo, 0);
        } else {
            engine::logDebug("Logo: no logo.png");
        }
    }

    SoundMgr::getInstace()->init();
    ThreadMgr::getInstance()->init();

    // Runs once after 1.5 s, which leaves time to draw the logo before loadData occupies the game
    // thread.
    scheduleOnce(static_cast<engine::RefMemberFuncFloat>(&Logo::loadData), 1.5f);
    return true;
}

void Logo::loadData(float)
{
    engine::logDebug("loading static data");
    engine::logDebug("load: GameData::preloadData");
    GameData::getInstance()->preloadData();
    engine::logDebug("load: lua/game_data.lua");
    LuaCallerBase::runFile("lua/game_data.lua");
    engine::logDebug("load: game_data_init");
    LuaCallerBase::callLuaFunc<int>("game_data_init");
    engine::logDebug("load: UserData::init");
    UserData::getInstance()->init();
    engine::logDebug("load: FileCache::init");
    FileCache::init();
    engine::logDebug("load: FileCache::cacheShader");
    FileCache::cacheShader();
    engine::logDebug("load: analytics session");
    AnalyticsMine::sharedAnalytics()->startSession();
    engine::logDebug("static data loaded");
    // This call stays last: without a second logo it requests the start scene at once, so any load
    // step placed after it would come too late.
    nextLogo();
}

void Logo::nextLogo()
{
    engine::Sprite* second = engine::Sprite::create("logo2.png");
    if (!second) {
        gotoStartScene();
        return;
    }
    // Keeps the old sprite for the hide step, since m_logo moves on to the second one. It is null
    // when "logo.png" gave no sprite.
    engine::Sprite* first = m_logo;
    m_logo = second;
    second->setPosition(VisibleRect::center());
    addChild(second, 3);
    second->setVisible(false);

    engine::ColorLayer* backdrop =
        engine::ColorLayer::create(engine::Color4B(m_logo2BgColor.r, m_logo2BgColor.g, m_logo2BgColor.b, 255));
    // Starts transparent at z-order 2, above the first logo at 0 and below the second at 3, so
    // fading it in covers the old logo.
    backdrop->setOpacity(0);
    addChild(backdrop, 2);

    // Hiding the first logo is instant, so a missing first logo changes no timing.
    engine::FiniteTimeAction* hideFirst =
        first ? static_cast<engine::FiniteTimeAction*>(engine::TargetedAction::create(first, engine::Hide::create()))
              : static_cast<engine::FiniteTimeAction*>(engine::CallFunc::create([] {}));
    // The sequence runs on the backdrop, so steps meant for a logo are wrapped in TargetedAction.
    // Its timed steps add up to 0.3 + 0.3 + 1.0 = 1.6 s before gotoStartScene. The closing nullptr
    // ends the argument list.
    backdrop->runAction(engine::Sequence::create(
        engine::FadeIn::create(0.3f), hideFirst, engine::TargetedAction::create(second, engine::Show::create()),
        engine::TargetedAction::create(second, engine::FadeIn::create(0.3f)), engine::DelayTime::create(1.0f),
        engine::CallFunc::create(this, static_cast<engine::RefMemberFunc>(&Logo::gotoStartScene)), nullptr));
}

void Logo::gotoStartScene()
{
    AppHooks::get().replaceScene("scenes/startScene");
}
