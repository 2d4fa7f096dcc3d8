#pragma once
// The one place the desktop host gets the game's application delegate from.

namespace engine {
class Application;
} // namespace engine

// A new application delegate; the caller owns it.
engine::Application* createApplicationDelegate();
