#include "reader/read_session.h"

#include <algorithm>
#include <chrono>

#include "serial/serial_line.h"

SessionEnd ReadSession::Run(bool stopAtHistoryEnd, long silenceMilliseconds) {
    using Clock = std::chrono::steady_clock;
    Clock::time_point lastFrame = Clock::now();
    unsigned char buffer[kReceiveBufferSize];
    for (;;) {
        long timeout = -1;
        if (silenceMilliseconds >= 0) {
            const auto quiet = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - lastFrame);
            timeout = silenceMilliseconds - static_cast<long>(quiet.count());
            if (timeout <= 0) return SessionEnd::TimedOut;
        }
        int waiting = 0;
        switch (m_line.WaitForBytes(timeout, waiting)) {
        case SerialLine::Wait::Bytes:
            break;
        case SerialLine::Wait::Stopped:
            return SessionEnd::Stopped;
        case SerialLine::Wait::TimedOut:
            return SessionEnd::TimedOut;
        case SerialLine::Wait::Lost:
            return SessionEnd::Lost;
        }

        // The read leaves room for the zero stored after it; what does not
        // fit is read at the next wait, which finds it at once.
        const int wanted = std::min({waiting, m_path.Room(), kReceiveBufferSize - 1});
        if (wanted > 0) {
            if (!m_line.Read(buffer, wanted)) {
                m_path.DropHeld();
                continue;
            }
            m_path.Feed(buffer, wanted);
        }
        while (m_path.Next()) {
            const ReceiveStep& step = m_path.Step();
            if (step.kind != ReceiveStep::Kind::RejectedBytes) lastFrame = Clock::now();
            if (!step.Accepted()) continue;
            // The reply first: the unit waits for it, the user does not.
            m_line.Write(&step.reply, 1);
            if (step.status != StatusText::None) m_events.OnStatus(step.status);
            if (step.HistoryRecord()) m_events.OnHistoryFrame(m_path.Frame());
            if (step.HistoryEnd()) {
                m_events.OnHistoryEnd();
                if (stopAtHistoryEnd) return SessionEnd::HistoryEnd;
            }
        }
    }
}
