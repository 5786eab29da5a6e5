// Reads a file's bytes the way the original platform's C runtime reads a
// file opened in text mode ("rt") with fgets: CR LF becomes LF (a lone CR
// stays), Ctrl-Z ends the text, and a line longer than the buffer comes in
// pieces.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

class TextModeReader {
public:
    // fgets' buffer: at most 1022 characters and the terminating zero.
    static constexpr std::size_t kLineBufferSize = 1023;

    // Fills the buffer with up to size raw bytes; 0 means the end of the file
    // (or a read error, which ends it the same way).
    using Source = std::function<std::size_t(char* buffer, std::size_t size)>;

    explicit TextModeReader(Source source);
    // Reads an in-memory file; the bytes must outlive the reader.
    static TextModeReader FromBytes(std::string_view bytes);

    // The next piece fgets would give: up to and including a line feed, at
    // most kLineBufferSize - 1 characters. False at the end of the text.
    bool ReadPiece(std::string& piece);

private:
    int GetRaw();   // a raw byte, or -1 at the end
    int PeekRaw();  // the same without taking it
    int GetChar();  // a translated character, or -1 at the end

    Source m_source;
    char m_buffer[4096];
    std::size_t m_position = 0;
    std::size_t m_length = 0;
    bool m_sourceEnded = false;
    bool m_textEnded = false;
};
