#pragma once
// A battle run without screens, for regression runs: an arena world running
// as the director's scene, holding a pilot element (the player's plane,
// moved by the finger like the real one; a "PlayerPlane" shoots from the
// start, at the weapon table's rates for its attack) and a stage, with the game's random
// source seeded. Frames are stepped one by one; at any frame hash() sums up
// the arena (every element child of the world in order: its CName, position,
// HP and dead flag; then the score, the wave and the end). The same content,
// seed and input give the same hashes on every run, so a recorded run with
// its hashes is a regression test; the tests and the desktop host
// (`vireth --battle`) both run it.
//
// The battle ends once: the stage's "stagePass" (passed) or the pilot's
// death (failed), whichever comes first; the first end clears both
// listeners and pauses the arena, and anything later is ignored.
//
// The arena's screen is 480 x 800 (a laser's reach is the screen's height),
// whatever the window. Game thread only.

#include <cstdint>
#include <string>

#include "engine/base/WeakRef.h"

class BaseElement;
class Stage;
class World;

class BattleReplay {
public:
    BattleReplay() = default;
    ~BattleReplay();
    BattleReplay(const BattleReplay&) = delete;
    BattleReplay& operator=(const BattleReplay&) = delete;

    // The static data and the pack's element and watcher groups, once.
    static void loadContent();
    // A 480 x 800 view on the director, so every run measures the same screen.
    static void setUpView();

    // Builds the arena and runs it as the director's scene; false (and a log
    // line naming the record) when the stage or the pilot cannot be made.
    bool start(const std::string& stageCName, const std::string& pilotCName, long seed);
    // One frame of the director (1/60 s).
    void step();
    unsigned long getFrame() const { return m_frame; }

    uint64_t hash() const;
    // Sixteen lower-case hexadecimal digits.
    static std::string hashText(uint64_t hash);
    // The lines a recorded run holds (and the host prints): "battle frame F
    // hash H" for the current frame, and "battle end frame F passed" (or
    // "failed") once ended.
    std::string hashLine() const;
    std::string endLine() const;

    // Ends the battle: the first call counts, later ones do nothing.
    void end(bool passed);
    bool isEnded() const { return m_ended; }
    bool isPassed() const { return m_passed; }
    unsigned long getEndFrame() const { return m_endFrame; }

    World* getWorld() const { return m_world.get(); }
    BaseElement* getPilot() const { return m_pilot.get(); }
    Stage* getStage() const { return m_stage.get(); }

private:
    void stopListening();

    engine::WeakRef<World> m_world;
    engine::WeakRef<BaseElement> m_pilot;
    engine::WeakRef<Stage> m_stage;
    unsigned long m_frame = 0;
    bool m_ended = false;
    bool m_passed = false;
    unsigned long m_endFrame = 0;
};
