#pragma once
// The application object the game's delegate derives from, and the desktop
// renderer start entry.

#include <functional>

namespace engine {

class Application {
public:
    Application();
    virtual ~Application();
    static Application* getInstance(); // the one live application, or null

    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    // Runs the launch hook; 0 when it answered true, 1 otherwise.
    int run();
};

using ApplicationFactory = std::function<Application*()>;
void setApplicationFactory(ApplicationFactory factory);

// Renderer start entry of the desktop build. The first call (the director has
// no GL view yet) gives the director a GL view with the frame size w x h,
// creates the application through the factory and runs it. A later call plays
// a re-created GL context, in this order: the GL state cache invalidated, the
// default shaders reloaded, the primitive drawer set up again, all textures
// reloaded, "event_come_to_foreground" posted, the director's GL defaults
// restored; the re-creation is counted and no second application is made.
// Returns false when there is no factory or the launch hook answered false.
bool appStart(int width, int height);
unsigned int getGLContextRecreateCount();

} // namespace engine
