// The frames the on-board unit sends and the bytes that answer them.
#pragma once

#include "platform/win32/win32.h"

namespace frame {

inline constexpr BYTE kSetupLead = 0xF0;   // setup command, one byte
inline constexpr BYTE kDollarLead = 0x24;  // "$", one byte
inline constexpr BYTE kHashLead = 0x23;    // "#", followed by a type byte

// Types after "#".
inline constexpr BYTE kTypeCardStatus = 2;
inline constexpr BYTE kTypeHistoryEnd = 5;
inline constexpr BYTE kTypeHistory = 6;
inline constexpr BYTE kTypeInitialize = 8;

inline constexpr int kShortLength = 4;     // "#", type, one data byte, checksum
inline constexpr int kHistoryLength = 30;  // "#", 6, 27 record bytes, checksum
inline constexpr int kMaxLength = kHistoryLength;

// Card status byte of a card status frame.
inline constexpr BYTE kCardNotInserted = 1;
inline constexpr BYTE kCardInserted = 3;

inline constexpr BYTE kReplySetup = 0xF8;
inline constexpr BYTE kReplyAccepted = 0xAA;

// The last byte of a "#" frame: the sum of all bytes before it, modulo 256.
constexpr BYTE Checksum(const BYTE* bytes, int count) {
    unsigned sum = 0;
    for (int i = 0; i < count; ++i) sum += bytes[i];
    return static_cast<BYTE>(sum & 0xFFu);
}

}  // namespace frame
