// What every reader of the ledger asks of it, the same for the file on this
// PC and the fleet's server: a page of records in date order or sorted by a
// column, and totals counted by the database, never by loading every record.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ledger/ledger_record.h"

class RouteGateNames;

// A road or gate as the user gives it: a number finds that code, a text
// finds the names that hold it. A name is the current database's for a
// place it knows, otherwise the one kept with the record (or NONE).
struct PlaceFilter {
    std::string text;           // UTF-8; empty: every place
    std::optional<int> number;  // the text as a code, when it is one
    // Places as route * 1000 + gate: those whose database name holds the
    // text, and every place the database names.
    std::vector<int> namedPlaces;
    std::vector<int> knownPlaces;
    bool Empty() const { return text.empty(); }
};

// The filter for text over database (null: no database).
PlaceFilter MakePlaceFilter(const std::string& text, const RouteGateNames* database);

// What the driver says of a trip, for a claim.
enum class RecordUse { None, Business, Private };

struct RecordMarks {
    RecordUse use = RecordUse::None;
    std::string purpose;  // UTF-8; empty when none
    std::string note;
    bool hidden = false;  // kept, but out of lists, totals and exports unless asked for
    std::optional<std::chrono::sys_seconds> markedAt;  // when a mark last changed
    friend bool operator==(const RecordMarks&, const RecordMarks&) = default;
};

enum class UseFilter { Any, Business, Private, Unmarked };

struct RecordSelection {
    std::optional<std::chrono::year_month_day> from;  // inclusive
    std::optional<std::chrono::year_month_day> to;
    std::optional<std::string> vehicle;  // none: every vehicle
    PlaceFilter place;
    UseFilter use = UseFilter::Any;
    bool withHidden = false;  // hidden records too
    std::optional<std::chrono::seconds> time;  // one time of day (with from and to: one record)
};

enum class RecordOrder { DateTime, Entry, Exit, Fee, Vehicle };
// Ties go by date and time, then in the order the records were read.
struct RecordSort {
    RecordOrder by = RecordOrder::DateTime;
    bool descending = false;
};

struct KeptRecord {
    std::int64_t id = 0;  // the order read, in the store that holds it
    LedgerRecord record;
    RecordMarks marks;
};

// Use: key "business", "private" or "" (none).
enum class TotalsBy { Month, EntryRoad, ExitRoad, Vehicle, Use };

struct LedgerTotal {
    std::string key;  // "2026-10", a road's code ("110"), a vehicle; "" for the grand total
    int road = -1;    // the road's code, for EntryRoad and ExitRoad
    std::optional<std::string> storedName;  // a road's name as kept with one of its records
    std::int64_t count = 0;
    std::int64_t fee = 0;
};

// Each call returns false after a failure, with Error() saying why in the
// database's own words (and, for the server, without a password).
class LedgerQueries {
public:
    virtual ~LedgerQueries() = default;

    virtual bool Total(const RecordSelection& selection, LedgerTotal& total) = 0;
    // Oldest month, lowest road code, vehicle in text order first.
    virtual bool Totals(const RecordSelection& selection, TotalsBy by, std::vector<LedgerTotal>& totals) = 0;
    virtual bool Page(const RecordSelection& selection, const RecordSort& sort, std::int64_t offset, int limit,
                      std::vector<KeptRecord>& records) = 0;
    // Every selected record in order, one at a time; visit returns false to stop.
    virtual bool Each(const RecordSelection& selection, const RecordSort& sort,
                      const std::function<bool(const KeptRecord&)>& visit) = 0;
    virtual bool Vehicles(std::vector<std::string>& vehicles) = 0;
    // Months that hold records, oldest first, as the date filters open on them.
    virtual bool Span(std::optional<std::chrono::year_month_day>& first,
                      std::optional<std::chrono::year_month_day>& last) = 0;

    virtual const std::string& Error() const = 0;
};
