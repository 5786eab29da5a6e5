#include "protocol/session.h"

#include <gtest/gtest.h>

#include <string>

#include "protocol/session_state.h"
#include "protocol/session_texts.h"
#include "tests/protocol/byte_text.h"
#include "tests/support/case_name.h"

namespace {

// Zero cannot be mistaken for an accepted state, because the session states begin above it at
// SetupReceived.
constexpr int kRejected = 0;

struct SessionCase {
    const char* name;
    Bytes frame;
    int state;           // kRejected when the frame is rejected
    const char* status;  // the status line text, nullptr to leave it
    // Like the status, not compared for a rejected frame.
    int reply;
};

// A history frame whose bytes add up to far more than 255.
const Bytes kHeavyHistory = HistoryFrame(Bytes(27, 0xFF));

// Works on its own copy, so the shared frame stays valid. The cast wraps FF to 00, so the byte
// always changes; the frame must not be empty.
Bytes WrongLastByte(Bytes frame) {
    frame.back() = static_cast<BYTE>(frame.back() + 1);
    return frame;
}

// The last byte of a 23 frame is the low byte of the sum of all bytes before it: 23 + 08 + 7F =
// AA. The two card status rejections carry correct sums (23 + 02 + 02 = 27), so only the status
// byte can fail them.
const SessionCase kSessionCases[] = {
    {"Setup", Hex("F0"), SetupReceived, "ｾｯﾄｱｯﾌﾟｺﾏﾝﾄﾞ受信(ｲﾆｼｬﾗｲｽﾞｺﾏﾝﾄﾞ待ち)", 0xF8},
    {"Dollar", Hex("24"), DollarReceived, nullptr, 0xAA},
    {"Initialize", Hex("23 08 00 2B"), InitializeReceived, "ｲﾆｼｬﾗｲｽﾞｺﾏﾝﾄﾞ受信(ｶｰﾄﾞ状態取得待ち)", 0xAA},
    {"InitializeDataByteIgnored", Hex("23 08 7F AA"), InitializeReceived, "ｲﾆｼｬﾗｲｽﾞｺﾏﾝﾄﾞ受信(ｶｰﾄﾞ状態取得待ち)", 0xAA},
    {"CardNotInserted", Hex("23 02 01 26"), CardNotInserted, "カード未挿入", 0xAA},
    {"CardConfirmed", Hex("23 02 03 28"), CardConfirmed, "カード確認", 0xAA},
    {"HistoryEnd", Hex("23 05 00 28"), HistoryEndReceived, "履歴終了ｺﾏﾝﾄﾞ受信", 0xAA},
    {"History", HistoryFrame(Hex("01 02 03")), HistoryDataReceived, nullptr, 0xAA},
    {"HistorySumAbove255", kHeavyHistory, HistoryDataReceived, nullptr, 0xAA},

    {"CardStatusOtherThan1Or3", Hex("23 02 02 27"), kRejected, nullptr, 0},
    {"CardStatusZero", Hex("23 02 00 25"), kRejected, nullptr, 0},
    {"WrongChecksum", Hex("23 08 00 2C"), kRejected, nullptr, 0},
    {"ChecksumWithoutLeadByte", Hex("23 08 00 08"), kRejected, nullptr, 0},
    {"ChecksumMissesDataByte", Hex("23 08 01 2B"), kRejected, nullptr, 0},
    {"HistoryWrongChecksum", WrongLastByte(kHeavyHistory), kRejected, nullptr, 0},
    // Not cut by assembly, so never seen in use; they must not be read past.
    {"HashFrameTooShort", Hex("23 02 01"), kRejected, nullptr, 0},
    {"LeadAlone", Hex("23"), kRejected, nullptr, 0},
    {"SetupWithTrailingByte", Hex("F0 00"), kRejected, nullptr, 0},
    {"UnknownLead", Hex("41"), kRejected, nullptr, 0},
    {"Empty", Bytes{}, kRejected, nullptr, 0},
};

class SessionTest : public testing::TestWithParam<SessionCase> {};

TEST_P(SessionTest, DecidesStateTextAndReply) {
    const SessionCase& c = GetParam();
    const SessionStep step = InterpretFrameBytes(c.frame.data(), static_cast<int>(c.frame.size()));
    EXPECT_EQ(step.accepted, c.state != kRejected);
    if (!step.accepted) return;

    EXPECT_EQ(step.state, c.state);
    const LPCSTR text = SessionStatusText(step.status);
    if (c.status == nullptr) {
        EXPECT_EQ(step.status, StatusText::None);
        EXPECT_EQ(text, nullptr);
    } else {
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text, c.status);
    }
    EXPECT_EQ(ReplyByte(step.state), c.reply);
}

INSTANTIATE_TEST_SUITE_P(Frames, SessionTest, testing::ValuesIn(kSessionCases), CaseName());

TEST(ReplyRule, OnlySetupGetsF8) {
    // Relies on the states being consecutive numbers from SetupReceived to HistoryEndReceived.
    for (int state = SetupReceived; state <= HistoryEndReceived; ++state) {
        EXPECT_EQ(ReplyByte(state), state == SetupReceived ? 0xF8 : 0xAA) << "state " << state;
    }
}

}  // namespace
