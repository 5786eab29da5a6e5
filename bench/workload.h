// What the benchmark sends and names: card records, the database that names
// their places, and the scripts of frames the unit plays.
#pragma once

#include <string>
#include <vector>

#include "history/history_record.h"
#include "simunit/card.h"
#include "simunit/session_script.h"

namespace bench {

// Places are numbered from 0: place i is route 100 + i / 40, gate 1 + i % 40.
// The database's first lines name places 0 upwards, one a line, code page 932
// with CR LF line ends.
std::string DatabaseText(int lines);

// Records number first to first + count - 1, every one distinct from the
// others, their places spread over the first 2,000.
std::vector<simunit::CardRecord> MakeRecords(int first, int count);

// Frames that change the status line, in turn: setup, initialize, card
// inserted, card not inserted.
std::vector<simunit::ScriptItem> StatusFrames(int count);
std::vector<simunit::ScriptItem> HistoryFrames(const std::vector<simunit::CardRecord>& records);
// A "$" frame: answered without a status text, so its reply also tells that
// the record before it is in the list.
simunit::ScriptItem DollarFrame();
// Setup, initialize, card status and one frame per record; no history end,
// whose box would wait for a user.
std::vector<simunit::ScriptItem> SessionFrames(const std::vector<simunit::CardRecord>& records);

// Stored records as the table holds them after a session, named from the
// database: for the export.
std::vector<HistoryRecord> NamedRecords(int count);

}  // namespace bench
