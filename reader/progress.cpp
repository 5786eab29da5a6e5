/*
 * Writes progress and messages to one stream; m_lineOpen marks a rewritten line that has no
 * newline yet, so Message and the destructor end it through EndLine before anything else follows.
 */
#include "reader/progress.h"

void Progress::Show(const std::string& line) {
    if (m_quiet) return;
    if (m_terminal) {
        // Back to the start of the line and clear it.
        std::fprintf(m_stream, "\r\033[K%s", line.c_str());
        m_lineOpen = true;
    } else {
        std::fprintf(m_stream, "%s\n", line.c_str());
    }
    std::fflush(m_stream);
}

void Progress::Note(const std::string& text) {
    if (!m_quiet) Message(text);
}

void Progress::Message(const std::string& text) {
    EndLine();
    std::fprintf(m_stream, "%s\n", text.c_str());
    std::fflush(m_stream);
}

void Progress::EndLine() {
    if (!m_lineOpen) return;
    std::fputc('\n', m_stream);
    m_lineOpen = false;
}
