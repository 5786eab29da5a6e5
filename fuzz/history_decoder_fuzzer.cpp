// Record decoding: any 30 bytes give texts of fixed shape (date 8 digits,
// time 6 digits, codes 3 lower-case hexadecimal digits, fee 1 to 5 digits)
// that read back as the fields of the frame, and the bytes the record does
// not use change nothing.
//
// Input: the first 30 bytes are the frame (zeros where the input is
// shorter); the bytes after them overwrite the unused bytes of a second
// copy, which must decode to the same texts.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "protocol/frame.h"
#include "protocol/history_decoder.h"

namespace {

constexpr std::size_t kFrameSize = frame::kHistoryLength;

// Offsets the record does not use, and the date word's unused bit 9.
constexpr std::size_t kUnusedBytes[] = {0, 1, 2, 3, 4, 8, 9, 10, 18, 19, 22, 23, 24, 25, 26, 27, 28, 29};
constexpr std::size_t kDateHigh = 14;
constexpr BYTE kUnusedDateBit = 0x02;

std::string_view Text(const CString& text) { return {text.GetString(), static_cast<std::size_t>(text.GetLength())}; }

// The decimal number of digits [first, first + count), or -1 if one is no digit.
int Digits(std::string_view text, std::size_t first, std::size_t count) {
    int value = 0;
    for (std::size_t i = first; i < first + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// The value of three lower-case hexadecimal digits, or -1.
int LowerHex3(std::string_view text) {
    if (text.size() != 3) return -1;
    int value = 0;
    for (const char ch : text) {
        int digit = -1;
        if (ch >= '0' && ch <= '9') digit = ch - '0';
        if (ch >= 'a' && ch <= 'f') digit = ch - 'a' + 10;
        if (digit < 0) return -1;
        value = value * 16 + digit;
    }
    return value;
}

void CheckCodes(const CString& route, const CString& gate, const BYTE* field) {
    FUZZ_CHECK(LowerHex3(Text(route)) == ((field[0] << 4) | (field[1] >> 4)));
    FUZZ_CHECK(LowerHex3(Text(gate)) == (((field[1] & 0x0F) << 8) | field[2]));
}

void CheckRecord(const HistoryRecord& record, const BYTE* f) {
    const std::string_view date = Text(record.date);
    FUZZ_CHECK(date.size() == 8);
    FUZZ_CHECK(Digits(date, 0, 4) == 2000 + (f[14] >> 2));
    FUZZ_CHECK(Digits(date, 4, 2) == (((f[14] & 0x01) << 3) | (f[15] >> 5)));
    FUZZ_CHECK(Digits(date, 6, 2) == (f[15] & 0x1F));

    const std::string_view time = Text(record.time);
    FUZZ_CHECK(time.size() == 6);
    FUZZ_CHECK(Digits(time, 0, 2) == f[16] >> 3);
    FUZZ_CHECK(Digits(time, 2, 2) == (((f[16] & 0x07) << 3) | (f[17] >> 5)));
    FUZZ_CHECK(Digits(time, 4, 2) == (f[17] & 0x1F) * 2);

    CheckCodes(record.entryRouteNumber, record.entryGateNumber, f + 5);
    CheckCodes(record.exitRouteNumber, record.exitGateNumber, f + 11);

    const std::string_view fee = Text(record.fee);
    FUZZ_CHECK(!fee.empty() && fee.size() <= 5);
    FUZZ_CHECK(fee.size() == 1 || fee[0] != '0');
    FUZZ_CHECK(Digits(fee, 0, fee.size()) == ((f[20] << 8) | f[21]));

    FUZZ_CHECK(record.entryRouteName.IsEmpty() && record.entryGateName.IsEmpty());
    FUZZ_CHECK(record.exitRouteName.IsEmpty() && record.exitGateName.IsEmpty());
}

bool SameTexts(const HistoryRecord& a, const HistoryRecord& b) {
    return a.date == b.date && a.time == b.time && a.entryRouteNumber == b.entryRouteNumber &&
           a.entryGateNumber == b.entryGateNumber && a.exitRouteNumber == b.exitRouteNumber &&
           a.exitGateNumber == b.exitGateNumber && a.fee == b.fee;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Exactly a frame's size, so that a read past it is caught.
    std::vector<BYTE> frame(kFrameSize, 0);
    std::copy_n(data, std::min(size, kFrameSize), frame.begin());
    const HistoryRecord record = DecodeHistoryFrame(frame.data());
    CheckRecord(record, frame.data());

    if (size <= kFrameSize) return 0;
    std::vector<BYTE> other = frame;
    std::size_t next = kFrameSize;
    for (const std::size_t offset : kUnusedBytes) {
        if (next == size) break;
        other[offset] = data[next++];
    }
    if (next < size) other[kDateHigh] ^= data[next] & kUnusedDateBit;
    FUZZ_CHECK(SameTexts(DecodeHistoryFrame(other.data()), record));
    return 0;
}
