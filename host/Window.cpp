/*
 * Shows canvases in an SDL window and turns mouse and Escape input into script events. They go
 * through host::deliver, so the deliver hook sees them like scripted ones, and `down` ties a press
 * to its moves and release across pollInput calls. pace measures from its previous call, so it
 * belongs once in each frame.
 */
#include "Window.h"

#include "engine/engine.h"
#include "engine/view/Canvas.h"
#include "host/InputScript.h"

#include <SDL.h>

namespace {
// The window's input as a script event (touch id 0), so it is delivered, and
// recorded, like the script's.
host::InputEvent event(const char* kind, const engine::Vec2& p)
{
    host::InputEvent e;
    e.kind = kind;
    e.x = p.x;
    e.y = p.y;
    return e;
}
} // namespace

struct HostWindow::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    Uint64 frameStart = 0;
    bool down = false;
    ~Impl()
    {
        // Children before parents: texture, renderer, window, then the video subsystem; members
        // left null by a failed open are skipped.
        if (texture) SDL_DestroyTexture(texture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

std::unique_ptr<HostWindow> HostWindow::open(int width, int height, std::string& error)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<HostWindow> w(new HostWindow());
    w->m_impl.reset(new Impl());
    Impl& m = *w->m_impl;
    m.window = SDL_CreateWindow("vireth", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, 0);
    if (m.window) m.renderer = SDL_CreateRenderer(m.window, -1, SDL_RENDERER_SOFTWARE);
    if (m.renderer)
        m.texture = SDL_CreateTexture(m.renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    // Each step needs the one before, so a missing texture covers a failure of any of the three;
    // the error is read before `w` cleans up.
    if (!m.texture) {
        error = SDL_GetError();
        return nullptr;
    }
    m.frameStart = SDL_GetTicks64();
    return w;
}

HostWindow::~HostWindow() = default;

bool HostWindow::pollInput()
{
    engine::Director* d = engine::Director::getInstance();
    engine::GLView* view = d->getOpenGLView();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT: return false;
        case SDL_KEYDOWN:
            // Holding the key sends one "back", since SDL marks the repeats.
            if (e.key.keysym.sym == SDLK_ESCAPE && !e.key.repeat) host::deliver(event("back", engine::Vec2()));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION: {
            // Motion events have no button field, so the type is tested first.
            if (e.type != SDL_MOUSEMOTION && e.button.button != SDL_BUTTON_LEFT) break;
            int x = e.type == SDL_MOUSEMOTION ? e.motion.x : e.button.x;
            int y = e.type == SDL_MOUSEMOTION ? e.motion.y : e.button.y;
            engine::Vec2 p =
                view ? view->convertFramePointToDesign(engine::Vec2(static_cast<float>(x), static_cast<float>(y)))
                     : engine::Vec2(static_cast<float>(x), static_cast<float>(y));
            if (e.type == SDL_MOUSEBUTTONDOWN) {
                // Moves and releases count only after a press seen here, so hovering sends
                // nothing.
                m_impl->down = true;
                host::deliver(event("touch_began", p));
            } else if (e.type == SDL_MOUSEBUTTONUP && m_impl->down) {
                m_impl->down = false;
                host::deliver(event("touch_ended", p));
            } else if (e.type == SDL_MOUSEMOTION && m_impl->down) {
                host::deliver(event("touch_moved", p));
            }
            break;
        }
        default: break;
        }
    }
    return true;
}

void HostWindow::present(const engine::view::Canvas& canvas)
{
    std::vector<uint8_t> px = canvas.straightPixels();
    // The null rectangle replaces the whole texture, so the canvas must have the size given to
    // open; a row is width * 4 bytes.
    SDL_UpdateTexture(m_impl->texture, nullptr, px.data(), canvas.width() * 4);
    SDL_RenderClear(m_impl->renderer);
    SDL_RenderCopy(m_impl->renderer, m_impl->texture, nullptr, nullptr);
    SDL_RenderPresent(m_impl->renderer);
}

void HostWindow::pace()
{
    // Integer division gives 16 ms: after 5 ms of work the wait is 11 ms.
    const Uint64 frameMs = 1000 / 60;
    Uint64 now = SDL_GetTicks64();
    if (now - m_impl->frameStart < frameMs) SDL_Delay(static_cast<Uint32>(frameMs - (now - m_impl->frameStart)));
    // Read again after the wait, so a slow frame is not made up by shortening later ones.
    m_impl->frameStart = SDL_GetTicks64();
}
