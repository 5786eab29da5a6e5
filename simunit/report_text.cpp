#include "simunit/report_text.h"

#include <algorithm>
#include <cstdio>

namespace simunit {
namespace {

std::string Milliseconds(long long microseconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", static_cast<double>(microseconds) / 1000.0);
    return text;
}

long long Microseconds(Clock::duration d) {
    return std::chrono::duration_cast<std::chrono::microseconds>(d).count();
}

}  // namespace

std::string HexBytes(const std::vector<BYTE>& bytes) {
    std::string text;
    char hex[4];
    for (BYTE b : bytes) {
        std::snprintf(hex, sizeof hex, "%s%02X", text.empty() ? "" : " ", b);
        text += hex;
    }
    return text;
}

std::string FormatFrameLine(int round, std::size_t number, const FrameReport& frame) {
    std::string line = "round " + std::to_string(round) + " #" + std::to_string(number) + " " +
                       frame.label + " | sent " + HexBytes(frame.bytes);
    if (frame.batchSize > 1) line += " (in a write of " + std::to_string(frame.batchSize) + ")";
    if (frame.attempts > 1) line += " x" + std::to_string(frame.attempts);
    std::vector<BYTE> replies;
    for (const ReplyEvent& reply : frame.replies) replies.push_back(reply.byte);
    line += " | reply " + (replies.empty() ? std::string("none") : HexBytes(replies));
    if (const auto latency = frame.AnswerLatency()) {
        line += " after " + Milliseconds(Microseconds(*latency)) + " ms";
    }
    if (frame.lateReplies > 0) line += " (+" + std::to_string(frame.lateReplies) + " late)";
    return line + " | " + VerdictName(frame.verdict);
}

void LatencyStats::Add(Clock::duration latency) { samples_.push_back(Microseconds(latency)); }

std::string LatencyStats::Summary() const {
    if (samples_.empty()) return "none";
    std::vector<long long> sorted = samples_;
    std::sort(sorted.begin(), sorted.end());
    const auto at = [&](std::size_t percent) {
        return sorted[std::min(sorted.size() - 1, sorted.size() * percent / 100)];
    };
    return "min " + Milliseconds(sorted.front()) + " median " + Milliseconds(at(50)) + " p99 " +
           Milliseconds(at(99)) + " max " + Milliseconds(sorted.back()) + " ms";
}

std::string ReportText(const RoundReport& report) {
    std::string text;
    for (std::size_t i = 0; i < report.frames.size(); ++i) text += FormatFrameLine(1, i + 1, report.frames[i]) + "\n";
    return text + "stray: " + HexBytes(report.strayReplies) + "\n";
}

}  // namespace simunit
