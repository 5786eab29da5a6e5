// Version 1's records moved into version 2's table: each checked as a new
// record would be, the first read of a trip kept (with its vehicle and its
// sent mark) and the later ones counted as merged; what cannot be read is
// kept as unreadable.
#pragma once

class LedgerFile;

// Inside the upgrade's transaction; false after a database failure.
bool MoveVersionOneRecords(LedgerFile& file, int& merged, int& unreadable);
