// The modal windows open on the window thread, innermost last, so that a
// request to end the program can close them from the inside out as the
// user would: each box with its Cancel (or No) answer, each dialog with
// its close box, and last the main window.
#pragma once

#include <functional>

namespace afx {

class ModalSession {
public:
    // dismiss(attempt): attempt 1 first, then 2, 3... while it stays open.
    explicit ModalSession(std::function<void(int attempt)> dismiss);
    ~ModalSession();
    ModalSession(const ModalSession&) = delete;
    ModalSession& operator=(const ModalSession&) = delete;

private:
    friend void DismissInnermost();
    std::function<void(int)> m_dismiss;
    int m_attempts = 0;
};

// Ends the program's modal windows, innermost first; a window opened later
// is closed as soon as it opens. The request is done once the last one has
// closed.
void RequestQuit();

void DismissInnermost();

}  // namespace afx
