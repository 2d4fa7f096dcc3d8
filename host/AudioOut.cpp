/*
 * Mixes cached mono samples into an SDL audio stream. play, stop and master change the voices and
 * flags under the device lock; SDL holds the same lock while callback runs mix on its audio
 * thread, so neither side sees a half-made change. The cache needs no lock because mix reaches
 * samples only through the pointers in voices, which are added after a sound is fully loaded. open
 * must fill `obtained` before any load, which converts to that rate.
 */
#include "host/AudioOut.h"

#include "platform/fmod/FmodStudio.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using Samples = std::vector<float>;

struct Voice {
    const void* key;
    // Points into Impl::cache; map nodes don't move on insertion, so it holds while other files
    // load.
    const Samples* samples;
    size_t pos;
    float gain;
    bool loop;
};

} // namespace

struct HostAudio::Impl : fmodstub::SoundOutput {
    SDL_AudioDeviceID device = 0;
    SDL_AudioSpec obtained{};
    std::map<std::string, Samples> cache; // by file; never shrinks (the pack's sounds are few)
    std::vector<Voice> voices;            // touched under the device lock
    float volume = 1.0f;
    bool mute = false;
    bool suspended = false;

    ~Impl() override
    {
        // Detach first so no new calls arrive, then close the device, which ends the callback
        // before voices and cache are destroyed.
        fmodstub::setSoundOutput(nullptr);
        if (device) SDL_CloseAudioDevice(device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    // The file as mono floats at the device rate; null when it cannot be read.
    const Samples* load(const std::string& file)
    {
        auto it = cache.find(file);
        if (it != cache.end()) return it->second.empty() ? nullptr : &it->second;
        // The entry exists before anything can fail, so an unreadable file leaves an empty vector
        // and later calls return null without trying the disk again.
        Samples& out = cache[file];
        SDL_AudioSpec in{};
        Uint8* buf = nullptr;
        Uint32 len = 0;
        if (!SDL_LoadWAV(file.c_str(), &in, &buf, &len)) {
            std::fprintf(stderr, "vireth: cannot read sound %s: %s\n", file.c_str(), SDL_GetError());
            return nullptr;
        }
        SDL_AudioCVT cvt;
        if (SDL_BuildAudioCVT(&cvt, in.format, in.channels, in.freq, AUDIO_F32SYS, 1, obtained.freq) < 0) {
            SDL_FreeWAV(buf);
            return nullptr;
        }
        // SDL converts in place, so the buffer needs room for len_mult times the input size.
        std::vector<Uint8> work(static_cast<size_t>(len) * static_cast<size_t>(std::max(1, cvt.len_mult)));
        std::memcpy(work.data(), buf, len);
        SDL_FreeWAV(buf);
        cvt.buf = work.data();
        cvt.len = static_cast<int>(len);
        if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) return nullptr;
        // len_cvt is the size after conversion: 1000 bytes of 16-bit mono already at the device
        // rate become 2000 bytes, 500 floats.
        size_t bytes = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : len;
        out.resize(bytes / sizeof(float));
        std::memcpy(out.data(), work.data(), out.size() * sizeof(float));
        return out.empty() ? nullptr : &out;
    }

    void play(const void* key, const std::string& file, float gain, bool loop) override
    {
        // Loading stays outside the lock, as a disk read would stall the audio thread.
        const Samples* s = load(file);
        SDL_LockAudioDevice(device);
        // One voice per key: playing again restarts it, and a file that fails to load still
        // silences the key's old sound.
        voices.erase(std::remove_if(voices.begin(), voices.end(), [key](const Voice& v) { return v.key == key; }),
                     voices.end());
        if (s) voices.push_back(Voice{key, s, 0, gain, loop});
        SDL_UnlockAudioDevice(device);
    }

    void stop(const void* key) override
    {
        SDL_LockAudioDevice(device);
        voices.erase(std::remove_if(voices.begin(), voices.end(), [key](const Voice& v) { return v.key == key; }),
                     voices.end());
        SDL_UnlockAudioDevice(device);
    }

    void master(float v, bool m, bool s) override
    {
        SDL_LockAudioDevice(device);
        volume = v;
        mute = m;
        suspended = s;
        SDL_UnlockAudioDevice(device);
    }

    // The device's callback (audio thread, under the device lock).
    void mix(float* out, size_t frames)
    {
        std::fill(out, out + frames, 0.0f);
        // Suspending returns before positions move, so sounds resume where they stopped; a mute
        // plays on at zero gain.
        if (suspended) return;
        float master = mute ? 0.0f : volume;
        for (Voice& v : voices) {
            const Samples& s = *v.samples;
            for (size_t i = 0; i < frames && v.pos < s.size(); ++i) {
                out[i] += s[v.pos++] * v.gain * master;
                // Wrapping inside the loop fills the block without a gap; the samples can't be
                // empty, because load gives null for those.
                if (v.loop && v.pos >= s.size()) v.pos = 0;
            }
        }
        voices.erase(std::remove_if(voices.begin(), voices.end(),
                                    [](const Voice& v) { return !v.loop && v.pos >= v.samples->size(); }),
                     voices.end());
        for (size_t i = 0; i < frames; ++i) out[i] = std::min(1.0f, std::max(-1.0f, out[i]));
    }

    static void callback(void* self, Uint8* stream, int len)
    {
        static_cast<Impl*>(self)->mix(reinterpret_cast<float*>(stream), static_cast<size_t>(len) / sizeof(float));
    }
};

std::unique_ptr<HostAudio> HostAudio::open()
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "vireth: no sound (%s)\n", SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<HostAudio> audio(new HostAudio());
    audio->m_impl.reset(new Impl());
    Impl& impl = *audio->m_impl;
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = &Impl::callback;
    want.userdata = &impl;
    impl.device = SDL_OpenAudioDevice(nullptr, 0, &want, &impl.obtained, 0);
    if (!impl.device) {
        std::fprintf(stderr, "vireth: no sound (%s)\n", SDL_GetError());
        return nullptr;
    }
    fmodstub::setSoundOutput(&impl);
    SDL_PauseAudioDevice(impl.device, 0);
    return audio;
}

HostAudio::~HostAudio() = default;
