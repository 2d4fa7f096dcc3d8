/*
 * Keeps the roll function in an atomic pointer that is never null, so next calls it unchecked.
 */
#include "Base/App/Random.h"

#include <atomic>
#include <cstdlib>

namespace Random {

namespace {
long systemSource()
{
    return lrand48();
}

std::atomic<Source> g_source{&systemSource};
} // namespace

long next()
{
    return g_source.load()();
}

void setSource(Source source)
{
    g_source.store(source ? source : &systemSource);
}

} // namespace Random
