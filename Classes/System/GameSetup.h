#pragma once
// The game's composition root. The lower layers (Classes/Base) declare seams
// for what they need from above; this fills them, and runs the explicit list
// of element class registrations. Both run once at start-up, before the
// application delegate exists (createApplicationDelegate calls install), and
// are safe to call again (tests that need the game's wiring call install).

namespace GameSetup {

// Fills every seam and registers every element class.
void install();

// The seams alone: the script values' model sources, the side-list sink, the
// application shell's hooks and the screen layer's script type.
void installSeams();

// The finger follow's guide filter: every touch phase goes to the newbie
// guide first (part of installSeams).
void installTouchGuide();

// "delayWaves" reads the wave counter of the last stage of the element's
// world (part of installSeams).
void installStageWaves();

// Registers every element class that exists with the element factory, one
// call per class (ElementClasses.cpp). A static library drops files nothing
// references, so classes never register themselves.
void registerElementClasses();

} // namespace GameSetup
