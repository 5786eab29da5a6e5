// What the ledger takes in from outside, checked as it enters: a saved list
// gives only records the card could hold, and every other line is rejected
// with its number; tollvue.conf gives trimmed values; a history frame gives
// a record of the card's ranges or is kept apart with a reason.
//
// Input: the first byte picks the reader (saved list, settings, frame), the
// rest is its input.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "ledger/ledger_record.h"
#include "ledger/ledger_settings.h"
#include "ledger/saved_list.h"

namespace {

bool Trimmed(const std::string& text) {
    return text.empty() || (text.front() != ' ' && text.back() != ' ' && text.find('\n') == std::string::npos);
}

void CheckRecord(const LedgerRecord& record) {
    const int year = static_cast<int>(record.date.year());
    const int month = static_cast<int>(static_cast<unsigned>(record.date.month()));
    const int day = static_cast<int>(static_cast<unsigned>(record.date.day()));
    FUZZ_CHECK(CheckDate(year, month, day) == RecordFault::None);
    FUZZ_CHECK(record.time.count() >= 0 && record.time.count() < 86400);
    for (const PlaceCode& place : {record.entry, record.exit}) {
        FUZZ_CHECK(place.route >= 0 && place.route <= 999 && place.gate >= 0 && place.gate <= 999);
    }
    FUZZ_CHECK(record.fee >= 0 && record.fee <= 65535);
    FUZZ_CHECK(ParseIsoDate(IsoDate(record.date)) == record.date);
    FUZZ_CHECK(ParseIsoTime(IsoTime(record.time)) == record.time);
    if (record.Barrier()) FUZZ_CHECK(!record.exitName.route && !record.exitName.gate);
}

void SavedListInput(std::string_view bytes) {
    const SavedList list = ParseSavedList(bytes, "import:fuzz", {}, "");
    FUZZ_CHECK(list.records.size() == list.recordLines.size());
    if (!list.headerMatches) FUZZ_CHECK(list.records.empty() && list.rejected.empty());
    int previous = 1;
    std::size_t rejected = 0;
    for (std::size_t i = 0; i < list.records.size(); ++i) {
        CheckRecord(list.records[i]);
        FUZZ_CHECK(list.recordLines[i] > previous);
        previous = list.recordLines[i];
    }
    for (const RejectedLine& line : list.rejected) {
        FUZZ_CHECK(line.line > 1);
        ++rejected;
    }
    FUZZ_CHECK(rejected == list.rejected.size());
}

void SettingsInput(std::string_view bytes) {
    const LedgerSettings settings = ParseLedgerSettings(std::string(bytes));
    FUZZ_CHECK(Trimmed(settings.vehicle) && Trimmed(settings.service) && Trimmed(settings.claimant));
    FUZZ_CHECK(!settings.path.empty());
}

void FrameInput(std::string_view bytes) {
    std::vector<std::uint8_t> frame(30, 0);
    for (std::size_t i = 0; i < bytes.size() && i < frame.size(); ++i) frame[i] = static_cast<std::uint8_t>(bytes[i]);
    LedgerRecord record;
    UnreadableRecord unreadable;
    if (RecordFromFrame(frame.data(), {}, {}, "/dev/fuzz", "", record, unreadable)) {
        CheckRecord(record);
        FUZZ_CHECK(record.frame.size() == kRecordBytes);
    } else {
        FUZZ_CHECK(!unreadable.reason.empty() && unreadable.frame.size() == kRecordBytes);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % 3) {
    case 0:
        SavedListInput(rest);
        break;
    case 1:
        SettingsInput(rest);
        break;
    default:
        FrameInput(rest);
        break;
    }
    return 0;
}
