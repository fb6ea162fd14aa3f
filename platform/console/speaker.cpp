// The speaker: a square wave at the frequency last set, or silence, through the shared tone of
// platform/audio. The device opens on the first tone, from a thread of its own (a sound server
// can take a while to answer), and the tone in the meantime is simply not heard. No device, no
// sound and no message.
#include "speaker.h"

#include "platform/audio/audio.h"
#include "platform/audio/tone.h"

#include <mutex>
#include <thread>

namespace {

struct Speaker {
    std::mutex lock; // guards the fields below against the opening thread
    std::thread opener;
    bool started = false;
    // 512 frames, about 12 ms: a beat starts and stops when the tick count says.
    audio::Tone tone{44100, 512};
} speaker;

// The tone's device is touched by this thread alone until SpeakerShutdown has joined it.
void OpenDevice() {
    audio::QuietLibraryLog();
    speaker.tone.Open();
    audio::EndThread();
}

} // namespace

void SpeakerSet(unsigned frequency_hz) {
    speaker.tone.Play(frequency_hz);
    if (frequency_hz == 0) return;
    std::lock_guard<std::mutex> hold(speaker.lock);
    if (!speaker.started) {
        speaker.started = true;
        speaker.opener = std::thread(OpenDevice);
    }
}

void SpeakerShutdown() {
    speaker.tone.Play(0);
    std::thread opener;
    {
        std::lock_guard<std::mutex> hold(speaker.lock);
        opener = std::move(speaker.opener);
    }
    if (opener.joinable()) opener.join();
    std::lock_guard<std::mutex> hold(speaker.lock);
    speaker.tone.Close();
    speaker.started = false;
}
