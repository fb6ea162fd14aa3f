// Global memory: moveable blocks behind 16-bit handles, locked to get their address. A block
// is one heap allocation; GlobalReAlloc may move it (the programs unlock it around a resize).
// Blocks may be far larger than 64 KB. Allocation failures can be injected for tests.
#include "kernel.h"
#include "platform/text.h"
#include "windows.h"

#include <cstdlib>
#include <cstring>
#include <unordered_map>

namespace {

struct Block {
    unsigned char* data = nullptr;
    DWORD size = 0;
    UINT flags = 0;
    int locks = 0;
    bool discarded = false; // its memory is gone; GlobalReAlloc brings it back
    bool regained = false;  // given memory again and not locked since: not discarded at once
};

struct Heap {
    std::unordered_map<HGLOBAL, Block> blocks;
    HGLOBAL next = 0x1000;
    int failCount = 0;
    DWORD failLargerThan = 0;
    int discardAfter = 0; // locks of discardable blocks that pass before the discards start
    int discardLocks = 0; // locks still to find their discardable block discarded
    int failRegains = 0;  // re-allocations of discarded blocks still to fail
};

Heap& TheHeap() {
    static Heap heap;
    return heap;
}

// Whether a request for bytes is to fail by injection; counts it when so.
bool InjectedFailure(DWORD bytes) {
    Heap& heap = TheHeap();
    if (heap.failCount == 0 || bytes <= heap.failLargerThan) return false;
    if (heap.failCount > 0) --heap.failCount;
    return true;
}

Block* Find(HGLOBAL mem) {
    auto& blocks = TheHeap().blocks;
    auto it = blocks.find(mem);
    return it == blocks.end() ? nullptr : &it->second;
}

HGLOBAL NewHandle() {
    Heap& heap = TheHeap();
    if (heap.blocks.size() >= 0xE000) return 0;
    do {
        heap.next = heap.next >= 0xEFFF ? 0x1000 : static_cast<HGLOBAL>(heap.next + 1);
    } while (heap.blocks.count(heap.next));
    return heap.next;
}

} // namespace

int DiscardNextLocks(int count, int after) {
    Heap& heap = TheHeap();
    int left = heap.discardLocks;
    heap.discardLocks = count;
    heap.discardAfter = after;
    return left;
}

void FailNextReAllocations(int count) {
    TheHeap().failRegains = count;
}

void FailNextAllocations(int count, DWORD largerThan) {
    Heap& heap = TheHeap();
    heap.failCount = count;
    heap.failLargerThan = largerThan;
}

int GlobalBlockCount() {
    return static_cast<int>(TheHeap().blocks.size());
}

HGLOBAL GlobalAlloc(UINT flags, DWORD bytes) {
    if (InjectedFailure(bytes)) return 0;
    HGLOBAL handle = NewHandle();
    if (!handle) return 0;
    // At least one byte, so that even an empty block has an address to lock.
    void* data = (flags & GMEM_ZEROINIT) ? std::calloc(bytes ? bytes : 1, 1)
                                         : std::malloc(bytes ? bytes : 1);
    if (!data) return 0;
    Block block;
    block.data = static_cast<unsigned char*>(data);
    block.size = bytes;
    block.flags = flags;
    TheHeap().blocks.emplace(handle, block);
    return handle;
}

HGLOBAL GlobalReAlloc(HGLOBAL mem, DWORD bytes, UINT flags) {
    Block* block = Find(mem);
    if (!block) return 0;
    if (flags & GMEM_MODIFY) {
        block->flags = (block->flags & ~(GMEM_DISCARDABLE)) | (flags & GMEM_DISCARDABLE);
        return mem;
    }
    // A locked block may move only when the caller allows it, as the platform has it.
    if (block->locks > 0 && !(flags & GMEM_MOVEABLE) && bytes > block->size) return 0;
    if (block->discarded && TheHeap().failRegains > 0) {
        --TheHeap().failRegains;
        return 0;
    }
    if (bytes > block->size && InjectedFailure(bytes)) return 0;
    if (block->locks > 0 && bytes <= block->size) {
        block->size = bytes; // shrunk in place: the locked address stays valid
        return mem;
    }
    void* data = std::realloc(block->data, bytes ? bytes : 1);
    if (!data) return 0; // the old block stays as it was
    block->data = static_cast<unsigned char*>(data);
    block->regained = block->discarded;
    block->discarded = false;
    if ((flags & GMEM_ZEROINIT) && bytes > block->size)
        std::memset(block->data + block->size, 0, bytes - block->size);
    block->size = bytes;
    return mem;
}

LPVOID GlobalLock(HGLOBAL mem) {
    Block* block = Find(mem);
    if (!block) return nullptr;
    Heap& heap = TheHeap();
    bool regained = block->regained;
    block->regained = false;
    if (!block->discarded && !regained && heap.discardLocks > 0 &&
        (block->flags & GMEM_DISCARDABLE) && block->locks == 0 && heap.discardAfter-- <= 0) {
        heap.discardAfter = 0;
        --heap.discardLocks;
        std::free(block->data);
        block->data = nullptr;
        block->size = 0;
        block->discarded = true;
    }
    if (block->discarded) return nullptr;
    ++block->locks;
    return block->data;
}

BOOL GlobalUnlock(HGLOBAL mem) {
    Block* block = Find(mem);
    if (!block) return FALSE;
    if (block->locks > 0) --block->locks;
    return block->locks > 0 ? TRUE : FALSE;
}

HGLOBAL GlobalFree(HGLOBAL mem) {
    auto& blocks = TheHeap().blocks;
    auto it = blocks.find(mem);
    if (it == blocks.end()) return mem;
    std::free(it->second.data);
    blocks.erase(it);
    return 0;
}

DWORD GlobalSize(HGLOBAL mem) {
    Block* block = Find(mem);
    return block ? block->size : 0;
}

FARPROC MakeProcInstance(FARPROC proc, HINSTANCE /*instance*/) {
    return proc;
}

void FreeProcInstance(FARPROC /*proc*/) {}

// ---------------------------------------------------------------------------------------------
// The kernel's string helpers
// ---------------------------------------------------------------------------------------------

LPSTR lstrcpy(LPSTR dest, LPCSTR src) {
    if (!dest) return nullptr;
    if (!src) src = "";
    std::memmove(dest, src, std::strlen(src) + 1);
    return dest;
}

int lstrlen(LPCSTR text) {
    return text ? static_cast<int>(std::strlen(text)) : 0;
}

int lstrcmpi(LPCSTR a, LPCSTR b) {
    if (!a) a = "";
    if (!b) b = "";
    return charset::CompareNoCase(a, b);
}
