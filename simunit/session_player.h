// Plays the unit's side of a session over the master side of a
// pseudo-terminal (or any descriptor): writes each frame, waits for its
// reply, resends what got none, and reports what happened to every frame.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "simunit/line_io.h"
#include "simunit/session_script.h"

namespace simunit {

enum class Verdict {
    Answered,     // exactly one reply, the right one
    Ignored,      // bytes the program must ignore got no reply
    NoReply,      // nothing came back, however often it was sent
    WrongReply,   // a reply other than the right one came back
    Duplicate,    // the right reply came back more than once
    Unexpected,   // bytes the program must ignore were answered
    Interrupted,  // the stop descriptor ended the wait
    NotSent,      // the session ended before this frame
};

bool IsGood(Verdict verdict);
const char* VerdictName(Verdict verdict);

struct ReplyEvent {
    BYTE byte = 0;
    int attempt = 0;                // 1 for the first send
    Clock::time_point arrivedAt;    // when poll saw it readable
    Clock::duration latency{};      // since that attempt's last byte was written
};

struct FrameReport {
    std::string label;
    std::vector<BYTE> bytes;
    std::optional<BYTE> expected;
    bool untilAnswered = false;     // as the script said
    int attempts = 0;
    int batchSize = 1;              // frames in the write of the first attempt
    Clock::time_point firstSentAt;
    std::vector<ReplyEvent> replies;
    // Replies to earlier sends of a frame sent until answered: the program
    // may have opened the port while one of them was on its way.
    int lateReplies = 0;
    Verdict verdict = Verdict::NotSent;

    // The latency of the reply that answered the frame, if one did.
    std::optional<Clock::duration> AnswerLatency() const;
};

struct RoundReport {
    std::vector<FrameReport> frames;
    std::vector<BYTE> strayReplies;  // came back after the last frame
    bool completed = false;          // every frame was played
    bool interrupted = false;

    // Completed, every frame answered exactly once and correctly (or ignored
    // as it must be), and nothing stray.
    bool Clean() const;
    // No frame went wrong; an interrupted round may still be faultless.
    bool Faultless() const;
};

struct PlayOptions {
    bool pace = false;
    Clock::duration resendTimeout = std::chrono::milliseconds(500);
    int retries = 3;  // resends after the first attempt
    int batch = 1;    // frames per write
    // How long bytes the program must ignore are watched for a reply, and
    // how long the line is watched after the last frame.
    Clock::duration quietTime = std::chrono::milliseconds(300);
    int stopFd = -1;  // readable: end at once
    // Each write goes out in pieces of random length with a random pause of
    // up to splitPause after each, as a line hands bytes to the far end's
    // reads at arbitrary points. The seed makes runs repeat; 0: whole writes.
    unsigned splitSeed = 0;
    Clock::duration splitPause = std::chrono::milliseconds(1);
    std::function<void(const FrameReport&)> onFrame;  // each frame once settled
};

RoundReport PlayRound(int fd, const std::vector<ScriptItem>& script, const PlayOptions& options);

}  // namespace simunit
