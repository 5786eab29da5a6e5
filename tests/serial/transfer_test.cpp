// ReadPort, WritePort and ClosePort on an open port, with the driver's view
// of each call.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <termios.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <tuple>
#include <vector>

#include "serial/serial_globals.h"
#include "tests/serial/port_fixture.h"
#include "tests/support/master_io.h"

namespace serial_test {
namespace {

using serial_test::PrintTo;  // for the cases below, found by their namespace
using test_support::milliseconds;
using testing::ElementsAreArray;
using testing::IsEmpty;
using testing::IsSupersetOf;

constexpr BYTE kUntouched = 0xCC;

// ---- Chunks as the driver sees them -----------------------------------------

struct ChunkCase {
    const char* name;
    int count;
    std::vector<std::size_t> chunks;
};

const ChunkCase kReadCases[] = {
    {"Nothing", 0, {}},
    {"OneByte", 1, {1}},
    {"OneFullChunk", 1024, {1024}},
    {"OneMoreThanAChunk", 1025, {1024, 1}},
    {"TwoChunksAndOne", 2049, {1024, 1024, 1}},
};

const ChunkCase kWriteCases[] = {
    {"Nothing", 0, {}},
    {"OneByte", 1, {1}},
    {"OneFullChunk", 512, {512}},
    {"OneMoreThanAChunk", 513, {512, 1}},
    {"TwoChunksAndOne", 1025, {512, 512, 1}},
};

// With and without overlapped I/O; OpenPort and the transfer get the same.
using ChunkParam = std::tuple<ChunkCase, int>;

std::string ChunkName(const testing::TestParamInfo<ChunkParam>& info) {
    return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) != 0 ? "Overlapped" : "Blocking");
}

class ReadChunks : public PortTest, public testing::WithParamInterface<ChunkParam> {};
class WriteChunks : public PortTest, public testing::WithParamInterface<ChunkParam> {};

TEST_P(ReadChunks, ReadsInChunksOfAtMost1024) {
    const auto& [c, overlapped] = GetParam();
    Fake();
    ASSERT_EQ(Open(1, 9600, 8, 1, 1, overlapped), 1);
    const Bytes sent = Pattern(static_cast<std::size_t>(c.count));
    ASSERT_TRUE(test_support::WriteAll(unit.master(), sent));
    ASSERT_GE(Queued(static_cast<DWORD>(c.count)), static_cast<DWORD>(c.count));

    Bytes buffer(sent.size() + 2, kUntouched);
    ASSERT_EQ(dialog.ReadPort(port, buffer.data(), c.count, overlapped), 0);

    EXPECT_THAT(fake->record.reads, ElementsAreArray(c.chunks));
    EXPECT_TRUE(std::equal(sent.begin(), sent.end(), buffer.begin())) << "the bytes in the order of arrival";
    EXPECT_EQ(buffer[sent.size()], 0) << "a zero byte after them";
    EXPECT_EQ(buffer[sent.size() + 1], kUntouched);
}

TEST_P(WriteChunks, WritesInChunksOfAtMost512) {
    const auto& [c, overlapped] = GetParam();
    Fake();
    ASSERT_EQ(Open(1, 9600, 8, 1, 1, overlapped), 1);
    const Bytes bytes = Pattern(static_cast<std::size_t>(c.count), 3);

    ASSERT_EQ(dialog.WritePort(port, bytes.data(), c.count, overlapped), 0);

    EXPECT_THAT(fake->record.writes, ElementsAreArray(c.chunks));
    // Nothing was left in the output queue when it returned.
    COMSTAT status{};
    DWORD errors = 0;
    ASSERT_TRUE(ClearCommError(port, &errors, &status));
    EXPECT_EQ(status.cbOutQue, 0u);
    EXPECT_EQ(test_support::ReadFor(unit.master(), bytes.size(), milliseconds(5000)), bytes);
}

INSTANTIATE_TEST_SUITE_P(Counts, ReadChunks, testing::Combine(testing::ValuesIn(kReadCases), testing::Values(0, 1)),
                         ChunkName);
INSTANTIATE_TEST_SUITE_P(Counts, WriteChunks, testing::Combine(testing::ValuesIn(kWriteCases), testing::Values(0, 1)),
                         ChunkName);

// ---- No port ----------------------------------------------------------------

// Nothing is done: no event replaces the record's, no byte is stored.
TEST_F(PortTest, ANullHandleIsNoPort) {
    const HANDLE readEvent = g_readOverlapped.hEvent;
    const HANDLE writeEvent = g_writeOverlapped.hEvent;
    int marker = 0;
    const HANDLE sentinel = &marker;  // a value no call would create
    g_readOverlapped.hEvent = sentinel;
    g_writeOverlapped.hEvent = sentinel;

    for (const int overlapped : {0, 1}) {
        Bytes buffer(4, kUntouched);
        EXPECT_EQ(dialog.ReadPort(nullptr, buffer.data(), 3, overlapped), 1);
        EXPECT_EQ(dialog.ReadPort(nullptr, buffer.data(), 0, overlapped), 1);
        EXPECT_EQ(buffer, Bytes(4, kUntouched));
        EXPECT_EQ(dialog.WritePort(nullptr, buffer.data(), 3, overlapped), 1);
        EXPECT_EQ(dialog.WritePort(nullptr, buffer.data(), 0, overlapped), 1);
    }
    EXPECT_EQ(g_readOverlapped.hEvent, sentinel);
    EXPECT_EQ(g_writeOverlapped.hEvent, sentinel);
    g_readOverlapped.hEvent = readEvent;
    g_writeOverlapped.hEvent = writeEvent;
}

// ---- Reads that come up short ---------------------------------------------

struct ShortReadCase {
    const char* name;
    int count;
    int sent;
    int overlapped;
    DWORD timeLimit;  // of the chunk that ends short: 500 + 50 per byte asked
};

const ShortReadCase kShortReadCases[] = {
    {"NothingArrives", 1, 0, 1, 550},
    {"ThreeOfTen", 10, 3, 1, 1000},
    {"ThreeOfTenBlocking", 10, 3, 0, 1000},
    {"SecondChunkShort", 1025, 1024, 1, 550},
};

class ShortRead : public PortTest, public testing::WithParamInterface<ShortReadCase> {};

// The read fails once its time is up, not before and not much later.
// Whole chunks read before stay in the buffer; no zero byte is stored.
TEST_P(ShortRead, FailsAfterTheReadTimeOut) {
    const ShortReadCase& c = GetParam();
    ASSERT_EQ(Open(1, 9600, 8, 1, 1, c.overlapped), 1);
    const Bytes sent = Pattern(static_cast<std::size_t>(c.sent), 5);
    ASSERT_TRUE(test_support::WriteAll(unit.master(), sent));
    ASSERT_GE(Queued(static_cast<DWORD>(c.sent)), static_cast<DWORD>(c.sent));

    Bytes buffer(static_cast<std::size_t>(c.count) + 1, kUntouched);
    const DWORD start = GetTickCount();
    EXPECT_EQ(dialog.ReadPort(port, buffer.data(), c.count, c.overlapped), 2);
    const DWORD elapsed = Elapsed(start);

    EXPECT_GE(elapsed + 10, c.timeLimit);
    EXPECT_LT(elapsed, c.timeLimit + 10000);
    if (c.sent >= 1024) {
        EXPECT_TRUE(std::equal(sent.begin(), sent.begin() + 1024, buffer.begin()));
    }
    EXPECT_EQ(buffer[static_cast<std::size_t>(c.count)], kUntouched);
}

INSTANTIATE_TEST_SUITE_P(Reads, ShortRead, testing::ValuesIn(kShortReadCases),
                         CaseName());

// ---- Waiting for the output queue -------------------------------------------

struct DrainCase {
    const char* name;
    DeviceQuirks quirks;
    int result;
    DWORD atLeast;  // ms the wait must give the queue
};

const DrainCase kDrainCases[] = {
    {"QueueDrainsAfterALittle", {.outputLooks = 3}, 0, 0},
    // The write time-outs of one byte: 50 + 5 ms.
    {"QueueNeverDrains", {.outputLooks = -1}, 2, 55},
    {"ClearCommErrorFailsFromTheStart", {.inputQueueError = EINVAL}, 2, 0},
    {"ClearCommErrorFailsAfterTheWrite", {.outputQueueError = EINVAL}, 2, 0},
    // The byte never leaves: the write itself ends short at its time-out.
    {"DeviceTakesNoByte", {.refusesWrites = true}, 2, 55},
};

class WriteDrain : public PortTest, public testing::WithParamInterface<DrainCase> {};

// WritePort returns once the byte has left, and a device that never takes
// it or lets it go, or that cannot be asked, ends the transfer instead of
// holding the monitor thread.
TEST_P(WriteDrain, WaitsForTheQueueWithinTheWriteTimeOut) {
    const DrainCase& c = GetParam();
    Fake().quirks = c.quirks;
    ASSERT_EQ(Open(), 1);

    const BYTE reply = 0xAA;
    const DWORD start = GetTickCount();
    EXPECT_EQ(dialog.WritePort(port, &reply, 1, 1), c.result);
    const DWORD elapsed = Elapsed(start);

    // The limit of one byte is 55 ms; a fixed limit of seconds would not do.
    EXPECT_GE(elapsed + 5, c.atLeast);
    EXPECT_LT(elapsed, 3000u);
    if (c.result == 0) {
        COMSTAT status{};
        DWORD errors = 0;
        ASSERT_TRUE(ClearCommError(port, &errors, &status));
        EXPECT_EQ(status.cbOutQue, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, WriteDrain, testing::ValuesIn(kDrainCases),
                         CaseName());

// ---- A unit that has gone -----------------------------------------------------

// Transfers on a line whose device has gone fail at once, and the port
// still closes.
TEST_F(PortTest, ADeviceThatWentFailsTransfersAndStillCloses) {
    Fake();
    ASSERT_EQ(Open(), 1);
    fake->quirks.gone = true;

    const DWORD start = GetTickCount();
    BYTE buffer[5] = {};
    EXPECT_EQ(dialog.ReadPort(port, buffer, 4, 1), 2);
    const BYTE reply = 0xAA;
    EXPECT_EQ(dialog.WritePort(port, &reply, 1, 1), 2);
    EXPECT_LT(Elapsed(start), 3000u) << "no time-out waited out";

    dialog.ClosePort(port);
    port = nullptr;
    EXPECT_EQ(fake->record.live, 0);
}

// ---- Closing ----------------------------------------------------------------

TEST_F(PortTest, CloseEmptiesBothQueuesAndLetsThePortGo) {
    Fake();
    ASSERT_EQ(Open(), 1);
    ASSERT_TRUE(test_support::WriteAll(unit.master(), {0x23, 0x02}));
    ASSERT_GE(Queued(2), 2u);
    fake->record.flushes.clear();

    dialog.ClosePort(port);
    port = nullptr;

    EXPECT_THAT(fake->record.flushes, IsSupersetOf({TCIFLUSH, TCOFLUSH}));
    EXPECT_EQ(fake->record.live, 0);
    EXPECT_TRUE(CanOpenAgain());
}

TEST_F(PortTest, CloseOfANullHandleLeavesTheOpenPortAlone) {
    Fake();
    ASSERT_EQ(Open(), 1);
    ASSERT_TRUE(test_support::WriteAll(unit.master(), {0x24}));
    ASSERT_GE(Queued(1), 1u);
    fake->record.flushes.clear();

    dialog.ClosePort(nullptr);

    EXPECT_THAT(fake->record.flushes, IsEmpty());
    EXPECT_EQ(fake->record.live, 1);
    BYTE received[2] = {kUntouched, kUntouched};
    EXPECT_EQ(dialog.ReadPort(port, received, 1, 1), 0);
    EXPECT_EQ(received[0], 0x24);
}

}  // namespace
}  // namespace serial_test
