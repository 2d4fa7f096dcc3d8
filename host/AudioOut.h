#pragma once
// The desktop window's speakers: plays the sound stand-in's events through
// SDL2's audio (WAV samples named by the banks), mixed at each event's gain
// under the master group's volume and mute; a suspended mixer is silent.
// Without an audio device the run stays silent and says so once.

#include <memory>

class HostAudio {
public:
    // Opens the default output device and installs itself as the stand-in's
    // sound output; none when no device opens.
    static std::unique_ptr<HostAudio> open();
    ~HostAudio();

private:
    HostAudio() = default;
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
