// The speaker behind ToneStart and ToneStop: a tone of platform/audio, opened on the first tone
// from a thread of its own so that the program's loop never waits for the sound system. Where no
// sound device opens, the speaker stays silent and says nothing.
#pragma once

// 0 is silence.
void SpeakerSet(unsigned frequency_hz);
// Closes the device (waiting for a start that is still under way). Safe to call more than once.
void SpeakerShutdown();
