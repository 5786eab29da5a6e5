// Bytes written as hexadecimal text ("23 02 01 26"), so that test tables
// read like the frames on the line.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/win32/win32.h"

using Bytes = std::vector<BYTE>;

inline Bytes Hex(const std::string& text) {
    Bytes bytes;
    for (std::size_t at = 0; at < text.size();) {
        if (text[at] == ' ') {
            ++at;
            continue;
        }
        bytes.push_back(static_cast<BYTE>(std::strtoul(text.substr(at, 2).c_str(), nullptr, 16)));
        at += 2;
    }
    return bytes;
}

inline std::string HexText(const BYTE* bytes, int length) {
    std::string text;
    for (int i = 0; i < length; ++i) {
        char pair[4];
        std::snprintf(pair, sizeof pair, i == 0 ? "%02X" : " %02X", bytes[i]);
        text += pair;
    }
    return text;
}

inline std::string HexText(const Bytes& bytes) { return HexText(bytes.data(), static_cast<int>(bytes.size())); }

// Appends the checksum: the sum of all bytes so far, modulo 256.
inline Bytes WithChecksum(Bytes bytes) {
    unsigned sum = 0;
    for (const BYTE b : bytes) sum += b;
    bytes.push_back(static_cast<BYTE>(sum & 0xFF));
    return bytes;
}

// A history frame with the given record bytes (bytes 2 to 28) and a right
// checksum.
inline Bytes HistoryFrame(const Bytes& record) {
    Bytes frame(29, 0);
    frame[0] = 0x23;
    frame[1] = 0x06;
    for (std::size_t i = 0; i < record.size() && i + 2 < frame.size(); ++i) frame[i + 2] = record[i];
    return WithChecksum(frame);
}
