#include "simunit/session_player.h"

#include <algorithm>
#include <random>

namespace simunit {

bool IsGood(Verdict verdict) {
    return verdict == Verdict::Answered || verdict == Verdict::Ignored;
}

const char* VerdictName(Verdict verdict) {
    switch (verdict) {
        case Verdict::Answered: return "ok";
        case Verdict::Ignored: return "ignored";
        case Verdict::NoReply: return "NO REPLY";
        case Verdict::WrongReply: return "WRONG REPLY";
        case Verdict::Duplicate: return "ANSWERED TWICE";
        case Verdict::Unexpected: return "ANSWERED (must be ignored)";
        case Verdict::Interrupted: return "interrupted";
        case Verdict::NotSent: return "not sent";
    }
    return "?";
}

std::optional<Clock::duration> FrameReport::AnswerLatency() const {
    if (!expected) return std::nullopt;
    for (const ReplyEvent& reply : replies) {
        if (reply.byte == *expected) return reply.latency;
    }
    return std::nullopt;
}

bool RoundReport::Faultless() const {
    return strayReplies.empty() &&
           std::all_of(frames.begin(), frames.end(), [](const FrameReport& f) {
               return IsGood(f.verdict) || f.verdict == Verdict::Interrupted ||
                      f.verdict == Verdict::NotSent;
           });
}

bool RoundReport::Clean() const {
    return completed && strayReplies.empty() &&
           std::all_of(frames.begin(), frames.end(),
                       [](const FrameReport& f) { return IsGood(f.verdict); });
}

namespace {

enum class Step { Done, Failed, Stopped };

constexpr auto kPauseAfterEmptyRead = std::chrono::milliseconds(20);

Verdict JudgeReplies(const FrameReport& frame) {
    int right = 0;
    for (const ReplyEvent& reply : frame.replies) {
        if (reply.byte != *frame.expected) return Verdict::WrongReply;
        ++right;
    }
    if (right == 0) return Verdict::NoReply;
    return right == 1 ? Verdict::Answered : Verdict::Duplicate;
}

bool HasRightReply(const FrameReport& frame) {
    return std::any_of(frame.replies.begin(), frame.replies.end(),
                       [&](const ReplyEvent& r) { return r.byte == *frame.expected; });
}

class RoundPlayer {
public:
    RoundPlayer(int fd, const std::vector<ScriptItem>& script, const PlayOptions& options)
        : fd_(fd), script_(script), options_(options), split_(options.splitSeed) {
        report_.frames.resize(script.size());
        for (std::size_t i = 0; i < script.size(); ++i) {
            report_.frames[i].label = script[i].label;
            report_.frames[i].bytes = script[i].bytes;
            report_.frames[i].expected = script[i].reply;
            report_.frames[i].untilAnswered = script[i].untilAnswered;
        }
    }

    RoundReport Play() {
        std::size_t next = 0;
        Step step = Step::Done;
        while (next < script_.size() && step == Step::Done) {
            const std::size_t count = GroupSize(next);
            if (!script_[next].reply) {
                step = PlayIgnored(next);
            } else if (count > 1) {
                step = PlayGroup(next, count);
            } else {
                step = PlaySingle(next);
            }
            for (std::size_t i = next; i < next + count; ++i) {
                if (options_.onFrame && report_.frames[i].verdict != Verdict::NotSent) {
                    options_.onFrame(report_.frames[i]);
                }
            }
            next += count;
        }
        report_.interrupted = step == Step::Stopped;
        report_.completed = step == Step::Done;
        if (report_.completed) WatchForStrays();
        return std::move(report_);
    }

private:
    // How many frames from `first` go out in one write.
    std::size_t GroupSize(std::size_t first) const {
        const auto batchable = [&](std::size_t i) {
            return script_[i].reply && !script_[i].untilAnswered;
        };
        if (options_.batch <= 1 || !batchable(first)) return 1;
        std::size_t count = 1;
        while (count < static_cast<std::size_t>(options_.batch) &&
               first + count < script_.size() && batchable(first + count)) {
            ++count;
        }
        return count;
    }

    WriteResult Send(const std::vector<BYTE>& bytes) {
        // A write that cannot finish within the resend time-out (the far end
        // is not reading) counts as a send that got no reply.
        const Clock::time_point deadline = Clock::now() + options_.resendTimeout;
        if (options_.splitSeed == 0) {
            return WriteBytes(fd_, bytes.data(), bytes.size(), options_.pace, deadline,
                              options_.stopFd);
        }
        WriteResult result;
        std::size_t done = 0;
        while (done < bytes.size()) {
            const std::size_t piece = 1 + split_() % (bytes.size() - done);
            result = WriteBytes(fd_, bytes.data() + done, piece, options_.pace, deadline,
                                options_.stopFd);
            done += piece;
            if (result.status != WaitStatus::Ready || done == bytes.size()) break;
            const auto pause = options_.splitPause * static_cast<long>(split_() % 1001) / 1000;
            if (const WaitStatus slept = SleepUntil(Clock::now() + pause, options_.stopFd);
                slept != WaitStatus::Ready) {
                result.status = slept;
                break;
            }
        }
        return result;
    }

    void StartAttempt(FrameReport& frame, int batchSize) {
        if (++frame.attempts == 1) {
            frame.firstSentAt = Clock::now();
            frame.batchSize = batchSize;
        }
    }

    // Waits for bytes until `deadline` and records each on `frame` as a reply
    // to its current attempt.
    WaitStatus Receive(FrameReport& frame, const WriteResult& sent, Clock::time_point deadline,
                       std::vector<BYTE>& got) {
        const WaitStatus status = WaitReadable(fd_, deadline, options_.stopFd);
        if (status != WaitStatus::Ready) return status;
        const Clock::time_point arrived = Clock::now();
        got.clear();
        if (!ReadAvailable(fd_, got)) {
            // Readable yet nothing to read: the far end has just closed.
            // Pause rather than spin until it is back or the time is up.
            SleepUntil(std::min(deadline, arrived + kPauseAfterEmptyRead), options_.stopFd);
        }
        for (BYTE b : got) {
            frame.replies.push_back(ReplyEvent{b, frame.attempts, arrived, arrived - sent.lastByteAt});
        }
        return status;
    }

    Step PlaySingle(std::size_t index) {
        const ScriptItem& item = script_[index];
        FrameReport& frame = report_.frames[index];
        std::vector<BYTE> got;
        for (;;) {
            if (!item.untilAnswered && frame.attempts > options_.retries) {
                frame.verdict = frame.replies.empty() ? Verdict::NoReply : Verdict::WrongReply;
                return Step::Failed;
            }
            StartAttempt(frame, 1);
            const WriteResult sent = Send(item.bytes);
            if (sent.status == WaitStatus::Stopped) return Stop(frame);
            if (sent.status == WaitStatus::Failed) {
                frame.verdict = Verdict::NoReply;
                return Step::Failed;
            }
            if (sent.status == WaitStatus::Timeout) continue;
            const Clock::time_point deadline = sent.lastByteAt + options_.resendTimeout;
            for (;;) {
                const WaitStatus status = Receive(frame, sent, deadline, got);
                if (status == WaitStatus::Stopped) return Stop(frame);
                if (status == WaitStatus::Failed) {
                    frame.verdict = Verdict::NoReply;
                    return Step::Failed;
                }
                if (status == WaitStatus::Timeout) break;
                if (std::find(got.begin(), got.end(), *item.reply) != got.end()) {
                    if (item.untilAnswered && frame.attempts > 1) CollectLateReplies(frame);
                    frame.verdict = JudgeReplies(frame);
                    return Step::Done;
                }
                if (!got.empty()) break;  // only wrong bytes: send again
            }
        }
    }

    // The frames go out in one write; the replies that come back are matched
    // to them in order, and the frames left without one are sent again, one
    // by one.
    Step PlayGroup(std::size_t first, std::size_t count) {
        std::vector<BYTE> bytes;
        for (std::size_t i = first; i < first + count; ++i) {
            bytes.insert(bytes.end(), script_[i].bytes.begin(), script_[i].bytes.end());
            StartAttempt(report_.frames[i], static_cast<int>(count));
        }
        const WriteResult sent = Send(bytes);
        if (sent.status == WaitStatus::Stopped) return Stop(report_.frames[first]);
        if (sent.status == WaitStatus::Ready) {
            const Clock::time_point deadline = sent.lastByteAt + options_.resendTimeout;
            std::size_t matched = 0;
            std::vector<BYTE> got;
            while (matched < count) {
                FrameReport scratch;
                const WaitStatus status = Receive(scratch, sent, deadline, got);
                if (status == WaitStatus::Stopped) return Stop(report_.frames[first + matched]);
                if (status != WaitStatus::Ready) break;
                for (ReplyEvent reply : scratch.replies) {
                    // Surplus replies land on the last frame and show as duplicates.
                    FrameReport& frame = report_.frames[first + std::min(matched, count - 1)];
                    reply.attempt = 1;
                    frame.replies.push_back(reply);
                    ++matched;
                }
            }
        }
        for (std::size_t i = first; i < first + count; ++i) {
            FrameReport& frame = report_.frames[i];
            if (HasRightReply(frame)) {
                frame.verdict = JudgeReplies(frame);
                continue;
            }
            const Step step = PlaySingle(i);
            if (step != Step::Done) return step;
        }
        return Step::Done;
    }

    Step PlayIgnored(std::size_t index) {
        FrameReport& frame = report_.frames[index];
        StartAttempt(frame, 1);
        const WriteResult sent = Send(script_[index].bytes);
        if (sent.status == WaitStatus::Stopped) return Stop(frame);
        if (sent.status != WaitStatus::Ready) {
            frame.verdict = Verdict::NoReply;
            return Step::Failed;
        }
        const Clock::time_point deadline = sent.lastByteAt + options_.quietTime;
        std::vector<BYTE> got;
        WaitStatus status = WaitStatus::Ready;
        while (status == WaitStatus::Ready) status = Receive(frame, sent, deadline, got);
        if (status == WaitStatus::Stopped) return Stop(frame);
        frame.verdict = frame.replies.empty() ? Verdict::Ignored : Verdict::Unexpected;
        return Step::Done;
    }

    // After a frame sent until answered got its reply, more of the same reply
    // may follow for the earlier sends; anything else is still wrong.
    void CollectLateReplies(FrameReport& frame) {
        const Clock::time_point deadline = Clock::now() + options_.resendTimeout;
        std::vector<BYTE> got;
        while (WaitReadable(fd_, deadline, options_.stopFd) == WaitStatus::Ready) {
            got.clear();
            if (!ReadAvailable(fd_, got)) break;
            const Clock::time_point arrived = Clock::now();
            for (BYTE b : got) {
                if (b == *frame.expected) {
                    ++frame.lateReplies;
                } else {
                    frame.replies.push_back(ReplyEvent{b, frame.attempts, arrived, {}});
                }
            }
        }
        // Only the one right reply counts as the answer.
        std::size_t right = 0;
        std::erase_if(frame.replies, [&](const ReplyEvent& r) {
            if (r.byte != *frame.expected) return false;
            if (++right == 1) return false;
            ++frame.lateReplies;
            return true;
        });
    }

    void WatchForStrays() {
        const Clock::time_point deadline = Clock::now() + options_.quietTime;
        while (WaitReadable(fd_, deadline, options_.stopFd) == WaitStatus::Ready) {
            if (!ReadAvailable(fd_, report_.strayReplies)) break;
        }
    }

    Step Stop(FrameReport& frame) {
        frame.verdict = Verdict::Interrupted;
        return Step::Stopped;
    }

    int fd_;
    const std::vector<ScriptItem>& script_;
    const PlayOptions& options_;
    std::minstd_rand split_;
    RoundReport report_;
};

}  // namespace

RoundReport PlayRound(int fd, const std::vector<ScriptItem>& script, const PlayOptions& options) {
    return RoundPlayer(fd, script, options).Play();
}

}  // namespace simunit
