#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/route_gate_names.h"
#include "history/csv_export.h"
#include "history/duplicate_rule.h"
#include "history/history_row.h"
#include "history/record_table.h"
#include "protocol/history_decoder.h"
#include "simunit/frame_encoder.h"
#include "tests/history/history_records.h"

namespace {

const HistoryRecord kTrip = Decoded("20030129", "142536", "123", "456", "321", "654", "900");
// Entry equals exit, as the table stores it: the exit texts are empty.
const HistoryRecord kUTurnStored = Decoded("20030129", "142536", "123", "456", "", "", "900");

// The record comes in by value, so the shared constant is untouched. The member pointer selects
// the one field to change, which lets a case differ from kTrip in exactly that field.
HistoryRecord With(HistoryRecord record, CString HistoryRecord::*field, const char* value) {
    record.*field = value;
    return record;
}

// Date, time and the four numbers decide, while fee and names do not. The order of the two records
// matters: an entry equal to its exit counts only on the received side, so swapping the columns of
// a case can change its result.
TEST(DuplicateRule, TestsAAndB) {
    const struct {
        const char* name;
        HistoryRecord received;
        HistoryRecord stored;
        bool duplicate;
    } cases[] = {
        {"same frame", kTrip, kTrip, true},
        {"fee differs only", With(kTrip, &HistoryRecord::fee, "1200"), kTrip, true},
        {"names never compared", kTrip, Named(kTrip, "a", "b", "c", "d"), true},
        {"other date", With(kTrip, &HistoryRecord::date, "20030130"), kTrip, false},
        {"other time", With(kTrip, &HistoryRecord::time, "142537"), kTrip, false},
        {"other entry route", With(kTrip, &HistoryRecord::entryRouteNumber, "124"), kTrip, false},
        {"other entry gate", With(kTrip, &HistoryRecord::entryGateNumber, "457"), kTrip, false},
        {"other exit route", With(kTrip, &HistoryRecord::exitRouteNumber, "322"), kTrip, false},
        {"other exit gate", With(kTrip, &HistoryRecord::exitGateNumber, "655"), kTrip, false},
        // Test B: the received entry equals its exit; the stored exit is not looked at.
        {"entry equals exit, stored emptied", Decoded("20030129", "142536", "123", "456", "123", "456", "0"),
         kUTurnStored, true},
        {"entry equals exit, stored other exit", Decoded("20030129", "142536", "123", "456", "123", "456", "0"), kTrip,
         true},
        {"entry equals exit, other time", Decoded("20030129", "000000", "123", "456", "123", "456", "0"), kTrip,
         false},
        // Only the received record's own entry and exit count for test B.
        {"stored emptied, received a real trip", kTrip, kUTurnStored, false},
        {"same route, other gates", Decoded("20030129", "142536", "123", "456", "123", "457", "0"), kUTurnStored,
         false},
        {"comparison is byte for byte", With(kTrip, &HistoryRecord::entryRouteNumber, "0123"), kTrip, false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsSameHistory(c.received, c.stored), c.duplicate) << c.name;
}

TEST(DuplicateRule, ScansOnlyTheRecordsInUse) {
    const HistoryRecord other = With(kTrip, &HistoryRecord::time, "000001");
    const std::vector<HistoryRecord> records = {other, kTrip, kTrip};
    // The trip is stored at indexes 1 and 2, and the lower one is returned.
    EXPECT_EQ(FindStoredHistory(records, 3, kTrip), 1);
    // Records past the count (left over from before a Clear) are never read.
    EXPECT_EQ(FindStoredHistory(records, 1, kTrip), -1);
    EXPECT_EQ(FindStoredHistory(records, 0, kTrip), -1);
    // The count of 5 is larger than the empty vector, so the scan must stop at the vector's size
    // as well as at the count.
    EXPECT_EQ(FindStoredHistory({}, 5, kTrip), -1);
}

// The reader's table finds duplicates through an index; it must call new
// exactly what the window's scan over the stored records calls new. Trips
// from a small set of dates, times and gates, so that every kind of near
// duplicate (test A, test B, other exit, entry equal to exit) comes often.
TEST(DuplicateRule, ReaderTableAgreesWithTheWindowsScan) {
    const RouteGateNames names;
    RecordTable table(names);
    std::vector<HistoryRecord> stored;
    unsigned seed = 12345;
    // A linear congruential generator with a fixed seed gives the same trips on each run, so a
    // failing frame number can be reproduced. Unsigned arithmetic wraps by definition, and the
    // shift discards the low bits, which repeat after short periods.
    const auto next = [&](unsigned range) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % range;
    };
    int fresh = 0;
    for (int i = 0; i < 2000; ++i) {
        simunit::CardRecord trip;
        trip.day = 1 + static_cast<int>(next(2));
        trip.minute = static_cast<int>(next(2));
        trip.entryRoute = 1 + next(2);
        trip.entryGate = 1 + next(2);
        trip.exitRoute = 1 + next(2);
        trip.exitGate = 1 + next(2);
        trip.fee = next(3) * 100;
        const simunit::HistoryFrame frame = simunit::EncodeHistoryFrame(trip);
        const HistoryRecord received = DecodeHistoryFrame(frame.data());
        // Looked up before the record is stored; afterwards it could find itself.
        const bool isNew = FindStoredHistory(stored, static_cast<int>(stored.size()), received) < 0;
        if (isNew) {
            // The reference list keeps the reduced form, without names and with an equal exit
            // emptied, so later frames are compared with what is stored and not with what was
            // received.
            HistoryRecord kept = DecodedFields(received);
            DropExitWhenSameAsEntry(kept);
            stored.push_back(kept);
            ++fresh;
        }
        // Stops at the first disagreement, because from then on the two sides hold different
        // records and later results would mean little.
        ASSERT_EQ(table.AddHistoryFrame(frame.data()), isNew) << "frame " << i;
    }
    EXPECT_EQ(table.Count(), fresh);
    // Two choices each for date, time and the four numbers give 2^6 = 64 different trips, and the
    // fee is not compared, so at most 64 of the 2000 frames are new. The bounds make sure that
    // both new and repeated frames really occurred.
    EXPECT_GT(fresh, 20);
    EXPECT_LT(fresh, 2000);
}

TEST(DuplicateRule, StoredRecordKeepsDecodedTextsAndDropsSameExit) {
    const HistoryRecord received = Named(Decoded("20030129", "142536", "123", "456", "123", "456", "900"), "a", "b", "c", "d");
    HistoryRecord stored = DecodedFields(received);
    EXPECT_TRUE(stored.entryRouteName.IsEmpty());
    EXPECT_TRUE(stored.exitGateName.IsEmpty());
    EXPECT_EQ(stored.exitRouteNumber, "123");
    // DecodedFields has emptied the names, so they are set again here to show that the drop clears
    // the exit names and leaves the entry names.
    stored = Named(stored, "r", "g", "r", "g");
    DropExitWhenSameAsEntry(stored);
    EXPECT_EQ(stored.entryRouteNumber, "123");
    EXPECT_EQ(stored.entryGateName, "g");
    EXPECT_TRUE(stored.exitRouteNumber.IsEmpty() && stored.exitRouteName.IsEmpty() &&
                stored.exitGateNumber.IsEmpty() && stored.exitGateName.IsEmpty());
    EXPECT_EQ(stored.fee, "900");

    // Here entry and exit differ, so the exit must survive.
    HistoryRecord trip = Named(kTrip, "a", "b", "c", "d");
    DropExitWhenSameAsEntry(trip);
    EXPECT_EQ(trip.exitGateName, "d");
}

std::vector<std::string> Texts(const std::array<CString, kHistoryColumnCount>& row) {
    return {row.begin(), row.end()};
}

TEST(HistoryRow, TextsInBothModes) {
    const HistoryRecord named = Named(kTrip, "東名高速", "東京", "NONE", "NONE");
    // The index counts from 0 and the shown number from 1; the last argument selects names or
    // numbers for columns 3 to 6.
    EXPECT_EQ(Texts(HistoryRowTexts(named, 0, true)),
              (std::vector<std::string>{"001", "2003年01月29日", "14時25分36秒", "東名高速", "東京", "NONE", "NONE",
                                        "900円"}));
    EXPECT_EQ(Texts(HistoryRowTexts(named, 41, false)),
              (std::vector<std::string>{"042", "2003年01月29日", "14時25分36秒", "123", "456", "321", "654",
                                        "900円"}));
    // A stored record whose entry equals its exit has blank exit columns.
    const HistoryRecord uTurn = Named(kUTurnStored, "東名高速", "東京", "", "");
    for (const bool names : {true, false}) {
        const auto row = HistoryRowTexts(uTurn, 0, names);
        EXPECT_TRUE(row[5].IsEmpty() && row[6].IsEmpty()) << names;
    }
}

TEST(HistoryRow, NumbersGoOnPastOneHundred) {
    const struct {
        int index;
        const char* number;
    } cases[] = {{0, "001"}, {9, "010"}, {99, "100"}, {100, "101"}, {101, "102"}, {999, "1000"}};
    // Three digits are a minimum width, not a limit: index 999 gives "1000".
    for (const auto& c : cases) EXPECT_EQ(FormatHistoryNumber(c.index), c.number) << c.index;
}

TEST(HistoryRow, DateAndTimeByCharacterPosition) {
    EXPECT_EQ(FormatHistoryDate("19991231"), "1999年12月31日");
    EXPECT_EQ(FormatHistoryTime("000000"), "00時00分00秒");
    EXPECT_EQ(FormatHistoryFee("0"), "0円");
    // Short texts give short pieces, never a read past their end.
    EXPECT_EQ(FormatHistoryDate("2003"), "2003年月日");
    // The marks are written even when there are no digits to go before them.
    EXPECT_EQ(FormatHistoryTime(""), "時分秒");
}

TEST(HistoryCsv, ExampleLineBytes) {
    const HistoryRecord record = Named(kTrip, "NONE", "NONE", "NONE", "NONE");
    // The bytes as code page 932 spells the marks.
    EXPECT_EQ(ToTextModeOutput(HistoryCsvRecordLine(record)),
              "2003\x94N01\x8c\x8e" "29\x93\xfa,14\x8e\x9e" "25\x95\xaa" "36\x95" "b,"
              "NONE,123,NONE,456,NONE,321,NONE,654,900\r\n");
}

TEST(HistoryCsv, WholeFile) {
    const std::vector<HistoryRecord> records = {
        Named(kTrip, "東名高速", "東京", "名神高速", "小牧"),
        Named(Decoded("20040101", "000102", "001", "002", "", "", "0"), "首都高速", "箱崎", "", ""),
        kTrip,  // past the count: not written
    };
    // The result already has CR LF line ends, so a further text-mode translation would double the
    // CR. Unlike the list row, a line has both names and numbers, no running number, and a fee
    // without its mark.
    EXPECT_EQ(HistoryCsvFile(records, 2),
              "日付,時間,(入口)路線名称,(入口)路線番号,(入口)料金所名称,(入口)料金所番号,"
              "(出口)路線名称,(出口)路線番号,(出口)料金所名称,(出口)料金所番号,料金\r\n"
              "2003年01月29日,14時25分36秒,東名高速,123,東京,456,名神高速,321,小牧,654,900\r\n"
              // Entry equals exit: five commas before the fee.
              "2004年01月01日,00時01分02秒,首都高速,001,箱崎,002,,,,,0\r\n");
}

TEST(HistoryCsv, EveryLineEndsWithCrLf) {
    std::vector<HistoryRecord> records(101, Named(kTrip, "a", "b", "c", "d"));
    const std::string file = HistoryCsvFile(records, 101);
    std::size_t lines = 0;
    // Checks both directions: a line feed needs a CR before it, and a CR needs a line feed after
    // it.
    for (std::size_t at = 0; at < file.size(); ++at) {
        if (file[at] == '\n') {
            ++lines;
            EXPECT_TRUE(at > 0 && file[at - 1] == '\r') << at;
        } else if (file[at] == '\r') {
            EXPECT_TRUE(at + 1 < file.size() && file[at + 1] == '\n') << at;
        }
    }
    // One header line and 101 records.
    EXPECT_EQ(lines, 102u);
    EXPECT_EQ(file.substr(file.size() - 2), "\r\n");
}

TEST(HistoryCsv, TextModeTranslatesEveryLineFeed) {
    // A line feed gets a CR even if one is already there, so "b\r\n" becomes "b\r\r\n". Text
    // passed in should therefore end its lines with a bare line feed.
    EXPECT_EQ(ToTextModeOutput("a\nb\r\n\n"), "a\r\nb\r\r\n\r\n");
    EXPECT_EQ(ToTextModeOutput(""), "");
}

}  // namespace
