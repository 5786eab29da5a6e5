// The receive path runs for every byte the unit sends; it must not touch
// the heap. Every allocation of this program is counted while it runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

#include "protocol/history_decoder.h"
#include "protocol/receive_path.h"
#include "tests/protocol/byte_text.h"

namespace {

// Both are atomic because operator new can run on any thread, and constant initialization makes
// them ready for allocations made before main.
std::atomic<bool> g_counting{false};
std::atomic<int> g_allocations{0};

// Counts a request before serving it. Zero bytes are served as one, since malloc may return null
// for zero while operator new must return a pointer or throw.
void* Allocate(std::size_t size) {
    if (g_counting.load()) g_allocations.fetch_add(1);
    if (void* p = std::malloc(size != 0 ? size : 1)) return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
// Memory comes from malloc, so each form of delete must hand it back with free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

TEST(ReceivePath, AllocatesNothing) {
    Bytes batch = Hex("F0 23 08 00 2B 23 02 03 28 24");
    for (const Bytes& history : {HistoryFrame(Hex("00 00 00 12 34 56 00 00 00 21 07 89 0C 3D 73 32 00 00 FF FF")),
                                 HistoryFrame(Bytes(27, 0xFF))}) {
        batch.insert(batch.end(), history.begin(), history.end());
    }
    // These six bytes arrive together as the last piece: one more frame, then 41, which starts no
    // frame and takes the 23 behind it into the same rejection.
    for (const BYTE b : Hex("23 05 00 28 41 23")) batch.push_back(b);

    ReceivePath path;
    int frames = 0;
    int records = 0;
    int rejections = 0;

    // Counting starts only once the batch and the path are built, and ends before the
    // expectations, which may allocate.
    g_counting = true;
    // Seven bytes cut across frames: the first piece ends in 23 02, the second begins with 03 28.
    for (std::size_t at = 0; at < batch.size(); at += 7) {
        const std::size_t piece = std::min<std::size_t>(7, batch.size() - at);
        path.Feed(batch.data() + at, static_cast<int>(piece));
        while (path.Next()) {
            const ReceiveStep& step = path.Step();
            if (step.kind == ReceiveStep::Kind::RejectedBytes) {
                ++rejections;
                continue;
            }
            ++frames;
            if (step.HistoryRecord()) {
                const HistoryRecord record = DecodeHistoryFrame(path.Frame());
                if (record.fee.GetLength() > 0) ++records;
            }
        }
    }
    g_counting = false;

    EXPECT_EQ(frames, 7);
    EXPECT_EQ(records, 2);
    EXPECT_EQ(rejections, 1);
    EXPECT_EQ(g_allocations.load(), 0);
}

}  // namespace
