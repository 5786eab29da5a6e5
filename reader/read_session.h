// The session with the unit as the reader serves it: the line, the receive
// path every front end runs, and the replies. What becomes of the steps
// besides the reply is the caller's.
#pragma once

#include "protocol/receive_path.h"

class SerialLine;

class SessionEvents {
public:
    virtual ~SessionEvents() = default;
    // Each is called after the frame's reply has gone out.
    virtual void OnStatus(StatusText status) = 0;
    virtual void OnHistoryFrame(const unsigned char* frame) = 0;
    virtual void OnHistoryEnd() = 0;
};

enum class SessionEnd {
    HistoryEnd,  // only when asked to stop there
    Stopped,
    TimedOut,  // no frame for the time given
    Lost,      // the device has gone
};

class ReadSession {
public:
    // stopFd: readable once the reader must stop.
    ReadSession(const SerialLine& line, int stopFd, SessionEvents& events)
        : m_line(line), m_stopFd(stopFd), m_events(events) {}

    // Serves the line until one of the ends. silenceMilliseconds below 0
    // waits for frames without a limit.
    SessionEnd Run(bool stopAtHistoryEnd, long silenceMilliseconds);

    // After the line was opened again: a frame in progress is gone.
    void DropHeld() { m_path.DropHeld(); }

private:
    const SerialLine& m_line;
    const int m_stopFd;
    SessionEvents& m_events;
    ReceivePath m_path;
};
