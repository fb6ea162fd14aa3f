// The speaker over SDL audio: a square wave at the frequency last set, or silence. The device
// opens on the first tone, from a thread of its own (a sound server can take a while to answer),
// and the tone in the meantime is simply not heard. No device, no sound and no message. This and
// terminal_curses.cpp are the only files of the layer that know the libraries beneath.
#include "../alsa_quiet.h"
#include "speaker.h"

#include "square_wave.h"

#include <SDL.h>
#include <atomic>
#include <mutex>
#include <thread>

namespace {

constexpr int RateHz = 44100;

struct Speaker {
    std::mutex lock; // guards the fields below against the opening thread
    std::thread opener;
    bool started = false;
    SDL_AudioDeviceID device = 0;
    std::atomic<unsigned> frequency_hz{0};
    SquareWave wave{RateHz};
} speaker;

void SDLCALL FillAudio(void*, Uint8* stream, int length) {
    speaker.wave.Fill(reinterpret_cast<int16_t*>(stream),
                      static_cast<size_t>(length) / sizeof(int16_t),
                      speaker.frequency_hz.load(std::memory_order_relaxed));
}

void SDLCALL QuietLog(void*, int, SDL_LogPriority, const char*) {}

void OpenDevice() {
    SDL_LogSetOutputFunction(QuietLog, nullptr);
    QuietAlsaDiagnostics();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    SDL_AudioSpec want{};
    want.freq = RateHz;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512; // about 12 ms: a beat starts and stops when the tick count says
    want.callback = FillAudio;
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    SDL_PauseAudioDevice(device, 0);
    std::lock_guard<std::mutex> hold(speaker.lock);
    speaker.device = device;
}

} // namespace

void SpeakerSet(unsigned frequency_hz) {
    speaker.frequency_hz.store(frequency_hz, std::memory_order_relaxed);
    if (frequency_hz == 0) return;
    std::lock_guard<std::mutex> hold(speaker.lock);
    if (!speaker.started) {
        speaker.started = true;
        speaker.opener = std::thread(OpenDevice);
    }
}

void SpeakerShutdown() {
    speaker.frequency_hz.store(0);
    std::thread opener;
    {
        std::lock_guard<std::mutex> hold(speaker.lock);
        opener = std::move(speaker.opener);
    }
    if (opener.joinable()) opener.join();
    std::lock_guard<std::mutex> hold(speaker.lock);
    if (speaker.device != 0) {
        SDL_CloseAudioDevice(speaker.device);
        speaker.device = 0;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (speaker.started) SDL_Quit();
    speaker.started = false;
}
