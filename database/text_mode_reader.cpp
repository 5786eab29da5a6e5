/*
 * Turns raw blocks from a source into text pieces through three layers: PeekRaw refills the
 * buffer, GetChar translates line ends and finds the end of the text, and ReadPiece collects
 * characters. Both end flags stay set once raised, so a reader makes a single pass.
 */
#include "database/text_mode_reader.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

constexpr int kCtrlZ = 0x1A;

}  // namespace

TextModeReader::TextModeReader(Source source) : m_source(std::move(source)) {}

TextModeReader TextModeReader::FromBytes(std::string_view bytes) {
    return TextModeReader([bytes, offset = std::size_t{0}](char* buffer, std::size_t size) mutable {
        const std::size_t count = std::min(size, bytes.size() - offset);
        std::memcpy(buffer, bytes.data() + offset, count);
        offset += count;
        return count;
    });
}

int TextModeReader::PeekRaw() {
    if (m_position == m_length) {
        if (m_sourceEnded) return -1;
        m_position = 0;
        m_length = m_source ? m_source(m_buffer, sizeof m_buffer) : 0;
        if (m_length == 0) {
            m_sourceEnded = true;
            return -1;
        }
    }
    // The unsigned cast keeps byte FF at 255, distinct from the -1 that means the end.
    return static_cast<unsigned char>(m_buffer[m_position]);
}

int TextModeReader::GetRaw() {
    const int byte = PeekRaw();
    if (byte >= 0) ++m_position;
    return byte;
}

int TextModeReader::GetChar() {
    if (m_textEnded) return -1;
    const int byte = GetRaw();
    // Text mode stops at Ctrl-Z; no trail byte of code page 932 is 0x1A, so
    // it never cuts a double-byte character.
    if (byte < 0 || byte == kCtrlZ) {
        m_textEnded = true;
        return -1;
    }
    // The peek may refill the buffer, so a CR LF split between two blocks still becomes one LF.
    if (byte == '\r' && PeekRaw() == '\n') return GetRaw();
    return byte;
}

bool TextModeReader::ReadPiece(std::string& piece) {
    piece.clear();
    while (piece.size() < kLineBufferSize - 1) {
        const int ch = GetChar();
        if (ch < 0) break;
        piece += static_cast<char>(ch);
        if (ch == '\n') break;
    }
    return !piece.empty();
}
