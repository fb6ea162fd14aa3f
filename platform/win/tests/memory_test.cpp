// Global memory: contents kept over resizes of many megabytes, lock counts, stale handles, and
// injected allocation failures.
#include "platform/win/kernel.h"
#include "platform/win/windows.h"
#include "tests/support/cases.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(GlobalMemory, GrowsLargeKeepingItsContents) {
    const UINT flags = GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE;
    HGLOBAL sound = GlobalAlloc(flags, 1);
    ASSERT_NE(sound, 0);
    EXPECT_EQ(GlobalSize(sound), 1u);
    auto* p = static_cast<unsigned char*>(GlobalLock(sound));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[0], 0);
    p[0] = 0x5A;
    EXPECT_FALSE(GlobalUnlock(sound));
    DWORD size = 1;
    for (DWORD grow : {16383u, 70000u, 40u * 1024 * 1024}) {
        ASSERT_EQ(GlobalReAlloc(sound, size + grow, GMEM_MOVEABLE), sound);
        p = static_cast<unsigned char*>(GlobalLock(sound));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p[0], 0x5A);
        if (size > 1) {
            EXPECT_EQ(p[size - 1], static_cast<unsigned char>(size));
        }
        std::memset(p + size, static_cast<unsigned char>(size + grow), grow);
        size += grow;
        EXPECT_EQ(GlobalSize(sound), size);
        GlobalUnlock(sound);
    }
    EXPECT_EQ(GlobalFree(sound), 0);
    // The handle is stale now: every call answers its failure value.
    EXPECT_EQ(GlobalLock(sound), nullptr);
    EXPECT_EQ(GlobalSize(sound), 0u);
    EXPECT_EQ(GlobalReAlloc(sound, 10, GMEM_MOVEABLE), 0);
    EXPECT_EQ(GlobalFree(sound), sound);
    EXPECT_EQ(GlobalLock(0), nullptr);
}

TEST(GlobalMemory, LockCountsAndZeroFill) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 8);
    ASSERT_NE(GlobalLock(h), nullptr);
    ASSERT_NE(GlobalLock(h), nullptr);
    EXPECT_TRUE(GlobalUnlock(h)); // still locked once
    EXPECT_FALSE(GlobalUnlock(h));
    // A locked block does not move unless the caller allows it.
    void* locked = GlobalLock(h);
    EXPECT_EQ(GlobalReAlloc(h, 1 << 20, 0), 0);
    EXPECT_EQ(GlobalSize(h), 8u);
    EXPECT_EQ(GlobalReAlloc(h, 4, 0), h); // shrinking in place is fine
    EXPECT_EQ(GlobalLock(h), locked);
    GlobalUnlock(h);
    GlobalUnlock(h);
    ASSERT_EQ(GlobalReAlloc(h, 4096, GMEM_MOVEABLE | GMEM_ZEROINIT), h);
    auto* p = static_cast<unsigned char*>(GlobalLock(h));
    for (int i = 4; i < 4096; ++i)
        ASSERT_EQ(p[i], 0) << i;
    GlobalUnlock(h);
    GlobalFree(h);
}

TEST(GlobalMemory, InjectedFailures) {
    int before = GlobalBlockCount();
    HGLOBAL sound = GlobalAlloc(GHND, 1);
    FailNextAllocations(2, 1000);
    HGLOBAL small = GlobalAlloc(GHND, 32); // not counted: below the threshold
    EXPECT_NE(small, 0);
    EXPECT_EQ(GlobalAlloc(GHND, 16384), 0);
    *static_cast<char*>(GlobalLock(sound)) = 7;
    GlobalUnlock(sound);
    EXPECT_EQ(GlobalReAlloc(sound, 20000, GMEM_MOVEABLE), 0);
    EXPECT_EQ(GlobalSize(sound), 1u); // the failed resize kept the old block
    EXPECT_EQ(*static_cast<char*>(GlobalLock(sound)), 7);
    GlobalUnlock(sound);
    HGLOBAL big = GlobalAlloc(GHND, 16384); // the two failures are used up
    EXPECT_NE(big, 0);
    FailNextAllocations(-1);
    EXPECT_EQ(GlobalAlloc(GHND, 1), 0);
    EXPECT_EQ(GlobalAlloc(GHND, 1), 0);
    FailNextAllocations(0);
    for (HGLOBAL h : {sound, small, big})
        EXPECT_EQ(GlobalFree(h), 0);
    EXPECT_EQ(GlobalBlockCount(), before);
}

} // namespace

namespace {

TEST(KernelStrings, CopyLengthAndCaselessCompare) {
    char buffer[16];
    EXPECT_EQ(lstrcpy(buffer, "C:\\DOS"), buffer);
    EXPECT_STREQ(buffer, "C:\\DOS");
    EXPECT_EQ(lstrlen(buffer), 6);
    EXPECT_EQ(lstrlen(nullptr), 0);
    struct Case {
        const char *a, *b;
        int sign;
    } cases[] = {{"d:\\work", "D:\\WORK", 0}, {"abc", "abd", -1}, {"b", "A", 1}, {"", "", 0},
                 {"ab", "abc", -1},           {nullptr, "", 0}};
    testkit::EachCase(cases, [&](const Case& c) {
        int r = lstrcmpi(c.a, c.b);
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << (c.a ? c.a : "(null)") << " " << c.b;
    });
}

TEST(GlobalMemory, ADiscardedBlockComesBackThroughReAlloc) {
    const UINT flags = GMEM_MOVEABLE | GMEM_DISCARDABLE;
    HGLOBAL fixedOne = GlobalAlloc(GMEM_MOVEABLE, 16);
    HGLOBAL block = GlobalAlloc(flags, 4096);
    ASSERT_NE(block, 0);
    DiscardNextLocks(1);
    // A block that cannot be discarded is not counted.
    ASSERT_NE(GlobalLock(fixedOne), nullptr);
    GlobalUnlock(fixedOne);
    EXPECT_EQ(GlobalLock(block), nullptr);
    EXPECT_EQ(GlobalSize(block), 0u);
    EXPECT_EQ(GlobalLock(block), nullptr); // it stays discarded until it is given memory again
    ASSERT_EQ(GlobalReAlloc(block, 4096, flags), block);
    auto* p = static_cast<unsigned char*>(GlobalLock(block));
    ASSERT_NE(p, nullptr);
    p[4095] = 1;
    EXPECT_EQ(GlobalSize(block), 4096u);
    // A locked block is never discarded.
    DiscardNextLocks(1);
    EXPECT_EQ(GlobalLock(block), p);
    GlobalUnlock(block);
    GlobalUnlock(block);
    EXPECT_EQ(GlobalLock(block), nullptr); // now the waiting discard takes it
    // Getting it back can fail like any allocation, or by itself.
    FailNextAllocations(1);
    EXPECT_EQ(GlobalReAlloc(block, 4096, flags), 0);
    EXPECT_EQ(GlobalLock(block), nullptr);
    FailNextReAllocations(1);
    EXPECT_EQ(GlobalReAlloc(block, 4096, flags), 0);
    ASSERT_EQ(GlobalReAlloc(block, 4096, flags), block);
    // Discards can wait for some locks to pass; the unused ones are told. The first lock of a
    // block given memory again never finds it discarded.
    EXPECT_EQ(DiscardNextLocks(2, 1), 0);
    ASSERT_NE(GlobalLock(block), nullptr);
    GlobalUnlock(block);
    ASSERT_NE(GlobalLock(block), nullptr);
    GlobalUnlock(block);
    EXPECT_EQ(GlobalLock(block), nullptr);
    EXPECT_EQ(DiscardNextLocks(0), 1);
    ASSERT_EQ(GlobalReAlloc(block, 4096, flags), block);
    ASSERT_NE(GlobalLock(block), nullptr);
    GlobalUnlock(block);
    EXPECT_EQ(GlobalFree(block), 0);
    EXPECT_EQ(GlobalFree(fixedOne), 0);
}

} // namespace
