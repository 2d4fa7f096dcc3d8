#pragma once
// The stage wave driver: the element (class "Stage") that runs the enemy
// waves of one battle. Its wave counter "m_waves" starts at -1; the stage's
// script starts the first wave with "nextWave" and ends the battle with
// "stagePass". The stage's element data carries a watcher on "m_waves" whose
// entries, one per wave number, hold that wave's actions (spawn patterns,
// warnings, bosses).
//
// Creation marker: the spawn actions of that watcher hand the watcher itself
// to every element they create as its user object (see SpawnActions.h); an
// element whose user object is one of this stage's "m_waves" watchers, or
// whose owner's is, belongs to the stage's waves.
//
// Moving on: once the stage follows its waves (the watcher was added
// unpaused or started by name), every frame with m_waves >= 0 it checks that
// every action its watchers started for the current wave has finished and
// that no element of the wave is left in the world, and then advances the
// counter by one. The elements of the wave are those the world reports
// through its child-added and child-removed listeners: wave-group planes
// (group 2) that carry the marker (themselves or through their owner), and
// "EnemyGroup" containers (group below 0). A wave holds only while one of
// them carries the marker itself; a plane that is dead but still in the
// world holds it too.
//
// Holding rules: the wave-element list retains its members; the exit
// transition and the destructor release them. The world's listeners are keyed
// by the stage's address and capture a weak handle to it; cleanup and the
// destructor take them out again.

#include <string>
#include <vector>

#include "Base/Element/BaseElement.h"
#include "Base/Data/ScriptTable.h"
#include "System/Battle/WaveStage.h"
#include "engine/base/WeakRef.h"

class Stage : public BaseElement, public WaveStage {
public:
    Stage();
    ~Stage() override;

    // ---- the wave driver -------------------------------------------------
    // Adds n to the counter and runs the watchers of "m_waves".
    void nextWave(int n);
    void nextOneWave() { nextWave(1); }
    // With killAll, every enemy plane and loot dies first.
    void nextWaveDebug(bool killAll, int n);
    // No element of the wave list carries this stage's marker itself.
    bool isCurrWaveEmpty() const;
    // The element, or its owner, carries this stage's marker.
    bool isElementCreatedInWave(BaseElement* element) override;
    int getWaves() const override { return m_waves; }
    // The counter itself (the identity the "m_waves" watchers watch).
    const int* getWavesValue() const { return &m_waves; }
    // Pauses the watchers, stops every action and scheduled callback (the
    // wave update with them) and sends "stagePass" on the stage.
    void stagePass();
    // Puts the stage's child-added and child-removed listeners into the
    // world's maps under the stage's address.
    void listenWaveElements();

    bool isWatchingWaves() const { return m_watching; }
    int getWaveGroup() const { return m_waveGroup; }
    const std::string& getGroupClass() const { return m_groupClass; }
    const std::vector<BaseElement*>& getWaveElements() const { return m_waveElements; }

    // ---- element operations the stage overrides --------------------------
    void initElement(const ElementData* data) override;
    // "m_waves" watchers watch the counter; other names go to the element.
    WatcherInterface* addWatchByName(const std::string& name, const std::string& valueName, int offset, int loopCount,
                                     bool paused) override;
    void startWatch(const std::string& name) override;
    // The stage's own commands: "nextWave" and "stagePass".
    static const ScriptTable<Stage, engine::Action*>& commandTable();
    // The stage's table, then the element's own commands.
    engine::Action* createAction(const std::string& command, const std::vector<Param>& params,
                                 const std::vector<InitParam>& initParams) override;
    void update(float dt) override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void cleanup() override;

private:
    // The object is one of this stage's watchers of "m_waves".
    bool isMarker(const engine::Ref* object) const;
    bool carriesMarker(const BaseElement* element) const;
    void onWorldChildAdded(BaseElement* element);
    void onWorldChildRemoved(BaseElement* element);
    void releaseWaveElements();
    // Clears both world listeners (cleanup, destruction).
    void stopListening();

    // ---- fields, in declaration order -----------------------------------
    int m_waves = -1;
    int m_waveGroup = 2;                      // contact group of a wave's planes ("EnemyPlane")
    std::string m_groupClass = "EnemyGroup";  // class of the containers of a wave's planes
    std::vector<BaseElement*> m_waveElements; // retained
    bool m_watching = false;

    // Not in the stage's record: the world whose maps hold the listeners.
    engine::WeakRef<BaseElement> m_listenedWorld;
};
