#include "tests/soak/soak_session.h"

#include <algorithm>
#include <iterator>

#include "protocol/frame.h"
#include "simunit/frame_encoder.h"
#include "simunit/report_text.h"
#include "tests/support/cp932.h"

namespace soak {
namespace {

using simunit::CardRecord;
using simunit::FrameReport;
using simunit::ScriptItem;
using simunit::Verdict;

struct Trip {
    unsigned entryRoute, entryGate, exitRoute, exitGate;
};

// The last road is not in the database.
constexpr Trip kTrips[] = {
    {0x110, 0x211, 0x110, 0x212},
    {0x110, 0x212, 0x120, 0x301},
    {0x120, 0x301, 0x120, 0x301},  // a barrier gate: entry equals exit
    {0x130, 0x401, 0x110, 0x211},
};

bool IsLeadByte(BYTE b) { return b == frame::kSetupLead || b == frame::kDollarLead || b == frame::kHashLead; }

// Looks at the encoded bytes rather than the record's fields, since the encoding decides where a
// lead byte turns up.
bool LeadFreeAfterFirst(const CardRecord& record) {
    const simunit::HistoryFrame bytes = simunit::EncodeHistoryFrame(record);
    return std::none_of(std::next(bytes.begin()), bytes.end(), IsLeadByte);
}

}  // namespace

std::string SoakDatabase() {
    return test_support::Cp932(
        "東浜自動車道,港北料金所,110,211\r\n"
        "東浜自動車道,白砂料金所,110,212\r\n"
        "西山道路,北町料金所,120,301\r\n");
}

simunit::Card SoakCard(int count, unsigned seed) {
    constexpr int kTriesPerDay = 20;
    std::minstd_rand random(seed);
    simunit::Card card;
    // Each record on a day of its own keeps them apart. Some dates encode to
    // a lead byte whatever the rest of the record, so those are skipped.
    for (int day = 0; static_cast<int>(card.records.size()) < count; ++day) {
        CardRecord record;
        // Every month counts 28 days, so the day exists in any month, and 336 is twelve such
        // months. Day 340 gives year 2027, month 1 + 12 % 12 = 1 and day 1 + 4 = 5.
        record.year = 2026 + day / 336;
        record.month = 1 + day / 28 % 12;
        record.day = 1 + day % 28;
        for (int attempt = 0; attempt < kTriesPerDay; ++attempt) {
            const Trip& trip = kTrips[random() % std::size(kTrips)];
            record.entryRoute = trip.entryRoute;
            record.entryGate = trip.entryGate;
            record.exitRoute = trip.exitRoute;
            record.exitGate = trip.exitGate;
            record.hour = static_cast<int>(random() % 24);
            record.minute = static_cast<int>(random() % 60);
            record.second = static_cast<int>(random() % 30) * 2;
            record.fee = static_cast<unsigned>(random() % 65536);
            if (LeadFreeAfterFirst(record)) {
                card.records.push_back(record);
                break;
            }
        }
    }
    return card;
}

std::vector<ScriptItem> NoisySession(const simunit::Card& card, int percent, std::minstd_rand& random) {
    const std::vector<ScriptItem> frames = simunit::BuildSessionScript(card, {});
    unsigned noiseSeed = static_cast<unsigned>(random());
    std::vector<ScriptItem> script;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // With i tested first, the first frame draws no random number. A percent of 0 adds no
        // noise, and 100 puts some before every later frame.
        if (i > 0 && static_cast<int>(random() % 100) < percent) {
            script.push_back(ScriptItem{"noise", simunit::MakeGarbage(noiseSeed), std::nullopt, false});
        }
        script.push_back(frames[i]);
    }
    return script;
}

void SessionJudge::Settled(const FrameReport& frame) {
    ++m_number;
    const auto fault = [&](const char* what) {
        Fault(std::string(what) + ": " + simunit::FormatFrameLine(m_round, m_number, frame));
    };
    if (!frame.expected) {
        ++m_noise;
        m_noiseBefore = true;
        if (frame.verdict != Verdict::Ignored) fault("noise was answered");
        return;
    }
    // Noise before a write of three frames sets the allowance to 3, and each of the three takes
    // one off, so the fourth has no excuse for a resend. Several runs of noise in a row grant it
    // once, as only the next expected frame reads the flag.
    if (m_noiseBefore) m_mayBeLost = frame.batchSize;
    m_noiseBefore = false;
    const bool excused = m_mayBeLost > 0;
    if (excused) --m_mayBeLost;
    if (frame.verdict != Verdict::Answered) {
        fault("not answered exactly once");
    } else if (frame.attempts > 1 && !excused) {
        fault("lost with no noise before it");
    } else {
        ++m_answered;
        if (frame.attempts > 1) ++m_resentAfterNoise;
    }
}

void SessionJudge::RoundEnded(const simunit::RoundReport& round) {
    if (!round.completed) Fault("round " + std::to_string(m_round) + " did not complete");
    if (!round.strayReplies.empty()) {
        Fault("round " + std::to_string(m_round) + ": stray replies " + simunit::HexBytes(round.strayReplies));
    }
    ++m_round;
    m_number = 0;
    m_noiseBefore = false;
    m_mayBeLost = 0;
}

void SessionJudge::Fault(const std::string& what) {
    constexpr std::size_t kKept = 20;
    ++m_faultCount;
    // The count goes on past the texts kept, so faultCount() may exceed the size of faults().
    if (m_faults.size() < kKept) m_faults.push_back(what);
}

std::string HistoryEndBoxText() {
    return test_support::Cp932("履歴終了のコマンドを受信しました\nすべての履歴を取得出来たはずです");
}

std::string ForcedStopBoxText() { return test_support::Cp932("シリアル受信監視イベント処理スレッド強制停止"); }

std::string PortLostBoxText() {
    return test_support::Cp932("通信ポートとの接続が切れました(COM1)\n接続を確認して再起動して下さい");
}

std::string ExitQuestionText() { return test_support::Cp932("終了します。よろしいですか？"); }

}  // namespace soak
