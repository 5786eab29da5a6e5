// When a received record is one the table already holds.
#pragma once

#include <vector>

#include "history/history_record.h"

// Same route number and same gate number at entry and exit.
bool EntryEqualsExit(const HistoryRecord& record);

// Test A: same date, time and all four codes. Test B: the received record's
// entry equals its exit, and date, time and entry codes match the stored
// one (whose exit codes were emptied when it was stored). Names and fee
// never count.
bool IsSameHistory(const HistoryRecord& received, const HistoryRecord& stored);

// The index of the first of the first count records that holds the
// received one; -1 when it is new.
int FindStoredHistory(const std::vector<HistoryRecord>& records, int count, const HistoryRecord& received);

// What the table keeps of a received record: its seven decoded texts and no
// names.
HistoryRecord DecodedFields(const HistoryRecord& received);

// Empties the exit codes and names of a record whose entry equals its exit.
void DropExitWhenSameAsEntry(HistoryRecord& record);
