// Wave audio: the multimedia waveIn/waveOut calls, over SDL audio (wave.cpp, platform/audio).
//
// Device 0 and WAVE_MAPPER are SDL's default device of each kind. The program sees the format it
// asked for (PCM, 8 or 16 bits, one or two channels); SDL converts where the hardware differs.
// Notifications go to the callback window as posted messages, wParam the device handle and lParam
// the header (MM_WIM_DATA, MM_WOM_DONE) or 0:
//   input:  MM_WIM_OPEN from waveInOpen; MM_WIM_DATA for each buffer, when it is full, or from
//           waveInStop / waveInReset with what was captured so far; MM_WIM_CLOSE from waveInClose.
//   output: MM_WOM_OPEN from waveOutOpen; MM_WOM_DONE for each header once it has been played
//           (its loop count times) or from waveOutReset; MM_WOM_CLOSE from waveOutClose.
// A header belongs to the device from waveInAddBuffer / waveOutWrite until its notification.
// Capture goes on between a buffer's return and the next waveInAddBuffer: the device keeps what
// arrives meanwhile (several seconds of it) and hands it to the next buffer first.
// Handles are 16-bit numbers of this layer; a stale or foreign one answers MMSYSERR_INVALHANDLE.
// The calls are made from the program's thread; SDL's audio thread only posts messages.
#pragma once

#include "windows.h"

typedef UINT MMRESULT;
typedef HANDLE HWAVEIN;
typedef HANDLE HWAVEOUT;
typedef uintptr_t DWORD_PTR;

// Results
#define MMSYSERR_NOERROR 0
#define MMSYSERR_ERROR 1
#define MMSYSERR_BADDEVICEID 2
#define MMSYSERR_NOTENABLED 3
#define MMSYSERR_ALLOCATED 4
#define MMSYSERR_INVALHANDLE 5
#define MMSYSERR_NODRIVER 6
#define MMSYSERR_NOMEM 7
#define MMSYSERR_NOTSUPPORTED 8
#define MMSYSERR_INVALFLAG 10
#define MMSYSERR_INVALPARAM 11
#define WAVERR_BADFORMAT 32
#define WAVERR_STILLPLAYING 33
#define WAVERR_UNPREPARED 34
#define WAVERR_SYNC 35

// Devices and open flags
#define WAVE_MAPPER ((UINT)-1)
#define WAVE_FORMAT_QUERY 0x0001
#define WAVE_ALLOWSYNC 0x0002
#define CALLBACK_TYPEMASK 0x00070000L
#define CALLBACK_NULL 0x00000000L
#define CALLBACK_WINDOW 0x00010000L

// Notifications
#define MM_WOM_OPEN 0x3BB
#define MM_WOM_CLOSE 0x3BC
#define MM_WOM_DONE 0x3BD
#define MM_WIM_OPEN 0x3BE
#define MM_WIM_CLOSE 0x3BF
#define MM_WIM_DATA 0x3C0

// Formats
#define WAVE_FORMAT_PCM 1

struct WAVEFORMAT {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
};

struct PCMWAVEFORMAT {
    WAVEFORMAT wf;
    WORD wBitsPerSample;
};

// Headers
#define WHDR_DONE 0x00000001
#define WHDR_PREPARED 0x00000002
#define WHDR_BEGINLOOP 0x00000004
#define WHDR_ENDLOOP 0x00000008
#define WHDR_INQUEUE 0x00000010

// One buffer. For output, WHDR_BEGINLOOP on the first and WHDR_ENDLOOP on the last header of a
// loop (the same header for a one-buffer loop) play that stretch dwLoops times (0 counts as 1);
// 0xFFFFFFFF is for all practical purposes until waveOutReset.
struct WAVEHDR {
    LPSTR lpData;
    DWORD dwBufferLength;
    DWORD dwBytesRecorded;
    DWORD_PTR dwUser;
    DWORD dwFlags;
    DWORD dwLoops;
    WAVEHDR* lpNext;
    DWORD_PTR reserved;
};

UINT waveInGetNumDevs(void);
MMRESULT waveInOpen(HWAVEIN* handle, UINT deviceId, const WAVEFORMAT* format, DWORD_PTR callback,
                    DWORD_PTR callbackInstance, DWORD flags);
MMRESULT waveInClose(HWAVEIN handle); // WAVERR_STILLPLAYING while buffers are queued
MMRESULT waveInPrepareHeader(HWAVEIN handle, WAVEHDR* header, UINT headerSize);
MMRESULT waveInUnprepareHeader(HWAVEIN handle, WAVEHDR* header, UINT headerSize);
MMRESULT waveInAddBuffer(HWAVEIN handle, WAVEHDR* header, UINT headerSize);
MMRESULT waveInStart(HWAVEIN handle);
MMRESULT waveInStop(HWAVEIN handle);  // returns the current buffer if it holds anything
MMRESULT waveInReset(HWAVEIN handle); // returns every queued buffer

UINT waveOutGetNumDevs(void);
MMRESULT waveOutOpen(HWAVEOUT* handle, UINT deviceId, const WAVEFORMAT* format, DWORD_PTR callback,
                     DWORD_PTR callbackInstance, DWORD flags);
MMRESULT waveOutClose(HWAVEOUT handle); // WAVERR_STILLPLAYING while headers are queued
MMRESULT waveOutPrepareHeader(HWAVEOUT handle, WAVEHDR* header, UINT headerSize);
MMRESULT waveOutUnprepareHeader(HWAVEOUT handle, WAVEHDR* header, UINT headerSize);
MMRESULT waveOutWrite(HWAVEOUT handle, WAVEHDR* header, UINT headerSize);
MMRESULT waveOutPause(HWAVEOUT handle);
MMRESULT waveOutRestart(HWAVEOUT handle);
MMRESULT waveOutReset(HWAVEOUT handle); // stops (also when paused) and returns every header
