// tollvue-simunit: plays an ETC on-board unit on a pseudo-terminal that the
// program finds as its serial port.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "simunit/card.h"
#include "simunit/command_line.h"
#include "simunit/port_link.h"
#include "simunit/pseudo_terminal.h"
#include "simunit/report_text.h"
#include "simunit/sample_card.h"
#include "simunit/session_player.h"
#include "simunit/session_script.h"

namespace {

constexpr int kExitClean = 0;
constexpr int kExitFaults = 1;
constexpr int kExitSetup = 2;

int stopPipe[2] = {-1, -1};

extern "C" void OnStopSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = write(stopPipe[1], &byte, 1);
}

bool InstallStopSignals() {
    if (pipe2(stopPipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    struct sigaction action{};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    return sigaction(SIGINT, &action, nullptr) == 0 && sigaction(SIGTERM, &action, nullptr) == 0;
}

struct RunTotals {
    int rounds = 0;
    int cleanRounds = 0;
    int frames = 0;
    int resends = 0;
    int faults = 0;
    bool faultless = true;
    bool lastRoundCompleted = false;
    simunit::LatencyStats latency;
};

void Tally(const simunit::RoundReport& round, RunTotals& totals) {
    for (const simunit::FrameReport& frame : round.frames) {
        if (frame.verdict == simunit::Verdict::NotSent) continue;
        ++totals.frames;
        totals.resends += frame.attempts > 1 ? frame.attempts - 1 : 0;
        if (!simunit::IsGood(frame.verdict) && frame.verdict != simunit::Verdict::Interrupted) {
            ++totals.faults;
        }
        // A setup sent while the program was not yet listening may be
        // answered late; its latency measures the program's start, not it.
        const bool handshakeWait = frame.untilAnswered && frame.attempts > 1;
        if (frame.verdict == simunit::Verdict::Answered && !handshakeWait) {
            if (const auto latency = frame.AnswerLatency()) totals.latency.Add(*latency);
        }
    }
    totals.faultless = totals.faultless && round.Faultless();
    totals.lastRoundCompleted = round.completed;
    if (round.completed) ++totals.rounds;
    if (round.Clean()) ++totals.cleanRounds;
}

}  // namespace

int main(int argc, char** argv) {
    const simunit::CommandLineResult command =
        simunit::ParseCommandLine({argv + 1, argv + argc}, "");
    if (!command.ok) {
        std::fprintf(stderr, "tollvue-simunit: %s\n%s", command.error.c_str(),
                     simunit::UsageText());
        return kExitSetup;
    }
    const simunit::ToolOptions& options = command.options;
    if (options.help) {
        std::fputs(simunit::UsageText(), stdout);
        return kExitClean;
    }
    if (options.version) {
        std::printf("tollvue-simunit %s\n", TOLLVUE_VERSION);
        return kExitClean;
    }

    const simunit::CardParseResult card = options.cardPath.empty()
                                              ? simunit::ParseCard(simunit::kSampleCard, "the sample card")
                                              : simunit::LoadCardFile(options.cardPath);
    if (!card.ok) {
        std::fprintf(stderr, "tollvue-simunit: %s\n", card.error.c_str());
        return kExitSetup;
    }
    const std::string configHome = simunit::ConfigHome();
    if (configHome.empty()) {
        std::fprintf(stderr, "tollvue-simunit: neither XDG_CONFIG_HOME nor HOME is set\n");
        return kExitSetup;
    }
    if (!InstallStopSignals()) {
        std::perror("tollvue-simunit: signals");
        return kExitSetup;
    }
    simunit::PseudoTerminal pty;
    if (!pty.ok()) {
        std::fprintf(stderr, "tollvue-simunit: %s\n", pty.error().c_str());
        return kExitSetup;
    }
    simunit::PortLink link;
    std::string error;
    if (!link.Create(simunit::PortLinkPath(configHome, options.port), pty.slavePath(), error,
                     options.replaceLink)) {
        std::fprintf(stderr, "tollvue-simunit: %s\n", error.c_str());
        return kExitSetup;
    }
    std::printf("COM%d: %s -> %s (%s)\ncard %s: %zu records%s\nwaiting for the program...\n",
                options.port, link.path().c_str(), pty.slavePath().c_str(),
                simunit::LinkChangeText(link.change(), link.previousTarget()).c_str(),
                options.cardPath.c_str(), card.card.records.size(),
                card.card.inserted ? "" : " (no card inserted)");
    std::fflush(stdout);

    simunit::ScriptOptions scriptOptions;
    scriptOptions.garbage = options.garbage;
    scriptOptions.badChecksum = options.badChecksum;
    std::vector<simunit::ScriptItem> script = simunit::BuildSessionScript(card.card, scriptOptions);
    // The unit cannot know when the program opens the port, nor when it
    // closes its history-end message, so the setup goes out until answered.
    script.front().untilAnswered = true;

    int round = 1;
    std::size_t number = 0;
    simunit::PlayOptions play;
    play.pace = options.pace;
    play.resendTimeout = std::chrono::milliseconds(options.resendMs);
    play.quietTime = play.resendTimeout;
    play.retries = options.retries;
    play.batch = options.batch;
    play.splitSeed = static_cast<unsigned>(options.split);
    play.stopFd = stopPipe[0];
    play.onFrame = [&](const simunit::FrameReport& frame) {
        ++number;
        if (!options.quiet || !simunit::IsGood(frame.verdict)) {
            std::printf("%s\n", simunit::FormatFrameLine(round, number, frame).c_str());
            std::fflush(stdout);
        }
    };

    RunTotals totals;
    for (;; ++round) {
        number = 0;
        const simunit::RoundReport report = simunit::PlayRound(pty.master(), script, play);
        Tally(report, totals);
        if (!report.strayReplies.empty()) {
            std::printf("round %d: STRAY REPLIES after the last frame: %s\n", round,
                        simunit::HexBytes(report.strayReplies).c_str());
        }
        if (!report.completed || !options.repeat) break;
        if (options.rounds > 0 && round >= options.rounds) break;
    }
    const std::string undone = link.Remove();
    if (!undone.empty()) std::printf("COM%d: %s\n", options.port, undone.c_str());

    std::printf("rounds %d (%d clean), frames %d, resends %d, faults %d; reply latency %s\n",
                totals.rounds, totals.cleanRounds, totals.frames, totals.resends, totals.faults,
                totals.latency.Summary().c_str());
    // A run stopped by a signal between rounds of --repeat is complete; a
    // single session must have been played to its end.
    const bool complete = options.repeat ? totals.rounds > 0 : totals.lastRoundCompleted;
    return totals.faultless && complete ? kExitClean : kExitFaults;
}
