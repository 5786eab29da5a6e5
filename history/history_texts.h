// The history table's texts, in code page 932.
#pragma once

namespace history_text {

// Date, time and fee marks of the list rows and the file.
extern const char kYear[];
extern const char kMonth[];
extern const char kDay[];
extern const char kHour[];
extern const char kMinute[];
extern const char kSecond[];
extern const char kYen[];

// The eleven titles of the file's header line.
inline constexpr int kCsvFieldCount = 11;
extern const char* const kCsvHeader[kCsvFieldCount];

// Status line.
extern const char kExistingRecord[];
extern const char kNewRecord[];

// Convert's caption names what its next press does.
extern const char kConvertNamesToNumbers[];
extern const char kConvertNumbersToNames[];

// Message boxes.
extern const char kNothingToClear[];
extern const char kClearQuestion[];
extern const char kNothingToSave[];
extern const char kOpenFailed[];
extern const char kWriteFailed[];
extern const char kSaved[];

// The Save-As dialog.
extern const char kSaveFileName[];
extern const char kSaveFilter[];

}  // namespace history_text
