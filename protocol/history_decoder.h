#pragma once

#include "history/history_record.h"
#include "platform/win32/win32.h"

// The seven texts of a 30-byte history frame; the four names stay empty.
HistoryRecord DecodeHistoryFrame(const BYTE* frame);
