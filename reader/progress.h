// The reader's progress on standard error: one line that is rewritten in
// place on a terminal, a line per change otherwise.
#pragma once

#include <cstdio>
#include <string>

class Progress {
public:
    Progress(std::FILE* stream, bool terminal, bool quiet) : m_stream(stream), m_terminal(terminal), m_quiet(quiet) {}
    ~Progress() { EndLine(); }
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // The session's state; nothing when quiet.
    void Show(const std::string& line);
    // A line of its own that is not progress (connected, written); nothing
    // when quiet.
    void Note(const std::string& text);
    // Warnings and errors, always.
    void Message(const std::string& text);

private:
    void EndLine();

    std::FILE* m_stream;
    bool m_terminal;
    bool m_quiet;
    bool m_lineOpen = false;  // an updating line waits for its end
};
