// Wave input and output devices: the handle table, the header queues, output loops, the input
// side's own store for sound that arrives while no buffer is queued, and the notifications.
//
// Each device's state is guarded by its own lock. The feed (SDL's audio thread) holds it while it
// copies, so a call that returns headers (reset) never races a copy; SDL itself is only paused,
// run or closed with that lock released, since SDL holds its own lock around the feed.
#include "mmsystem.h"

#include "platform/audio/audio.h"
#include "wave_internal.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace {

enum class Kind { Input, Output };

struct Device {
    Kind kind = Kind::Output;
    HANDLE handle = 0;
    HWND window = 0; // 0: no notifications
    uint32_t backend = 0;
    uint8_t silence = 0x80;

    std::mutex lock;            // guards everything below
    std::deque<WAVEHDR*> queue; // headers the device owns, in order

    // Output: the header being played is queue[playing] at byte `position`; the headers before it
    // belong to the running loop and go back when it has been played for the last time.
    size_t playing = 0;
    size_t position = 0;
    bool looping = false;
    DWORD loopsLeft = 0;
    uint64_t loopBytes = 0; // bytes played in this pass of the loop
    bool paused = false;

    // Input: capture runs between start and stop or reset; sound that arrives while no buffer is
    // queued waits in the ring for the next one.
    bool started = false;
    std::vector<uint8_t> ring;
    size_t ringHead = 0;
    size_t ringCount = 0;
};

std::mutex tableLock;
std::map<HANDLE, std::shared_ptr<Device>> table;
HANDLE lastHandle = 0;
wave_internal::OpenRecord lastOpen[2];
std::atomic<uint64_t> droppedBytes{0};

std::shared_ptr<Device> Find(HANDLE handle, Kind kind) {
    std::lock_guard<std::mutex> guard(tableLock);
    auto it = table.find(handle);
    if (it == table.end() || !it->second || it->second->kind != kind) {
        return nullptr;
    }
    return it->second;
}

// A fresh handle, or 0 when all are in use. Called with tableLock held.
HANDLE NewHandle() {
    for (int tries = 0; tries < 0xFFFF; ++tries) {
        lastHandle = static_cast<HANDLE>(lastHandle == 0xFFFF ? 1 : lastHandle + 1);
        if (table.find(lastHandle) == table.end()) {
            return lastHandle;
        }
    }
    return 0;
}

void Notify(const Device& device, UINT message, const WAVEHDR* header) {
    if (device.window != 0) {
        PostMessage(device.window, message, device.handle,
                    reinterpret_cast<LPARAM>(const_cast<WAVEHDR*>(header)));
    }
}

// Hands the first `count` queued headers back, in order. Lock held.
void ReturnHeaders(Device& device, size_t count) {
    const UINT message = device.kind == Kind::Input ? MM_WIM_DATA : MM_WOM_DONE;
    for (size_t i = 0; i < count && !device.queue.empty(); ++i) {
        WAVEHDR* header = device.queue.front();
        device.queue.pop_front();
        header->dwFlags = (header->dwFlags & ~static_cast<DWORD>(WHDR_INQUEUE)) | WHDR_DONE;
        Notify(device, message, header);
    }
}

// ---------------------------------------------------------------------------------------------
// Output
// ---------------------------------------------------------------------------------------------

// The header at `playing` has been played through. Lock held.
void EndOfHeader(Device& device) {
    WAVEHDR* header = device.queue[device.playing];
    device.position = 0;
    if (!device.looping) {
        ReturnHeaders(device, 1);
        return;
    }
    if ((header->dwFlags & WHDR_ENDLOOP) == 0) {
        ++device.playing;
        return;
    }
    // An empty loop is played once, so that it cannot hold the feed.
    if (device.loopsLeft > 1 && device.loopBytes > 0) {
        --device.loopsLeft;
        device.loopBytes = 0;
        device.playing = 0;
        return;
    }
    device.looping = false;
    const size_t count = device.playing + 1;
    device.playing = 0;
    ReturnHeaders(device, count);
}

void OutputFeed(void* context, uint8_t* data, int bytes) {
    Device& device = *static_cast<Device*>(context);
    std::lock_guard<std::mutex> guard(device.lock);
    size_t done = 0;
    const size_t wanted = static_cast<size_t>(bytes);
    while (done < wanted && !device.paused && device.playing < device.queue.size()) {
        WAVEHDR* header = device.queue[device.playing];
        if (device.position == 0 && !device.looping && (header->dwFlags & WHDR_BEGINLOOP)) {
            // Loops start from the front: every header before this one has gone back.
            device.looping = true;
            device.loopsLeft = header->dwLoops == 0 ? 1 : header->dwLoops;
            device.loopBytes = 0;
        }
        const size_t n = std::min(wanted - done, header->dwBufferLength - device.position);
        if (n > 0) {
            std::memcpy(data + done, header->lpData + device.position, n);
            done += n;
            device.position += n;
            device.loopBytes += n;
        }
        if (device.position >= header->dwBufferLength) {
            EndOfHeader(device);
        }
    }
    std::memset(data + done, device.silence, wanted - done);
}

// ---------------------------------------------------------------------------------------------
// Input
// ---------------------------------------------------------------------------------------------

// Copies captured bytes into the queued buffers, returning each one that fills. Answers how many
// bytes were taken. Lock held.
size_t FillQueued(Device& device, const uint8_t* data, size_t bytes) {
    size_t taken = 0;
    while (!device.queue.empty()) {
        WAVEHDR* header = device.queue.front();
        const size_t n =
            std::min<size_t>(header->dwBufferLength - header->dwBytesRecorded, bytes - taken);
        if (n > 0) {
            std::memcpy(header->lpData + header->dwBytesRecorded, data + taken, n);
            header->dwBytesRecorded += static_cast<DWORD>(n);
            taken += n;
        }
        if (header->dwBytesRecorded < header->dwBufferLength) {
            break;
        }
        ReturnHeaders(device, 1);
        if (taken == bytes) {
            break;
        }
    }
    return taken;
}

// Moves what waits in the ring into the queued buffers. Lock held.
void DrainRing(Device& device) {
    while (device.ringCount > 0 && !device.queue.empty()) {
        const size_t chunk = std::min(device.ringCount, device.ring.size() - device.ringHead);
        const size_t taken = FillQueued(device, device.ring.data() + device.ringHead, chunk);
        device.ringHead = (device.ringHead + taken) % device.ring.size();
        device.ringCount -= taken;
        if (taken < chunk) {
            break;
        }
    }
}

// Keeps bytes that found no buffer. Lock held.
void RingPut(Device& device, const uint8_t* data, size_t bytes) {
    const size_t size = device.ring.size();
    const size_t keep = std::min(bytes, size - device.ringCount);
    for (size_t i = 0; i < keep; ++i) {
        device.ring[(device.ringHead + device.ringCount + i) % size] = data[i];
    }
    device.ringCount += keep;
    droppedBytes += bytes - keep;
}

void InputFeed(void* context, uint8_t* data, int bytes) {
    Device& device = *static_cast<Device*>(context);
    std::lock_guard<std::mutex> guard(device.lock);
    if (!device.started) {
        return;
    }
    DrainRing(device);
    const size_t wanted = static_cast<size_t>(bytes);
    const size_t taken = device.ringCount == 0 ? FillQueued(device, data, wanted) : 0;
    RingPut(device, data + taken, wanted - taken);
}

// ---------------------------------------------------------------------------------------------
// Shared calls
// ---------------------------------------------------------------------------------------------

bool ValidFormat(const WAVEFORMAT* format) {
    if (format->wFormatTag != WAVE_FORMAT_PCM) {
        return false;
    }
    const WORD bits = reinterpret_cast<const PCMWAVEFORMAT*>(format)->wBitsPerSample;
    const WORD channels = format->nChannels;
    const DWORD rate = format->nSamplesPerSec;
    return (bits == 8 || bits == 16) && (channels == 1 || channels == 2) && rate >= 1000 &&
           rate <= 192000 && format->nBlockAlign == channels * bits / 8 &&
           format->nAvgBytesPerSec == rate * format->nBlockAlign;
}

MMRESULT Open(Kind kind, HANDLE* handle, UINT deviceId, const WAVEFORMAT* format,
              DWORD_PTR callback, DWORD flags) {
    if (format == nullptr) {
        return MMSYSERR_INVALPARAM;
    }
    if (deviceId != 0 && deviceId != WAVE_MAPPER) {
        return MMSYSERR_BADDEVICEID;
    }
    const DWORD callbackType = flags & CALLBACK_TYPEMASK;
    if (callbackType != CALLBACK_NULL && callbackType != CALLBACK_WINDOW) {
        return MMSYSERR_INVALFLAG;
    }
    if (!ValidFormat(format)) {
        return WAVERR_BADFORMAT;
    }
    if (flags & WAVE_FORMAT_QUERY) {
        return MMSYSERR_NOERROR;
    }
    if (handle == nullptr) {
        return MMSYSERR_INVALPARAM;
    }
    HWND window = 0;
    if (callbackType == CALLBACK_WINDOW) {
        window = static_cast<HWND>(callback);
        if (callback > 0xFFFF || !IsWindow(window)) {
            return MMSYSERR_INVALPARAM;
        }
    }

    auto device = std::make_shared<Device>();
    device->kind = kind;
    device->window = window;
    const bool capture = kind == Kind::Input;
    const audio::Format asked{static_cast<int>(format->nSamplesPerSec),
                              reinterpret_cast<const PCMWAVEFORMAT*>(format)->wBitsPerSample,
                              format->nChannels};
    if (capture) {
        // Eight seconds of sound, so that a slow moment of the program loses nothing.
        device->ring.resize(std::max<size_t>(65536, 8 * size_t{format->nAvgBytesPerSec}));
    }
    {
        std::lock_guard<std::mutex> guard(tableLock);
        device->handle = NewHandle();
        if (device->handle == 0) {
            return MMSYSERR_NOMEM;
        }
        // Reserve the handle; the entry is complete once the device runs.
        table[device->handle] = nullptr;
    }
    const audio::Opened opened =
        audio::Open(capture ? audio::Direction::Capture : audio::Direction::Output, asked,
                    capture ? InputFeed : OutputFeed, device.get());
    std::lock_guard<std::mutex> guard(tableLock);
    if (opened.id == 0) {
        table.erase(device->handle);
        return MMSYSERR_ALLOCATED;
    }
    device->backend = opened.id;
    device->silence = opened.silence;
    table[device->handle] = device;
    lastOpen[capture ? 1 : 0] = {opened.rate_hz, asked.bits, asked.channels};
    *handle = device->handle;
    Notify(*device, capture ? MM_WIM_OPEN : MM_WOM_OPEN, nullptr);
    if (!capture) {
        audio::Pause(device->backend, false);
    }
    return MMSYSERR_NOERROR;
}

MMRESULT Close(Kind kind, HANDLE handle) {
    std::shared_ptr<Device> device = Find(handle, kind);
    if (!device) {
        return MMSYSERR_INVALHANDLE;
    }
    {
        std::lock_guard<std::mutex> guard(device->lock);
        if (!device->queue.empty()) {
            return WAVERR_STILLPLAYING;
        }
    }
    {
        std::lock_guard<std::mutex> guard(tableLock);
        table.erase(handle);
    }
    audio::Close(device->backend);
    Notify(*device, kind == Kind::Input ? MM_WIM_CLOSE : MM_WOM_CLOSE, nullptr);
    return MMSYSERR_NOERROR;
}

MMRESULT CheckHeader(const WAVEHDR* header, UINT headerSize) {
    if (header == nullptr || headerSize != sizeof(WAVEHDR)) {
        return MMSYSERR_INVALPARAM;
    }
    return MMSYSERR_NOERROR;
}

MMRESULT Prepare(Kind kind, HANDLE handle, WAVEHDR* header, UINT headerSize) {
    std::shared_ptr<Device> device = Find(handle, kind);
    if (!device) {
        return MMSYSERR_INVALHANDLE;
    }
    if (MMRESULT bad = CheckHeader(header, headerSize)) {
        return bad;
    }
    std::lock_guard<std::mutex> guard(device->lock);
    if (header->dwFlags & WHDR_INQUEUE) {
        return WAVERR_STILLPLAYING;
    }
    if (header->lpData == nullptr && header->dwBufferLength > 0) {
        return MMSYSERR_INVALPARAM;
    }
    header->dwFlags |= WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT Unprepare(Kind kind, HANDLE handle, WAVEHDR* header, UINT headerSize) {
    std::shared_ptr<Device> device = Find(handle, kind);
    if (!device) {
        return MMSYSERR_INVALHANDLE;
    }
    if (MMRESULT bad = CheckHeader(header, headerSize)) {
        return bad;
    }
    std::lock_guard<std::mutex> guard(device->lock);
    if (header->dwFlags & WHDR_INQUEUE) {
        return WAVERR_STILLPLAYING;
    }
    header->dwFlags &= ~static_cast<DWORD>(WHDR_PREPARED);
    return MMSYSERR_NOERROR;
}

// Hands a prepared header to the device. Answers the device, locked, or an error.
MMRESULT Queue(Kind kind, HANDLE handle, WAVEHDR* header, UINT headerSize,
               std::shared_ptr<Device>& device, std::unique_lock<std::mutex>& guard) {
    device = Find(handle, kind);
    if (!device) {
        return MMSYSERR_INVALHANDLE;
    }
    if (MMRESULT bad = CheckHeader(header, headerSize)) {
        return bad;
    }
    guard = std::unique_lock<std::mutex>(device->lock);
    if ((header->dwFlags & WHDR_PREPARED) == 0) {
        return WAVERR_UNPREPARED;
    }
    if (header->dwFlags & WHDR_INQUEUE) {
        return WAVERR_STILLPLAYING;
    }
    header->dwFlags = (header->dwFlags & ~static_cast<DWORD>(WHDR_DONE)) | WHDR_INQUEUE;
    if (kind == Kind::Input) {
        header->dwBytesRecorded = 0;
    }
    device->queue.push_back(header);
    return MMSYSERR_NOERROR;
}

// Stops the capture of an input device: the backend no longer delivers, and the device is no
// longer started. Answers the device's lock, held, for what the caller does with the queue.
std::unique_lock<std::mutex> StopCapture(Device& device) {
    audio::Pause(device.backend, true);
    std::unique_lock<std::mutex> guard(device.lock);
    device.started = false;
    return guard;
}

// Holds an output device's playing (paused) or lets it go on.
MMRESULT SetPaused(HANDLE handle, bool paused) {
    std::shared_ptr<Device> device = Find(handle, Kind::Output);
    if (!device) {
        return MMSYSERR_INVALHANDLE;
    }
    std::lock_guard<std::mutex> guard(device->lock);
    device->paused = paused;
    return MMSYSERR_NOERROR;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Wave input
// ---------------------------------------------------------------------------------------------

UINT waveInGetNumDevs(void) {
    return audio::Available() ? 1 : 0;
}

MMRESULT waveInOpen(HWAVEIN* handle, UINT deviceId, const WAVEFORMAT* format, DWORD_PTR callback,
                    DWORD_PTR /*callbackInstance*/, DWORD flags) {
    return Open(Kind::Input, handle, deviceId, format, callback, flags);
}

MMRESULT waveInClose(HWAVEIN handle) {
    return Close(Kind::Input, handle);
}

MMRESULT waveInPrepareHeader(HWAVEIN handle, WAVEHDR* header, UINT headerSize) {
    return Prepare(Kind::Input, handle, header, headerSize);
}

MMRESULT waveInUnprepareHeader(HWAVEIN handle, WAVEHDR* header, UINT headerSize) {
    return Unprepare(Kind::Input, handle, header, headerSize);
}

MMRESULT waveInAddBuffer(HWAVEIN handle, WAVEHDR* header, UINT headerSize) {
    std::shared_ptr<Device> device;
    std::unique_lock<std::mutex> guard;
    MMRESULT result = Queue(Kind::Input, handle, header, headerSize, device, guard);
    if (result == MMSYSERR_NOERROR) {
        DrainRing(*device);
    }
    return result;
}

MMRESULT waveInStart(HWAVEIN handle) {
    std::shared_ptr<Device> device = Find(handle, Kind::Input);
    if (!device) {
        return MMSYSERR_INVALHANDLE;
    }
    {
        std::lock_guard<std::mutex> guard(device->lock);
        device->started = true;
    }
    audio::Pause(device->backend, false);
    return MMSYSERR_NOERROR;
}

MMRESULT waveInStop(HWAVEIN handle) {
    std::shared_ptr<Device> device = Find(handle, Kind::Input);
    if (!device) {
        return MMSYSERR_INVALHANDLE;
    }
    std::unique_lock<std::mutex> guard = StopCapture(*device);
    if (!device->queue.empty() && device->queue.front()->dwBytesRecorded > 0) {
        ReturnHeaders(*device, 1);
    }
    return MMSYSERR_NOERROR;
}

MMRESULT waveInReset(HWAVEIN handle) {
    std::shared_ptr<Device> device = Find(handle, Kind::Input);
    if (!device) {
        return MMSYSERR_INVALHANDLE;
    }
    std::unique_lock<std::mutex> guard = StopCapture(*device);
    ReturnHeaders(*device, device->queue.size());
    device->ringHead = 0;
    device->ringCount = 0;
    return MMSYSERR_NOERROR;
}

// ---------------------------------------------------------------------------------------------
// Wave output
// ---------------------------------------------------------------------------------------------

UINT waveOutGetNumDevs(void) {
    return audio::Available() ? 1 : 0;
}

MMRESULT waveOutOpen(HWAVEOUT* handle, UINT deviceId, const WAVEFORMAT* format, DWORD_PTR callback,
                     DWORD_PTR /*callbackInstance*/, DWORD flags) {
    return Open(Kind::Output, handle, deviceId, format, callback, flags);
}

MMRESULT waveOutClose(HWAVEOUT handle) {
    return Close(Kind::Output, handle);
}

MMRESULT waveOutPrepareHeader(HWAVEOUT handle, WAVEHDR* header, UINT headerSize) {
    return Prepare(Kind::Output, handle, header, headerSize);
}

MMRESULT waveOutUnprepareHeader(HWAVEOUT handle, WAVEHDR* header, UINT headerSize) {
    return Unprepare(Kind::Output, handle, header, headerSize);
}

MMRESULT waveOutWrite(HWAVEOUT handle, WAVEHDR* header, UINT headerSize) {
    std::shared_ptr<Device> device;
    std::unique_lock<std::mutex> guard;
    return Queue(Kind::Output, handle, header, headerSize, device, guard);
}

MMRESULT waveOutPause(HWAVEOUT handle) {
    return SetPaused(handle, true);
}

MMRESULT waveOutRestart(HWAVEOUT handle) {
    return SetPaused(handle, false);
}

MMRESULT waveOutReset(HWAVEOUT handle) {
    std::shared_ptr<Device> device = Find(handle, Kind::Output);
    if (!device) {
        return MMSYSERR_INVALHANDLE;
    }
    std::lock_guard<std::mutex> guard(device->lock);
    ReturnHeaders(*device, device->queue.size());
    device->playing = 0;
    device->position = 0;
    device->looping = false;
    device->paused = false;
    return MMSYSERR_NOERROR;
}

// ---------------------------------------------------------------------------------------------
// Read-back for tests
// ---------------------------------------------------------------------------------------------

namespace wave_internal {

Readings Read() {
    std::lock_guard<std::mutex> guard(tableLock);
    Readings r;
    r.lastOpen[0] = lastOpen[0];
    r.lastOpen[1] = lastOpen[1];
    r.openDevices = static_cast<int>(table.size());
    r.droppedBytes = droppedBytes.load();
    return r;
}

} // namespace wave_internal
