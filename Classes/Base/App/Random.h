#pragma once
// The one source of the game's random rolls (damage, target choice, random
// movement, spawn choices, drops). Every roll calls Random::next(); nothing in
// the game calls lrand48 or rand directly.
//
// The default source is lrand48, so seeding with srand48 makes a run
// repeatable; tests may also install a source of their own.

namespace Random {

// A non-negative number in [0, 2^31), like lrand48.
using Source = long (*)();

long next();
// nullptr restores lrand48.
void setSource(Source source);

} // namespace Random
