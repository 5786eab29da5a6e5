#include <gtest/gtest.h>

#include <algorithm>

#include "protocol/frame.h"
#include "simunit/frame_encoder.h"
#include "simunit/session_script.h"

namespace {

using simunit::BuildSessionScript;
using simunit::Card;
using simunit::CardRecord;
using simunit::ScriptItem;
using simunit::ScriptOptions;

Card TwoRecords() {
    Card card;
    card.records = {CardRecord{2026, 11, 3, 8, 15, 42, 0x123, 0x456, 0x321, 0x654, 1250},
                    CardRecord{2026, 11, 4, 9, 0, 0, 0x110, 0x211, 0x110, 0x211, 500}};
    return card;
}

bool IsLeadByte(BYTE b) {
    return b == frame::kSetupLead || b == frame::kDollarLead || b == frame::kHashLead;
}

TEST(SessionScript, CardSessionFromSetupToHistoryEnd) {
    const Card card = TwoRecords();
    const std::vector<ScriptItem> script = BuildSessionScript(card, ScriptOptions{});
    const auto history0 = simunit::EncodeHistoryFrame(card.records[0]);
    const auto history1 = simunit::EncodeHistoryFrame(card.records[1]);
    const std::vector<std::vector<BYTE>> bytes = {
        {0xF0},
        {0x23, 0x08, 0x00, 0x2B},
        {0x23, 0x02, 0x03, 0x28},
        {history0.begin(), history0.end()},
        {history1.begin(), history1.end()},
        {0x23, 0x05, 0x00, 0x28},
    };
    const std::vector<BYTE> replies = {0xF8, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
    ASSERT_EQ(script.size(), bytes.size());
    for (std::size_t i = 0; i < script.size(); ++i) {
        EXPECT_EQ(script[i].bytes, bytes[i]) << script[i].label;
        ASSERT_TRUE(script[i].reply.has_value()) << script[i].label;
        EXPECT_EQ(*script[i].reply, replies[i]) << script[i].label;
        EXPECT_FALSE(script[i].untilAnswered);
    }
}

TEST(SessionScript, MissingCardEndsAtTheCardStatus) {
    Card card;
    card.inserted = false;
    const std::vector<ScriptItem> script = BuildSessionScript(card, ScriptOptions{});
    ASSERT_EQ(script.size(), 3u);
    EXPECT_EQ(script.back().bytes, (std::vector<BYTE>{0x23, 0x02, 0x01, 0x26}));
}

TEST(SessionScript, DisturbancesExpectNoReplyAndCannotStartAFrame) {
    ScriptOptions options;
    options.garbage = true;
    options.badChecksum = true;
    const std::vector<ScriptItem> script = BuildSessionScript(TwoRecords(), options);

    std::size_t valid = 0;
    for (std::size_t i = 0; i < script.size(); ++i) {
        const ScriptItem& item = script[i];
        if (item.reply) {
            ++valid;
            // Every frame after the setup comes right after a disturbance.
            if (i > 0) {
                EXPECT_FALSE(script[i - 1].reply.has_value()) << item.label;
            }
            continue;
        }
        ASSERT_FALSE(item.bytes.empty());
        if (item.bytes[0] == frame::kHashLead) {
            // A bad-checksum copy of the frame that follows it.
            ASSERT_LT(i + 1, script.size());
            const std::vector<BYTE>& next = script[i + 1].bytes;
            ASSERT_EQ(item.bytes.size(), next.size());
            EXPECT_TRUE(std::equal(item.bytes.begin(), item.bytes.end() - 1, next.begin()));
            const int body = static_cast<int>(item.bytes.size()) - 1;
            EXPECT_NE(frame::Checksum(item.bytes.data(), body), item.bytes.back());
        } else {
            EXPECT_TRUE(std::none_of(item.bytes.begin(), item.bytes.end(), IsLeadByte))
                << item.label;
        }
    }
    EXPECT_EQ(valid, 6u);
    EXPECT_TRUE(script.back().reply.has_value());
}

TEST(SessionScript, GarbageNeverHoldsALeadByte) {
    unsigned seed = 7;
    for (int run = 0; run < 2000; ++run) {
        const std::vector<BYTE> garbage = simunit::MakeGarbage(seed);
        ASSERT_FALSE(garbage.empty());
        ASSERT_TRUE(std::none_of(garbage.begin(), garbage.end(), IsLeadByte));
    }
}

}  // namespace
