// The stage wave driver: the wave counter and its watchers, the wave-element
// list fed by the world's listeners, the per-frame check that moves on to the
// next wave, the end of the waves ("stagePass") and the stage's commands.
#include "System/Battle/Stage.h"

#include <algorithm>

#include "Base/Element/CommandArgs.h"
#include "Base/Element/Watcher.h"
#include "System/Battle/World.h"
#include "engine/actions/Action.h"
#include "engine/platform/Log.h"

namespace {

const char* const kWavesName = "m_waves";
const char* const kStagePassEvent = "stagePass";

using StageCommandTable = ScriptTable<Stage, engine::Action*>;

// "name()": a one-shot call of `(stage.*M)()` while the stage lives.
template <void (Stage::*M)()>
engine::Action* stageCall(Stage& self, const commands::Params&, const commands::Named&)
{
    // The method is a template argument, so the lambda captures nothing. The cast down from
    // BaseElement holds because the element bound here is the Stage passed as self.
    return commands::bindCall(self, [](BaseElement& e) { (static_cast<Stage&>(e).*M)(); });
}

} // namespace

const StageCommandTable& Stage::commandTable()
{
    // Built on the first call and shared by every stage; the stage to act on comes in with each
    // build.
    static const StageCommandTable table{
        {"nextWave", 0, &stageCall<&Stage::nextOneWave>},
        {"stagePass", 0, &stageCall<&Stage::stagePass>},
    };
    return table;
}

Stage::Stage()
{
    // What the stage creates does not take over its direction.
    m_inheritDirection = false;
}

Stage::~Stage()
{
    // The listeners go first: they are keyed by this bare address, which another object may get
    // once the stage is gone.
    stopListening();
    releaseWaveElements();
}

// ---- the wave driver ----------------------------------------------------------

void Stage::nextWave(int n)
{
    retain(); // a wave's scripts may remove the stage
    // The counter moves before the watchers run, so they see the new number. From the initial -1,
    // a step of 1 gives wave 0.
    m_waves += n;
    engine::logDebug("stage: wave %d", m_waves);
    updateWatcherOfVal(&m_waves);
    release();
}

void Stage::nextWaveDebug(bool killAll, int n)
{
    // The killing comes before the counter moves, so it cannot hit what the new wave's watchers
    // create. Without a world it is skipped and the counter still advances.
    if (killAll)
        if (World* world = getWorld()) world->killAllEnemy();
    nextWave(n);
}

bool Stage::isMarker(const engine::Ref* object) const
{
    // The object is compared by address only, so any user object may be passed in. A watcher of
    // this stage that watches another value does not count as a marker.
    if (!object || !m_watchers) return false;
    for (const WatcherInterface* watcher : *m_watchers)
        if (watcher == object && watcher->isWatching(&m_waves)) return true;
    return false;
}

bool Stage::carriesMarker(const BaseElement* element) const
{
    return element && isMarker(element->getUserObject());
}

bool Stage::isCurrWaveEmpty() const
{
    // An empty list counts as an empty wave. Owners are not asked here, unlike in
    // isElementCreatedInWave, so a listed plane marked only through its owner does not hold the
    // wave.
    return std::none_of(m_waveElements.begin(), m_waveElements.end(),
                        [this](const BaseElement* element) { return carriesMarker(element); });
}

bool Stage::isElementCreatedInWave(BaseElement* element)
{
    return element && (carriesMarker(element) || carriesMarker(element->getOwner()));
}

void Stage::stagePass()
{
    retain(); // the battle screen's listener may end the battle at once
    // Everything is halted before the event goes out, so its listeners meet a stage whose actions
    // and callbacks are already stopped.
    pauseAllWatch(false);
    stopAllActions();
    unscheduleAllCallbacks();
    sendEvent(kStagePassEvent);
    release();
}

void Stage::update(float dt)
{
    // Both the base update and the step to the next wave can run scripts that drop the stage,
    // while members are still read in between.
    retain();
    BaseElement::update(dt);
    // The test for 0 or more keeps the initial -1 from advancing by itself. With the counter at 3,
    // its actions done and no marked element listed, this frame moves it to 4; one call advances
    // by one wave at most.
    if (m_waves >= 0 && m_watching && isActionOfValDone(&m_waves, m_waves) && isCurrWaveEmpty()) nextOneWave();
    release();
}

// ---- the world's listeners and the wave-element list ----------------------------

void Stage::listenWaveElements()
{
    World* world = getWorld();
    if (!world) return;
    const intptr_t key = reinterpret_cast<intptr_t>(this);
    engine::WeakRef<Stage> self(this);
    world->setChildElementAddedListener(
        [self](BaseElement* element) {
            if (Stage* stage = self.get()) stage->onWorldChildAdded(element);
        },
        key);
    world->setChildElementRemovedListener(
        [self](BaseElement* element) {
            if (Stage* stage = self.get()) stage->onWorldChildRemoved(element);
        },
        key);
    // Remembered so that stopListening clears the very world that was registered with, whatever
    // getWorld() returns by then.
    m_listenedWorld = world;
}

void Stage::stopListening()
{
    BaseElement* listened = m_listenedWorld.get();
    // Forgotten before the work starts, so the destructor's call after cleanup finds a null world
    // and returns.
    m_listenedWorld = nullptr;
    auto* world = dynamic_cast<World*>(listened);
    if (!world) return;
    const intptr_t key = reinterpret_cast<intptr_t>(this);
    world->setChildElementAddedListener(nullptr, key);
    world->setChildElementRemovedListener(nullptr, key);
}

void Stage::onWorldChildAdded(BaseElement* element)
{
    const int group = element->getContactGroup();
    // Planes need the marker, their own or their owner's, while containers are listed without one.
    // An unmarked container is therefore tracked but never holds the wave.
    const bool wavePlane = group == m_waveGroup && isElementCreatedInWave(element);
    const bool container = group < 0 && element->getClsType() == m_groupClass;
    if (!wavePlane && !container) return;
    // This reference keeps the listed pointer valid; onWorldChildRemoved or releaseWaveElements
    // gives it back.
    element->retain();
    m_waveElements.push_back(element);
}

void Stage::onWorldChildRemoved(BaseElement* element)
{
    const int group = element->getContactGroup();
    // A cheap filter ahead of the search. The marker is not asked again: being in the list
    // decides.
    if (group != m_waveGroup && !(group < 0 && element->getClsType() == m_groupClass)) return;
    auto it = std::find(m_waveElements.begin(), m_waveElements.end(), element);
    if (it == m_waveElements.end()) return;
    // Taken out before the release, which may destroy the element, so the list never keeps a dead
    // pointer.
    m_waveElements.erase(it);
    element->release();
}

void Stage::releaseWaveElements()
{
    std::vector<BaseElement*> held;
    // The member is emptied first, so code run by a release cannot meet half-released entries, and
    // a second call finds nothing to release.
    held.swap(m_waveElements);
    for (BaseElement* element : held) element->release();
}

// ---- element operations ----------------------------------------------------------

void Stage::initElement(const ElementData* data)
{
    BaseElement::initElement(data);
    setAnchorPoint(engine::Vec2(0.0f, 0.0f));
}

WatcherInterface* Stage::addWatchByName(const std::string& name, const std::string& valueName, int offset,
                                        int loopCount, bool paused)
{
    if (valueName != kWavesName) return BaseElement::addWatchByName(name, valueName, offset, loopCount, paused);
    WatcherInterface* watcher = addWatch<int>(name, &m_waves, offset, loopCount, paused);
    // A watcher added paused leaves the stage idle: update does not advance waves until startWatch
    // sets the flag.
    if (!paused) {
        m_watching = true;
        listenWaveElements();
    }
    return watcher;
}

void Stage::startWatch(const std::string& name)
{
    WatcherInterface* watcher = getWatcher(name, true);
    // Only an int watcher on the counter takes the path below; a missing watcher or one on another
    // value goes to the base element.
    if (!watcher || !watcher->isWatching(&m_waves) || !dynamic_cast<Watcher<int>*>(watcher)) {
        BaseElement::startWatch(name);
        return;
    }
    // Started here, the watcher fires from the next change of the counter on.
    watcher->start(this);
    m_watching = true;
    listenWaveElements();
}

engine::Action* Stage::createAction(const std::string& command, const std::vector<Param>& params,
                                    const std::vector<InitParam>& initParams)
{
    engine::Action* action = nullptr;
    // The result of build decides, not the pointer: a command the table accepts ends here even if
    // its action is null.
    if (commandTable().build(command, *this, params, initParams, action)) return action;
    return BaseElement::createAction(command, params, initParams);
}

void Stage::onEnterTransitionDidFinish()
{
    BaseElement::onEnterTransitionDidFinish();
    // From now on the stage's own watchers mark what its waves create.
    setUserObject(nullptr);
}

void Stage::onExitTransitionDidStart()
{
    BaseElement::onExitTransitionDidStart();
    // The listeners stay until cleanup, so elements may still be listed after this; the destructor
    // releases what is left.
    releaseWaveElements();
}

void Stage::cleanup()
{
    stopListening();
    BaseElement::cleanup();
}
