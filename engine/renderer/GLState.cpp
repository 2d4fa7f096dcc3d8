/*
 * Counts two kinds of rebuild request in file-local totals that start at zero and only go up, so
 * callers compare readings.
 */
#include "engine/renderer/GLState.h"

namespace engine {
namespace GLState {

namespace {
unsigned int g_invalidations = 0;
unsigned int g_primitiveInits = 0;
} // namespace

void invalidateStateCache()
{
    ++g_invalidations;
}
void initPrimitives()
{
    ++g_primitiveInits;
}

unsigned int getStateCacheInvalidations()
{
    return g_invalidations;
}
unsigned int getPrimitiveInits()
{
    return g_primitiveInits;
}

} // namespace GLState
} // namespace engine
