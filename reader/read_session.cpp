#include "reader/read_session.h"

#include <algorithm>
#include <chrono>

#include "reader/line_transfers.h"
#include "serial/serial_line.h"

SessionEnd ReadSession::Run(bool stopAtHistoryEnd, long silenceMilliseconds) {
    using Clock = std::chrono::steady_clock;
    Clock::time_point lastFrame = Clock::now();
    unsigned char buffer[kReceiveBufferSize];
    const int line = m_line.Descriptor();
    const long replyLimit = m_line.WriteMilliseconds(1);
    for (;;) {
        long timeout = -1;
        if (silenceMilliseconds >= 0) {
            const auto quiet = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - lastFrame);
            timeout = silenceMilliseconds - static_cast<long>(quiet.count());
            if (timeout <= 0) return SessionEnd::TimedOut;
        }
        switch (WaitForLine(line, m_stopFd, timeout)) {
        case LineWait::Bytes:
            break;
        case LineWait::Stopped:
            return SessionEnd::Stopped;
        case LineWait::TimedOut:
            return SessionEnd::TimedOut;
        case LineWait::Lost:
            return SessionEnd::Lost;
        }

        // What does not fit is read once the frames held have been taken.
        const int got = ReadFromLine(line, buffer, std::min<int>(m_path.Room(), sizeof buffer));
        if (got < 0) return SessionEnd::Lost;
        m_path.Feed(buffer, got);
        while (m_path.Next()) {
            const ReceiveStep& step = m_path.Step();
            if (step.kind != ReceiveStep::Kind::RejectedBytes) lastFrame = Clock::now();
            if (!step.Accepted()) continue;
            // The reply first: the unit waits for it, the user does not.
            WriteToLine(line, &step.reply, 1, replyLimit);
            if (step.status != StatusText::None) m_events.OnStatus(step.status);
            if (step.HistoryRecord()) m_events.OnHistoryFrame(m_path.Frame());
            if (step.HistoryEnd()) {
                m_events.OnHistoryEnd();
                if (stopAtHistoryEnd) return SessionEnd::HistoryEnd;
            }
        }
    }
}
