// SDL audio devices for every layer's sound (see audio.h). Each open initialises SDL's audio
// subsystem once more and each close releases it, so the subsystem lives exactly as long as some
// device is open. The sound libraries' own chatter is silenced (alsa_quiet.h). The only SDL
// audio code of the repository.
#include "audio.h"
#include "platform/alsa_quiet.h"

#include <SDL.h>
#include <cstdio>

namespace audio {

namespace {

// About 46 ms a feed, a power of two frames, as SDL picks by default.
Uint16 FramesFor(int rate_hz) {
    int frames = 64;
    while (frames * 1000 / rate_hz < 40 && frames < 8192) {
        frames *= 2;
    }
    return static_cast<Uint16>(frames);
}

void SDLCALL DropLog(void*, int, SDL_LogPriority, const char*) {}

} // namespace

bool Available() {
    QuietAlsaDiagnostics();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return false;
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return true;
}

Opened Open(Direction direction, const Format& format, Feed feed, void* context, int buffer_frames,
            OnFailure failure) {
    Opened result{};
    QuietAlsaDiagnostics();
    const bool capture = direction == Direction::Capture;
    const bool say = failure == OnFailure::Say;
    const char* what = capture ? "input" : "output";
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (say)
            std::fprintf(stderr, "sound: no sound system for the %s: %s\n", what, SDL_GetError());
        return result;
    }
    SDL_AudioSpec want{};
    want.freq = format.rate_hz;
    want.format = format.bits == 8 ? AUDIO_U8 : AUDIO_S16LSB;
    want.channels = static_cast<Uint8>(format.channels);
    want.samples =
        buffer_frames > 0 ? static_cast<Uint16>(buffer_frames) : FramesFor(format.rate_hz);
    want.callback = feed;
    want.userdata = context;
    SDL_AudioSpec have{};
    // No changes allowed: the feed always sees the asked format, SDL converts for the hardware.
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, capture ? 1 : 0, &want, &have, 0);
    if (id == 0) {
        if (say) std::fprintf(stderr, "sound: cannot open the %s: %s\n", what, SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return result;
    }
    result.id = id;
    result.silence = have.silence;
    result.rate_hz = have.freq;
    result.buffer_frames = have.samples;
    return result;
}

void Pause(uint32_t id, bool paused) {
    SDL_PauseAudioDevice(id, paused ? 1 : 0);
}

void Close(uint32_t id) {
    SDL_CloseAudioDevice(id);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void QuietLibraryLog() {
    SDL_LogSetOutputFunction(DropLog, nullptr);
}

void EndThread() {
    SDL_TLSCleanup();
}

} // namespace audio
