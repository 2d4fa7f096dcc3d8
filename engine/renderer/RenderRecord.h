#pragma once
// What the headless renderer was asked to do, for tests of batched drawing:
// the draw calls (texture atlas, quads, blend function in force), the blend
// function last set, and the depth of the matrix stack. Game thread only.
//
// The director starts a frame (beginFrame) before each headless draw, and
// the record holds the calls of the last frames only: the last one by
// default, or as many as a test asks for (setFramesHeld). Calls recorded
// outside a frame (a test drawing a node by hand) belong to the frame then
// open, so the record never grows with the length of a run.

#include "engine/renderer/BlendFunc.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace engine {

class Texture2D;
class TextureAtlas;

class RenderRecord {
public:
    struct DrawCall {
        const TextureAtlas* atlas; // identity only
        const Texture2D* texture;
        int quads;
        BlendFunc blend;
    };

    static void setBlendFunc(const BlendFunc& f) { state().blend = f; }
    static const BlendFunc& getBlendFunc() { return state().blend; }
    static void pushMatrix() { ++state().depth; }
    static void popMatrix()
    {
        if (state().depth > 0) --state().depth;
    }
    static int getMatrixDepth() { return state().depth; }
    static void recordDraw(const TextureAtlas* atlas, const Texture2D* texture, int quads)
    {
        state().calls.push_back(DrawCall{atlas, texture, quads, state().blend});
    }
    static const std::vector<DrawCall>& getDrawCalls() { return state().calls; }
    // A new frame's draw begins: the calls of the oldest held frame are
    // forgotten once more frames than held have begun.
    static void beginFrame()
    {
        State& s = state();
        s.laterStarts.push_back(s.calls.size());
        while (static_cast<int>(s.laterStarts.size()) >= s.framesHeld) {
            size_t drop = s.laterStarts.front();
            s.calls.erase(s.calls.begin(), s.calls.begin() + static_cast<std::ptrdiff_t>(drop));
            s.laterStarts.erase(s.laterStarts.begin());
            for (size_t& start : s.laterStarts) start -= drop;
        }
    }
    // How many frames' calls are held (1 by default, at least 1).
    static void setFramesHeld(int frames) { state().framesHeld = std::max(frames, 1); }
    static int getFramesHeld() { return state().framesHeld; }
    // Forgets the calls and resets the blend function and the stack; the
    // number of frames held stays.
    static void clear()
    {
        int held = state().framesHeld;
        state() = State();
        state().framesHeld = held;
    }

private:
    struct State {
        BlendFunc blend;
        int depth = 0;
        int framesHeld = 1;
        std::vector<DrawCall> calls;
        std::vector<size_t> laterStarts; // first call of each held frame after the oldest
    };
    static State& state()
    {
        static State* s = new State(); // lives for the process
        return *s;
    }
};

} // namespace engine
