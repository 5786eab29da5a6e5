#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "simunit/command_line.h"

namespace {

using simunit::ParseCommandLine;

TEST(CommandLine, OptionsReachTheirSettings) {
    const auto result = ParseCommandLine({"--card", "c.txt", "--port", "9", "--pace",
                                          "--resend-ms", "250", "--retries", "0", "--garbage",
                                          "--bad-checksum", "--batch", "4", "--rounds", "2",
                                          "--split", "7", "--quiet", "--version"},
                                         "default.txt");
    ASSERT_TRUE(result.ok) << result.error;
    const simunit::ToolOptions& o = result.options;
    EXPECT_EQ(o.cardPath, "c.txt");
    EXPECT_EQ(o.port, 9);
    EXPECT_TRUE(o.pace && o.garbage && o.badChecksum && o.quiet && o.version);
    EXPECT_EQ(o.resendMs, 250);
    EXPECT_EQ(o.retries, 0);
    EXPECT_EQ(o.batch, 4);
    EXPECT_EQ(o.split, 7);
    EXPECT_EQ(o.rounds, 2);
    EXPECT_TRUE(o.repeat) << "a number of rounds implies repeating";

    const auto defaults = ParseCommandLine({}, "default.txt");
    ASSERT_TRUE(defaults.ok);
    EXPECT_EQ(defaults.options.cardPath, "default.txt");
    EXPECT_EQ(defaults.options.port, 1);
    EXPECT_FALSE(defaults.options.repeat);
}

TEST(CommandLine, BadArgumentsAreRefusedWithAReason) {
    struct Case {
        std::vector<std::string> args;
        const char* reason;
    };
    const Case cases[] = {
        {{"--port", "0"}, "1 to 9"},
        {{"--port", "10"}, "1 to 9"},
        {{"--port", "1x"}, "1 to 9"},
        {{"--batch", "0"}, "--batch"},
        {{"--resend-ms", "-5"}, "--resend-ms"},
        {{"--retries"}, "missing value after --retries"},
        {{"--card"}, "missing value after --card"},
        {{"--colour"}, "unknown option: --colour"},
        {{"card.txt"}, "unknown option: card.txt"},
    };
    for (const Case& c : cases) {
        const auto result = ParseCommandLine(c.args, "default.txt");
        EXPECT_FALSE(result.ok) << c.args[0];
        EXPECT_NE(result.error.find(c.reason), std::string::npos) << result.error;
    }
}

}  // namespace
