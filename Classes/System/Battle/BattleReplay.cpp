// The screenless battle run: the arena, the seeded random, the finger follow
// of the pilot, the end latch and the hash of the arena.
#include "System/Battle/BattleReplay.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Base/Data/Tables/GameData.h"
#include "Base/App/Random.h"
#include "Base/Element/Actions/TouchFollowActions.h"
#include "Base/Element/BaseElement.h"
#include "Base/Data/ElementData.h"
#include "Base/Element/ElementFactory.h"
#include "System/Battle/PlayerPlane.h"
#include "System/Battle/Stage.h"
#include "System/Battle/World.h"
#include "System/Model/PlaneModel.h"
#include "engine/2d/Scene.h"
#include "engine/base/Director.h"
#include "engine/base/GLView.h"
#include "engine/platform/Log.h"

namespace {

const char* const kStagePass = "stagePass";
const char* const kDead = "dead";
// These serve as both the view size and the arena's measures; the plane's start at half the width
// is x = 240.
const float kScreenWidth = 480.0f, kScreenHeight = 800.0f;

// FNV-1a over the bytes of each value, in order.
class Fnv {
public:
    // Each byte is XORed in before the multiplication, and the unsigned product wraps modulo 2^64.
    // The result depends on the order of the calls, so hash() must feed its values in a fixed
    // order.
    void bytes(const void* data, size_t n)
    {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) {
            m_hash ^= p[i];
            m_hash *= 1099511628211ull;
        }
    }
    // Hashes the bit pattern, not the numeric value: the smallest rounding difference changes the
    // hash, and 0.0f and -0.0f hash differently although they compare equal.
    void f(float v)
    {
        uint32_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        i(bits);
    }
    void i(uint32_t v)
    {
        // The shifts put the low byte first whatever the host's byte order: 258 is hashed as 2, 1,
        // 0, 0.
        const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                    static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
        bytes(b, sizeof b);
    }
    void s(const std::string& text)
    {
        // The length goes in first so that neighbouring texts cannot run together: "ab" then "c"
        // hashes differently from "a" then "bc".
        i(static_cast<uint32_t>(text.size()));
        bytes(text.data(), text.size());
    }
    uint64_t value() const { return m_hash; }

private:
    uint64_t m_hash = 14695981039346656037ull;
};

} // namespace

BattleReplay::~BattleReplay()
{
    // The listeners hold a raw pointer to this object, while the stage and the pilot are only held
    // weakly and can outlive it. Without this call a later event would reach a destroyed run.
    stopListening();
}

void BattleReplay::loadContent()
{
    GameData* data = GameData::getInstance();
    if (!data->isDataLoaded()) data->preloadData();
}

void BattleReplay::setUpView()
{
    engine::GLView* view = engine::GLView::create("battle");
    view->setFrameSize(kScreenWidth, kScreenHeight);
    view->setDesignResolutionSize(kScreenWidth, kScreenHeight, engine::ResolutionPolicy::NO_BORDER);
    engine::Director::getInstance()->setOpenGLView(view);
}

bool BattleReplay::start(const std::string& stageCName, const std::string& pilotCName, long seed)
{
    // Both records are checked before anything is built, so a failed start
    // leaves no arena behind.
    const ElementData* stageData = ElementFactory::getElementDataByCName(stageCName);
    if (!stageData || stageData->class_type != "Stage") {
        engine::logError("battle: no stage element \"%s\" of class Stage", stageCName.c_str());
        return false;
    }
    const ElementData* pilotData = ElementFactory::getElementDataByCName(pilotCName);
    if (!pilotData) {
        engine::logError("battle: no pilot element \"%s\"", pilotCName.c_str());
        return false;
    }

    Random::setSource(nullptr);
    // Seeding comes before the world and the elements are made, so random numbers drawn during
    // their construction already belong to the seeded sequence.
    srand48(seed);
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = engine::Scene::create();
    World* world = World::create();
    if (!world) {
        engine::logError("battle: the arena world could not be made");
        return false;
    }
    scene->addChild(world);
    // runWithScene is for a director that has no scene yet; a second run in the same process
    // replaces the scene of the first.
    if (director->getRunningScene())
        director->replaceScene(scene);
    else
        director->runWithScene(scene);
    m_world = world;

    BaseElement* pilot = ElementFactory::create(pilotData, world);
    // The cast gives null both when the factory makes nothing and when it makes something other
    // than a Stage, so the one test below covers both cases.
    auto* stage = dynamic_cast<Stage*>(ElementFactory::create(stageData, world));
    if (!pilot || !stage) {
        engine::logError("battle: the elements \"%s\" and \"%s\" could not be made", pilotCName.c_str(),
                         stageCName.c_str());
        return false;
    }
    world->addChild(pilot);
    pilot->runAction(CCSyncPosWithRelativeTouch::create(-1.0f, 1.0f));
    // A player's plane starts and shoots as on the battle screen: at the
    // middle, 150 up, its bullets at the weapon table's attack rates for its
    // own attack.
    if (auto* plane = dynamic_cast<PlayerPlane*>(pilot)) {
        plane->setPosition(kScreenWidth * 0.5f, 150.0f);
        BaseElement::Listener listener;
        // The plane keeps this listener, so a strong reference to the plane inside it would form a
        // cycle. Once the shooter is gone the rate is 0 and the bullet keeps its own attack rate.
        engine::WeakRef<BaseElement> shooter(plane);
        listener.elementCreated = [shooter](BaseElement*, BaseElement* created) {
            const BaseElement* self = shooter.get();
            const float rate = self ? PlaneModel::weaponAttack(self->getAttack(), created->getCName()) : 0.0f;
            if (rate > 0) created->setAttackRate(rate);
        };
        plane->setListener(listener);
        plane->stopShoot();
        // Shooting starts only after the listener is set, so the first bullets get their rate too.
        plane->startShoot();
    }
    m_pilot = pilot;
    world->addChild(stage);
    m_stage = stage;

    // The address of this run is the key of its listeners; stopListening() must use the same key
    // to clear them.
    const intptr_t key = reinterpret_cast<intptr_t>(this);
    stage->setEventListener(
        kStagePass, [this](BaseElement*, const std::string&) { end(true); }, key);
    pilot->setEventListener(
        kDead, [this](BaseElement*, const std::string&) { end(false); }, key);
    return true;
}

void BattleReplay::step()
{
    // The frame is counted after it has run, so an end during it records the number of frames
    // completed before: a battle ending in the very first step has end frame 0, while getFrame()
    // then returns 1.
    engine::Director::getInstance()->stepFrame(1.0f / 60.0f);
    ++m_frame;
}

void BattleReplay::end(bool passed)
{
    // When the stage is passed and the pilot dies in the same frame, the event delivered first
    // decides. The flag is set before anything else happens, so a nested call returns here.
    if (m_ended) return;
    m_ended = true;
    m_passed = passed;
    m_endFrame = m_frame;
    stopListening();
    if (World* world = m_world.get()) world->pause();
}

// Can run more than once, from end() and again from the destructor; elements that are already gone
// are skipped.
void BattleReplay::stopListening()
{
    const intptr_t key = reinterpret_cast<intptr_t>(this);
    if (Stage* stage = m_stage.get()) stage->setEventListener(kStagePass, nullptr, key);
    if (BaseElement* pilot = m_pilot.get()) pilot->setEventListener(kDead, nullptr, key);
}

uint64_t BattleReplay::hash() const
{
    Fnv h;
    World* world = m_world.get();
    if (world) {
        for (engine::Node* child : world->getChildren()) {
            auto* element = dynamic_cast<BaseElement*>(child);
            // Plain nodes in the world do not count towards the hash.
            if (!element) continue;
            // The choice and order of these values are part of the recorded hashes: adding,
            // dropping or moving one makes earlier recordings mismatch.
            h.s(element->getCName());
            h.f(element->getPosition().x);
            h.f(element->getPosition().y);
            h.f(element->getHp());
            h.i(element->isDead() ? 1u : 0u);
        }
        h.i(static_cast<uint32_t>(world->getScore()));
    }
    const Stage* stage = m_stage.get();
    // A missing stage is hashed as -2, which the cast turns into 4294967294.
    h.i(static_cast<uint32_t>(stage ? stage->getWaves() : -2));
    // 0 while the battle runs, 1 after a failure, 2 after a pass.
    h.i(m_ended ? (m_passed ? 2u : 1u) : 0u);
    return h.value();
}

std::string BattleReplay::hashText(uint64_t hash)
{
    // Sixteen digits and the terminating zero; short values are padded, so 255 gives
    // "00000000000000ff".
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, hash);
    return text;
}

std::string BattleReplay::hashLine() const
{
    return "battle frame " + std::to_string(m_frame) + " hash " + hashText(hash());
}

std::string BattleReplay::endLine() const
{
    // Meaningful only once isEnded() is true; before that the fields still hold their defaults and
    // the line reads "battle end frame 0 failed".
    return "battle end frame " + std::to_string(m_endFrame) + (m_passed ? " passed" : " failed");
}
