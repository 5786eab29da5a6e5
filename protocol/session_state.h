#pragma once

// SessionState: the code of the last message accepted from the unit.
enum SessionStateCode {
    SetupReceived = 16,
    InitializeReceived = 17,
    CardNotInserted = 18,
    CardConfirmed = 19,
    DollarReceived = 20,
    HistoryDataReceived = 21,
    HistoryEndReceived = 22,
};
