#pragma once
// The desktop window of `vireth --window`: shows each frame the software view
// draws, at the frame size, and turns the mouse into touch id 0 (design
// coordinates) and Escape into the back key. Closing the window ends the run.

#include <memory>
#include <string>

namespace engine {
namespace view {
class Canvas;
} // namespace view
} // namespace engine

class HostWindow {
public:
    // None when no window can be opened (no display); `error` says why.
    static std::unique_ptr<HostWindow> open(int width, int height, std::string& error);
    ~HostWindow();

    // Delivers pending input to the engine; false once the window was closed.
    bool pollInput();
    void present(const engine::view::Canvas& canvas);
    // Waits out the rest of the 1/60 s frame, so the window runs at real time.
    void pace();

private:
    HostWindow() = default;
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
