// phoneta: a sound recorder in one dialog. Records 8-bit mono sound at 11025 samples per second
// into memory and plays it back: once, reversed, over and over, or at double speed, with pause.
// The dialog procedure is a state machine over the wave devices; the state lives in
// RecorderState and shows in which buttons are enabled.
#pragma once

#include "mmsystem.h"
#include "windows.h"

// Controls of the dialog template PHONETA.
#define IDC_RECORD 10
#define IDC_RECORDEND 11
#define IDC_PLAY 12
#define IDC_PAUSE 13
#define IDC_PLAYEND 14
#define IDC_REVERSE 15
#define IDC_REPEAT 16
#define IDC_SPEEDUP 17

#define SOUND_MEMORY (GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE)
#define CAPTURE_BYTES 0x4000
#define NORMAL_RATE 11025
#define DOUBLE_RATE 22050
#define ENDLESS 0xFFFFFFFF

struct RECORDERSTATE {
    HGLOBAL HeaderBlock;   // the block of Header, from the dialog's start to its end
    WAVEHDR* Header;       // the only wave header: the capture buffer, or the whole sound
    HGLOBAL CaptureBlock;  // the block of CaptureBuffer, from Record until the input closes
    LPSTR CaptureBuffer;   // what the input device records into
    HGLOBAL SoundBlock;    // the block of Sound; unlocked only around a resize
    BYTE* Sound;           // the recording, in time order unless Reversed
    DWORD SoundLength;     // recorded bytes in Sound; 0: no sound (the block is then 1 byte)
    PCMWAVEFORMAT Format;  // filled anew before each open
    HWAVEIN InputDevice;   // valid from a successful waveInOpen until the input closes
    HWAVEOUT OutputDevice; // valid from a successful waveOutOpen until the output closes
    BOOL Recording;        // from the input's open notification to its close notification
    BOOL Playing;          // from the output's open notification to its close notification
    BOOL Paused;           // playback is paused
    BOOL Ending;           // an End button or a close asked the running device to stop
    BOOL Reversed;         // Sound is held reversed for one Reverse playback
    BOOL ClosePending;     // a close was asked while a device was busy; stays set
    DWORD Repetitions;     // loop count of the next playback: 1, or ENDLESS after Repeat
};

extern RECORDERSTATE RecorderState;

BOOL DLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
void ReverseSound(BYTE* block, DWORD length);

// The dialog template PHONETA and the icon (resource.cpp), registered under the name "Phoneta".
void RegisterRecorderResources(HINSTANCE instance);
