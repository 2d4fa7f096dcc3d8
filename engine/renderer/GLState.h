#pragma once
// The headless GL state that a lost GL context makes the engine rebuild:
// the cache of bound programs, textures and blend modes, and the programs of
// the primitive (line, point, polygon) drawer. Nothing is drawn; each rebuild
// is counted so that callers can check what happened.

namespace engine {
namespace GLState {

// Forgets every cached binding, so the next draw binds everything again.
void invalidateStateCache();
// Sets up the primitive drawer's program and its uniforms again.
void initPrimitives();

unsigned int getStateCacheInvalidations();
unsigned int getPrimitiveInits();

} // namespace GLState
} // namespace engine
