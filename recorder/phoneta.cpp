// phoneta: the program entry and the recorder dialog's procedure.
//
// Everything happens in DLGPROC: the eight buttons, and the notifications the wave devices post
// to the dialog (opened, buffer back, closed). Recording and playback never run together. The
// devices own the header and its buffer between handing it over and its notification; the
// program touches CaptureBuffer only after it came back and Sound only while no output is open.
#include "phoneta.h"
#include "platform/win/entry.h"

#include <cstring>

RECORDERSTATE RecorderState = {0, nullptr, 0,     nullptr, 0,     nullptr, 0,     {}, 0,
                               0, FALSE,   FALSE, FALSE,   FALSE, FALSE,   FALSE, 1};

namespace {

const char kCaption[] = "Phoneta";
const char kNoMemory[] = "Error allocating memory!";
const char kNoDevice[] = "Error opening waveform audio!";

// The warning beep, then the text in a message box owned by the dialog.
void Warn(HWND dialog, LPCSTR text) {
    MessageBeep(MB_ICONEXCLAMATION);
    MessageBox(dialog, text, kCaption, MB_ICONEXCLAMATION | MB_OK);
}

void FillFormat(DWORD rate) {
    PCMWAVEFORMAT& f = RecorderState.Format;
    f.wf.wFormatTag = WAVE_FORMAT_PCM;
    f.wf.nChannels = 1;
    f.wf.nSamplesPerSec = rate;
    f.wf.nAvgBytesPerSec = rate;
    f.wf.nBlockAlign = 1;
    f.wBitsPerSample = 8;
}

const WAVEFORMAT* FormatPointer() {
    return reinterpret_cast<const WAVEFORMAT*>(&RecorderState.Format);
}

void FillHeader(LPSTR data, DWORD length, DWORD flags, DWORD loops) {
    WAVEHDR* h = RecorderState.Header;
    h->lpData = data;
    h->dwBufferLength = length;
    h->dwBytesRecorded = 0;
    h->dwUser = 0;
    h->dwFlags = flags;
    h->dwLoops = loops;
    h->lpNext = nullptr;
    h->reserved = 0;
}

// The buttons enabled in a state, one bit each, and the set of the idle state with a sound.
constexpr unsigned Button(int id) {
    return 1u << (id - IDC_RECORD);
}
constexpr unsigned IDLE_BUTTONS = Button(IDC_RECORD) | Button(IDC_PLAY) | Button(IDC_REVERSE) |
                                  Button(IDC_REPEAT) | Button(IDC_SPEEDUP);

// Enables the buttons of `enabled`, gives `focus` the focus, then disables the others, so that
// the focus never rests on a button that is being disabled.
void ShowButtons(HWND dialog, unsigned enabled, int focus) {
    for (int id = IDC_RECORD; id <= IDC_SPEEDUP; ++id) {
        if (enabled & Button(id)) EnableWindow(GetDlgItem(dialog, id), TRUE);
    }
    SetFocus(GetDlgItem(dialog, focus));
    for (int id = IDC_RECORD; id <= IDC_SPEEDUP; ++id) {
        if (!(enabled & Button(id))) EnableWindow(GetDlgItem(dialog, id), FALSE);
    }
}

// The idle state: Record, and with a sound Play, Reverse, Repeat and Speedup; the End buttons
// and Pause are off. The focus goes to Play when there is a sound, else Record.
void ShowIdle(HWND dialog) {
    if (RecorderState.SoundLength != 0) {
        ShowButtons(dialog, IDLE_BUTTONS, IDC_PLAY);
    } else {
        ShowButtons(dialog, Button(IDC_RECORD), IDC_RECORD);
    }
}

// Undoes what Reverse did to the sound, for the playback that has ended or never started.
void RestoreOrder() {
    if (RecorderState.Reversed) {
        ReverseSound(RecorderState.Sound, RecorderState.SoundLength);
        RecorderState.Reversed = FALSE;
    }
}

void FreeBlock(HGLOBAL& block) {
    if (block != 0) {
        GlobalUnlock(block);
        GlobalFree(block);
        block = 0;
    }
}

// ---------------------------------------------------------------------------------------------
// Start and close
// ---------------------------------------------------------------------------------------------

BOOL OnInitDialog(HWND dialog) {
    RECORDERSTATE& s = RecorderState;
    s.HeaderBlock = GlobalAlloc(SOUND_MEMORY, sizeof(WAVEHDR));
    s.Header = s.HeaderBlock ? static_cast<WAVEHDR*>(GlobalLock(s.HeaderBlock)) : nullptr;
    s.SoundBlock = GlobalAlloc(SOUND_MEMORY, 1);
    s.Sound = s.SoundBlock ? static_cast<BYTE*>(GlobalLock(s.SoundBlock)) : nullptr;
    if (s.Header == nullptr || s.Sound == nullptr) {
        // Without its two blocks the recorder cannot work at all: say so and end.
        FreeBlock(s.HeaderBlock);
        FreeBlock(s.SoundBlock);
        s.Header = nullptr;
        s.Sound = nullptr;
        Warn(dialog, kNoMemory);
        EndDialog(dialog, 0);
    }
    return TRUE;
}

void OnClose(HWND dialog) {
    RECORDERSTATE& s = RecorderState;
    if (s.Recording) {
        s.ClosePending = TRUE;
        s.Ending = TRUE;
        waveInReset(s.InputDevice);
    } else if (s.Playing) {
        s.ClosePending = TRUE;
        s.Ending = TRUE;
        waveOutReset(s.OutputDevice);
    } else {
        FreeBlock(s.HeaderBlock);
        s.Header = nullptr;
        FreeBlock(s.SoundBlock);
        s.Sound = nullptr;
        EndDialog(dialog, 0);
    }
}

// ---------------------------------------------------------------------------------------------
// Recording
// ---------------------------------------------------------------------------------------------

void OnRecord(HWND dialog) {
    RECORDERSTATE& s = RecorderState;
    s.CaptureBlock = GlobalAlloc(SOUND_MEMORY, CAPTURE_BYTES);
    s.CaptureBuffer = s.CaptureBlock ? static_cast<LPSTR>(GlobalLock(s.CaptureBlock)) : nullptr;
    if (s.CaptureBuffer == nullptr) {
        FreeBlock(s.CaptureBlock);
        Warn(dialog, kNoMemory);
        return;
    }
    FillFormat(NORMAL_RATE);
    if (waveInOpen(&s.InputDevice, 0, FormatPointer(), dialog, 0, CALLBACK_WINDOW) != 0) {
        FreeBlock(s.CaptureBlock);
        s.CaptureBuffer = nullptr;
        Warn(dialog, kNoDevice);
    }
}

// Queues the capture buffer (again). Capture goes on into the same buffer.
void QueueCapture() {
    RECORDERSTATE& s = RecorderState;
    FillHeader(s.CaptureBuffer, CAPTURE_BYTES, 0, 1);
    waveInPrepareHeader(s.InputDevice, s.Header, sizeof(WAVEHDR));
    waveInAddBuffer(s.InputDevice, s.Header, sizeof(WAVEHDR));
}

void OnInputOpened(HWND dialog) {
    RECORDERSTATE& s = RecorderState;
    // The previous recording is gone from here on.
    GlobalUnlock(s.SoundBlock);
    if (HGLOBAL smaller = GlobalReAlloc(s.SoundBlock, 1, GMEM_MOVEABLE | GMEM_ZEROINIT)) {
        s.SoundBlock = smaller;
    }
    s.Sound = static_cast<BYTE*>(GlobalLock(s.SoundBlock));
    s.SoundLength = 0;

    ShowButtons(dialog, Button(IDC_RECORDEND), IDC_RECORDEND);

    QueueCapture();
    s.Recording = TRUE;
    s.Ending = FALSE;
    waveInStart(s.InputDevice);
}

void OnInputData(HWND dialog) {
    RECORDERSTATE& s = RecorderState;
    waveInUnprepareHeader(s.InputDevice, s.Header, sizeof(WAVEHDR));
    const DWORD got = s.Header->dwBytesRecorded;
    // An empty buffer needs no memory; a length past 32 bits cannot be held.
    if (got > 0) {
        HGLOBAL grown = 0;
        GlobalUnlock(s.SoundBlock);
        if (s.SoundLength <= 0xFFFFFFFFu - got) {
            grown = GlobalReAlloc(s.SoundBlock, s.SoundLength + got, GMEM_MOVEABLE);
        }
        if (grown == 0) {
            // The sound keeps what it had; this buffer's bytes are dropped.
            s.Sound = static_cast<BYTE*>(GlobalLock(s.SoundBlock));
            waveInClose(s.InputDevice);
            Warn(dialog, kNoMemory);
            // The input has closed while the box was up and the buttons are those of the idle
            // state; the box's end gave the focus back to End, now disabled: focus as idle.
            if (!s.Recording && !s.ClosePending) {
                ShowIdle(dialog);
            }
            return;
        }
        s.SoundBlock = grown;
        s.Sound = static_cast<BYTE*>(GlobalLock(s.SoundBlock));
        std::memcpy(s.Sound + s.SoundLength, s.CaptureBuffer, got);
        s.SoundLength += got;
    }
    if (s.Ending) {
        waveInClose(s.InputDevice);
    } else {
        QueueCapture();
    }
}

void OnEndRecording() {
    RecorderState.Ending = TRUE;
    waveInReset(RecorderState.InputDevice);
}

void OnInputClosed(HWND dialog) {
    RECORDERSTATE& s = RecorderState;
    FreeBlock(s.CaptureBlock);
    s.CaptureBuffer = nullptr;
    ShowIdle(dialog);
    s.Recording = FALSE;
    if (s.ClosePending) {
        SendMessage(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    }
}

// ---------------------------------------------------------------------------------------------
// Playback
// ---------------------------------------------------------------------------------------------

void OpenOutput(HWND dialog, DWORD rate) {
    RECORDERSTATE& s = RecorderState;
    FillFormat(rate);
    if (waveOutOpen(&s.OutputDevice, 0, FormatPointer(), dialog, 0, CALLBACK_WINDOW) != 0) {
        // No close notification will undo what Reverse or Repeat changed: undo it now, so
        // that the next Play plays the sound once, forwards.
        RestoreOrder();
        s.Repetitions = 1;
        Warn(dialog, kNoDevice);
    }
}

void OnReverse(HWND dialog) {
    RecorderState.Reversed = TRUE;
    ReverseSound(RecorderState.Sound, RecorderState.SoundLength);
    SendMessage(dialog, WM_COMMAND, IDC_PLAY, 0);
}

void OnRepeat(HWND dialog) {
    RecorderState.Repetitions = ENDLESS;
    SendMessage(dialog, WM_COMMAND, IDC_PLAY, 0);
}

void OnOutputOpened(HWND dialog) {
    RECORDERSTATE& s = RecorderState;
    ShowButtons(dialog, Button(IDC_PAUSE) | Button(IDC_PLAYEND), IDC_PLAYEND);

    // The whole sound is one buffer that is its own loop.
    FillHeader(reinterpret_cast<LPSTR>(s.Sound), s.SoundLength, WHDR_BEGINLOOP | WHDR_ENDLOOP,
               s.Repetitions);
    waveOutPrepareHeader(s.OutputDevice, s.Header, sizeof(WAVEHDR));
    waveOutWrite(s.OutputDevice, s.Header, sizeof(WAVEHDR));
    s.Ending = FALSE;
    s.Playing = TRUE;
}

void OnPause(HWND dialog) {
    RECORDERSTATE& s = RecorderState;
    if (!s.Paused) {
        waveOutPause(s.OutputDevice);
        SetDlgItemText(dialog, IDC_PAUSE, "Resume");
        s.Paused = TRUE;
    } else {
        waveOutRestart(s.OutputDevice);
        SetDlgItemText(dialog, IDC_PAUSE, "Pause");
        s.Paused = FALSE;
    }
}

void OnEndPlayback() {
    RecorderState.Ending = TRUE;
    waveOutReset(RecorderState.OutputDevice);
}

void OnOutputDone() {
    waveOutUnprepareHeader(RecorderState.OutputDevice, RecorderState.Header, sizeof(WAVEHDR));
    waveOutClose(RecorderState.OutputDevice);
}

void OnOutputClosed(HWND dialog) {
    RECORDERSTATE& s = RecorderState;
    ShowButtons(dialog, IDLE_BUTTONS, IDC_PLAY);

    SetDlgItemText(dialog, IDC_PAUSE, "Pause");
    s.Repetitions = 1;
    s.Paused = FALSE;
    s.Playing = FALSE;
    RestoreOrder();
    if (s.ClosePending) {
        SendMessage(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    }
}

BOOL OnCommand(HWND dialog, WPARAM id) {
    switch (id) {
    case IDC_RECORD: OnRecord(dialog); break;
    case IDC_RECORDEND: OnEndRecording(); break;
    case IDC_PLAY: OpenOutput(dialog, NORMAL_RATE); break;
    case IDC_PAUSE: OnPause(dialog); break;
    case IDC_PLAYEND: OnEndPlayback(); break;
    case IDC_REVERSE: OnReverse(dialog); break;
    case IDC_REPEAT: OnRepeat(dialog); break;
    case IDC_SPEEDUP: OpenOutput(dialog, DOUBLE_RATE); break;
    default: return FALSE;
    }
    return TRUE;
}

} // namespace

void ReverseSound(BYTE* block, DWORD length) {
    for (DWORD i = 0; i < length / 2; ++i) {
        const BYTE b = block[i];
        block[i] = block[length - 1 - i];
        block[length - 1 - i] = b;
    }
}

BOOL DLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM /*lParam*/) {
    switch (message) {
    case WM_INITDIALOG: return OnInitDialog(dialog);
    case WM_COMMAND: return OnCommand(dialog, wParam);
    case WM_SYSCOMMAND:
        if (wParam != SC_CLOSE) {
            return FALSE;
        }
        OnClose(dialog);
        return TRUE;
    case MM_WIM_OPEN: OnInputOpened(dialog); return TRUE;
    case MM_WIM_DATA: OnInputData(dialog); return TRUE;
    case MM_WIM_CLOSE: OnInputClosed(dialog); return TRUE;
    case MM_WOM_OPEN: OnOutputOpened(dialog); return TRUE;
    case MM_WOM_DONE: OnOutputDone(); return TRUE;
    case MM_WOM_CLOSE: OnOutputClosed(dialog); return TRUE;
    }
    return FALSE;
}

const WindowsProgram& DescribeWindowsProgram() {
    static const WindowsProgram phoneta = {
        {"phoneta",
         "Usage: phoneta [--help] [--version]\n"
         "A sound recorder: records 8-bit mono sound into memory from the default input and\n"
         "plays it through the default output, once, reversed, over and over or at double "
         "speed.\n"},
        "Phoneta",
        RegisterRecorderResources};
    return phoneta;
}

int WinMain(HINSTANCE instance, HINSTANCE /*previous*/, LPSTR /*commandLine*/,
            int /*showCommand*/) {
    RegisterRecorderResources(instance);
    FARPROC proc = MakeProcInstance(reinterpret_cast<FARPROC>(DLGPROC), instance);
    DialogBox(instance, "Phoneta", 0, proc);
    FreeProcInstance(proc);
    return 0;
}
