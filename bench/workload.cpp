#include "bench/workload.h"

#include <cstdio>

#include "protocol/frame.h"
#include "simunit/frame_encoder.h"
#include "tests/support/cp932.h"

namespace bench {
namespace {

constexpr int kGatesPerRoute = 40;
constexpr int kFirstRoute = 100;
// Places 0 to 1,999 cover routes 100 to 149, so route and gate numbers both fit in three digits.
constexpr int kNamedPlaces = 2000;

int RouteOf(int place) { return kFirstRoute + place / kGatesPerRoute; }
int GateOf(int place) { return 1 + place % kGatesPerRoute; }

// The unit keeps a number as three 4-bit decimal digits.
unsigned Bcd(int number) {
    // 147 becomes 0x147; a thousands digit would be lost.
    const auto n = static_cast<unsigned>(number);
    return ((n / 100 % 10) << 8) | ((n / 10 % 10) << 4) | (n % 10);
}

std::string RouteName(int place) { return "第" + std::to_string(RouteOf(place)) + "号線"; }
std::string GateName(int place) {
    return "料金所" + std::to_string(RouteOf(place)) + "-" + std::to_string(GateOf(place));
}

std::string Digits(int value, int width) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*d", width, value);
    return text;
}

// Printing the packed digits in hexadecimal gives the decimal number back, padded to three: 40
// becomes 0x040, then "040".
std::string Code(int number) {
    char text[8];
    std::snprintf(text, sizeof text, "%03x", Bcd(number));
    return text;
}

// Two places per record, far apart, so that lookups go deep into the table.
int EntryPlace(int record) { return (record * 7919) % kNamedPlaces; }
// Neither factor shares a divisor with 2,000, so 2,000 records in a row visit each place once.
// Record 1 enters at 1919 and leaves at 1706. The product must fit in an int, which with 32 bits
// holds up to record 20,505.
int ExitPlace(int record) { return (record * 104729 + 977) % kNamedPlaces; }

}  // namespace

// Place 45 gives route 101 and gate 6. With fewer than 2,000 lines, some records refer to places
// the text does not name.
std::string DatabaseText(int lines) {
    std::string utf8;
    for (int place = 0; place < lines; ++place) {
        utf8 += RouteName(place) + "," + GateName(place) + "," + std::to_string(RouteOf(place)) + "," +
                std::to_string(GateOf(place)) + "\r\n";
    }
    return test_support::Cp932(utf8);
}

// A record depends on its number alone, so separate calls with adjoining ranges give the same
// records as one call over both.
std::vector<simunit::CardRecord> MakeRecords(int first, int count) {
    std::vector<simunit::CardRecord> records;
    for (int i = first; i < first + count; ++i) {
        simunit::CardRecord r;
        // One record a day, so that no two share a date.
        r.year = 2001 + i / 336;
        // Each month has 28 days here, which keeps every date valid, and a year takes 12 * 28 =
        // 336 records. Record 400 falls on 9 March 2002.
        r.month = 1 + i / 28 % 12;
        r.day = 1 + i % 28;
        r.hour = i % 24;
        r.minute = i * 7 % 60;
        r.second = i * 2 % 60;
        r.entryRoute = Bcd(RouteOf(EntryPlace(i)));
        r.entryGate = Bcd(GateOf(EntryPlace(i)));
        r.exitRoute = Bcd(RouteOf(ExitPlace(i)));
        r.exitGate = Bcd(GateOf(ExitPlace(i)));
        // Fees run from 100 to 5,099.
        r.fee = static_cast<unsigned>(100 + i * 37 % 5000);
        records.push_back(r);
    }
    return records;
}

std::vector<simunit::ScriptItem> StatusFrames(int count) {
    const std::vector<simunit::ScriptItem> cycle = {
        {"setup", {frame::kSetupLead}, frame::kReplySetup, false},
        {"initialize", simunit::MakeShortFrame(frame::kTypeInitialize, 0), frame::kReplyAccepted, false},
        {"card inserted", simunit::MakeShortFrame(frame::kTypeCardStatus, frame::kCardInserted), frame::kReplyAccepted,
         false},
        {"card not inserted", simunit::MakeShortFrame(frame::kTypeCardStatus, frame::kCardNotInserted),
         frame::kReplyAccepted, false},
    };
    std::vector<simunit::ScriptItem> script;
    // The count need not be a multiple of four: six frames end with a second setup and initialize.
    for (int i = 0; i < count; ++i) script.push_back(cycle[static_cast<std::size_t>(i) % cycle.size()]);
    return script;
}

std::vector<simunit::ScriptItem> HistoryFrames(const std::vector<simunit::CardRecord>& records) {
    std::vector<simunit::ScriptItem> script;
    for (const simunit::CardRecord& record : records) {
        const simunit::HistoryFrame bytes = simunit::EncodeHistoryFrame(record);
        script.push_back({"history", {bytes.begin(), bytes.end()}, frame::kReplyAccepted, false});
    }
    return script;
}

simunit::ScriptItem DollarFrame() { return {"dollar", {frame::kDollarLead}, frame::kReplyAccepted, false}; }

std::vector<simunit::ScriptItem> SessionFrames(const std::vector<simunit::CardRecord>& records) {
    std::vector<simunit::ScriptItem> script = simunit::BuildSessionScript(simunit::Card{true, records}, {});
    // Relies on the built script having the history end as its last item; otherwise a different
    // frame would be lost.
    script.pop_back();  // the history end
    return script;
}

std::vector<HistoryRecord> NamedRecords(int count) {
    std::vector<HistoryRecord> stored;
    for (const simunit::CardRecord& r : MakeRecords(0, count)) {
        // The size so far equals the record's number only because MakeRecords starts at 0 here;
        // another start would name the wrong places.
        const int entry = EntryPlace(static_cast<int>(stored.size()));
        const int exit = ExitPlace(static_cast<int>(stored.size()));
        HistoryRecord h;
        h.date = (Digits(r.year, 4) + Digits(r.month, 2) + Digits(r.day, 2)).c_str();
        h.time = (Digits(r.hour, 2) + Digits(r.minute, 2) + Digits(r.second, 2)).c_str();
        // Record 1 enters at place 1919, so its codes are "147" and "040".
        h.entryRouteNumber = Code(RouteOf(entry)).c_str();
        h.entryGateNumber = Code(GateOf(entry)).c_str();
        h.exitRouteNumber = Code(RouteOf(exit)).c_str();
        h.exitGateNumber = Code(GateOf(exit)).c_str();
        h.entryRouteName = test_support::Cp932(RouteName(entry)).c_str();
        h.entryGateName = test_support::Cp932(GateName(entry)).c_str();
        h.exitRouteName = test_support::Cp932(RouteName(exit)).c_str();
        h.exitGateName = test_support::Cp932(GateName(exit)).c_str();
        h.fee = std::to_string(r.fee).c_str();
        stored.push_back(h);
    }
    return stored;
}

}  // namespace bench
