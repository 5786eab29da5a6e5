// The simulated unit against the program's own decoder and database code.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "database/route_gate_loader.h"
#include "database/route_gate_lookup.h"
#include "database/text_mode_reader.h"
#include "protocol/history_decoder.h"
#include "simunit/card.h"
#include "simunit/frame_encoder.h"

namespace {

using simunit::CardRecord;

std::string DateText(const CardRecord& r) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d", r.year, r.month, r.day);
    return text;
}

std::string TimeText(const CardRecord& r) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d%02d%02d", r.hour, r.minute, r.second);
    return text;
}

std::string Code(unsigned code) {
    char text[8];
    std::snprintf(text, sizeof text, "%03x", code);
    return text;
}

TEST(EncodedHistoryFrame, DecodesBackToItsRecord) {
    const CardRecord records[] = {
        {2026, 11, 3, 8, 15, 42, 0x123, 0x456, 0x321, 0x654, 1250},
        {2003, 1, 29, 14, 25, 36, 0x0AB, 0x00C, 0x1A3, 0xFFF, 900},
        {2000, 1, 1, 0, 0, 0, 0x001, 0x000, 0x000, 0x001, 0},
        {2063, 12, 31, 23, 59, 58, 0x999, 0x999, 0x999, 0x999, 65535},
        {2024, 2, 29, 12, 0, 2, 0x110, 0x215, 0x110, 0x215, 500},
    };
    for (const CardRecord& r : records) {
        for (const BYTE filler : {BYTE{0x00}, BYTE{0xFF}, BYTE{0x5A}}) {
            SCOPED_TRACE(simunit::FormatCardRecord(r) + " filler " + std::to_string(filler));
            const auto bytes = simunit::EncodeHistoryFrame(r, filler);
            const HistoryRecord decoded = DecodeHistoryFrame(bytes.data());
            EXPECT_EQ(std::string(decoded.date), DateText(r));
            EXPECT_EQ(std::string(decoded.time), TimeText(r));
            EXPECT_EQ(std::string(decoded.entryRouteNumber), Code(r.entryRoute));
            EXPECT_EQ(std::string(decoded.entryGateNumber), Code(r.entryGate));
            EXPECT_EQ(std::string(decoded.exitRouteNumber), Code(r.exitRoute));
            EXPECT_EQ(std::string(decoded.exitGateNumber), Code(r.exitGate));
            EXPECT_EQ(std::string(decoded.fee), std::to_string(r.fee));
        }
    }
}

TEST(Samples, DatabaseNamesEveryPlaceOnTheCardButOne) {
    std::ifstream file(TOLLVUE_SAMPLES_DIR "/etcdatabase.csv", std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    const std::string database = bytes.str();
    TextModeReader reader = TextModeReader::FromBytes(database);
    std::vector<RouteGateEntry> entries;
    std::vector<int> reported;
    ReadRouteGateEntries(reader, entries, [&](int line) { reported.push_back(line); });
    EXPECT_TRUE(reported.empty()) << "the header line must be dropped without a message";
    ASSERT_FALSE(entries.empty());

    const auto card = simunit::LoadCardFile(TOLLVUE_SAMPLES_DIR "/card.txt");
    ASSERT_TRUE(card.ok) << card.error;
    std::vector<std::string> unnamed;
    for (const CardRecord& r : card.card.records) {
        for (const auto& [route, gate] : {std::pair{r.entryRoute, r.entryGate},
                                          std::pair{r.exitRoute, r.exitGate}}) {
            const RouteGateEntry* entry = FindRouteGate(entries, Code(route), Code(gate));
            if (!entry) {
                unnamed.push_back(Code(route) + " " + Code(gate));
                continue;
            }
            EXPECT_FALSE(entry->routeName.IsEmpty());
            EXPECT_FALSE(entry->gateName.IsEmpty());
        }
    }
    ASSERT_EQ(unnamed.size(), 1u) << "one place on the card shows NONE";
}

}  // namespace
