#pragma once
// What the headless renderer was asked to do, for tests of batched drawing:
// the draw calls (texture atlas, quads, blend function in force), the blend
// function last set, and the depth of the matrix stack. Game thread only.

#include "engine/renderer/BlendFunc.h"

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
    // Forgets the calls and resets the blend function and the stack.
    static void clear() { state() = State(); }

private:
    struct State {
        BlendFunc blend;
        int depth = 0;
        std::vector<DrawCall> calls;
    };
    static State& state()
    {
        static State* s = new State(); // lives for the process
        return *s;
    }
};

} // namespace engine
