// The reader's command line, texts and JSON lines, in this process.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "history/record_table.h"
#include "reader/reader_options.h"
#include "reader/reader_texts.h"
#include "reader/record_json.h"
#include "reader/text_format.h"
#include "tests/support/case_name.h"
#include "tests/support/cp932.h"
#include "tests/support/temp_dir.h"

namespace {

struct ParseOutcome {
    ParseResult result;
    ReaderOptions options;
    std::string text;
};

ParseOutcome Parse(std::vector<std::string> arguments, bool japanese = false,
                   const char* settings = "/nonexistent/Tollvue.ini") {
    arguments.insert(arguments.begin(), "tollvue-read");
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    ParseOutcome outcome;
    outcome.result = ParseReaderOptions(static_cast<int>(arguments.size()), argv.data(), TextsFor(japanese), settings,
                                        outcome.options, outcome.text);
    return outcome;
}

struct RefusalCase {
    const char* name;
    std::vector<std::string> arguments;
    bool japanese;
    std::string text;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

const RefusalCase kRefusals[] = {
    {"UnknownLongOption", {"--shout", "--port", "1"}, false, "Unknown option 'shout'."},
    {"UnknownLongOptionWithValue", {"--shout=loud"}, false, "Unknown option 'shout'."},
    {"UnknownShortOptionInAGroup", {"-qx"}, false, "Unknown option 'x'."},
    {"UnknownOptionsAllNamed", {"--shout", "-x", "--jsonl"}, false, "Unknown options: shout, x."},
    {"UnknownInJapanese", {"--shout"}, true, "'shout' は未知のオプションです。"},
    {"MissingLongValue", {"--port"}, false, "Missing value after '--port'."},
    {"MissingShortValue", {"--jsonl", "-p"}, false, "Missing value after '-p'."},
    {"MissingValueInJapanese", {"--config"}, true, "'--config' の後の値が欠けています。"},
    // An error goes before the help.
    {"MissingValueAfterHelp", {"-h", "--csv"}, false, "Missing value after '--csv'."},
    {"ValueForAFlag", {"--jsonl=3"}, false, "Unexpected value after '--jsonl'."},
    {"ValueForAFlagWithAShortForm", {"--quiet=yes"}, false, "Unexpected value after '--quiet'."},
    {"PortNumberOutOfRange", {"--port", "12"}, false,
     "Give the port as a number from 1 to 9 or a device path (/dev/...): 12"},
    {"PortEmpty", {"--port="}, false, "Give the port as a number from 1 to 9 or a device path (/dev/...): "},
    {"PortRelativePath", {"-p", "ttyUSB0"}, false,
     "Give the port as a number from 1 to 9 or a device path (/dev/...): ttyUSB0"},
    {"TimeoutNotANumber", {"--timeout", "5s"}, false, "--timeout takes a number of seconds above 0: 5s"},
    {"TimeoutZero", {"--timeout=0"}, false, "--timeout takes a number of seconds above 0: 0"},
    {"TimeoutNegative", {"--timeout", "-5"}, false, "--timeout takes a number of seconds above 0: -5"},
    {"TimeoutOverAYear", {"--timeout", "31536001"}, false,
     "--timeout takes a number of seconds above 0: 31536001"},
    {"ArgumentsAnywhere", {"COM1", "--jsonl", "now"}, false, "Unexpected argument: COM1 now"},
    {"OptionAfterTheEnd", {"--", "--jsonl"}, false, "Unexpected argument: --jsonl"},
};

class ReaderRefusalTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(ReaderRefusalTest, SaysWhatIsWrong) {
    const ParseOutcome outcome = Parse(GetParam().arguments, GetParam().japanese);
    EXPECT_EQ(outcome.result, ParseResult::Usage);
    EXPECT_EQ(outcome.text, GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReaderRefusalTest, testing::ValuesIn(kRefusals), CaseName());

TEST(ReaderCommandLine, TakesEveryOptionInEitherForm) {
    const ParseOutcome outcome = Parse({"-qf", "-p3", "--timeout=5", "--csv", "a.csv", "--jsonl", "--no-ledger",
                                        "--config=c.conf", "--database", "d.csv", "--ledger", "l.sqlite3"});
    ASSERT_EQ(outcome.result, ParseResult::Run) << outcome.text;
    const ReaderOptions& o = outcome.options;
    EXPECT_EQ(o.device, "COM3");
    EXPECT_TRUE(o.quiet && o.follow && o.jsonl && o.noLedger && o.databaseNamed);
    EXPECT_EQ(o.timeoutSeconds, 5);
    EXPECT_EQ(o.csv, "a.csv");
    EXPECT_EQ(o.config, "c.conf");
    EXPECT_EQ(o.database, "d.csv");
    EXPECT_EQ(o.ledger, "l.sqlite3");

    // The last of an option given twice counts; a device is a path.
    const ParseOutcome twice = Parse({"--port", "2", "--port", "/dev/serial/by-id/usb-1"});
    ASSERT_EQ(twice.result, ParseResult::Run) << twice.text;
    EXPECT_EQ(twice.options.device, "/dev/serial/by-id/usb-1");
    EXPECT_FALSE(twice.options.databaseNamed);
    EXPECT_EQ(twice.options.timeoutSeconds, -1);
    EXPECT_EQ(twice.options.config, "");
}

// Without --port the number in Tollvue.ini, as the window reads it.
TEST(ReaderCommandLine, PortFromTheSettingsFile) {
    test_support::TempDir folder;
    ASSERT_TRUE(folder.ok());
    const std::string ini = folder / "Tollvue.ini";
    // The window's section and key, in code page 932.
    std::ofstream(ini, std::ios::binary) << "[" << test_support::Cp932("シリアル通信設定") << "]\r\n"
                                         << test_support::Cp932("ｼﾘｱﾙﾎﾟｰﾄ番号") << "=4\r\n";
    const ParseOutcome outcome = Parse({}, false, ini.c_str());
    ASSERT_EQ(outcome.result, ParseResult::Run);
    EXPECT_EQ(outcome.options.device, "COM4");
    EXPECT_EQ(Parse({}).options.device, "COM1");
}

// The help and the version are answered before anything is checked.
TEST(ReaderCommandLine, HelpAndVersion) {
    const ParseOutcome help = Parse({"--port", "12", "--help", "extra"});
    ASSERT_EQ(help.result, ParseResult::Exit);
    EXPECT_EQ(help.text.rfind("Usage: tollvue-read [options]\n", 0), 0u) << help.text;
    const ParseOutcome version = Parse({"-v"});
    ASSERT_EQ(version.result, ParseResult::Exit);
    EXPECT_EQ(version.text.rfind("tollvue-read 1.", 0), 0u) << version.text;
}

// Columns as a terminal shows them, two for a wide character.
std::size_t Columns(const std::string& utf8) {
    std::size_t columns = 0;
    for (std::size_t at = 0; at < utf8.size(); ++at) {
        const auto byte = static_cast<unsigned char>(utf8[at]);
        if ((byte & 0xC0) == 0x80) continue;
        columns += byte >= 0xE3 && byte <= 0xEF ? 2 : 1;  // kana, kanji, full-width forms: no half-width ones here
    }
    return columns;
}

// Every option and its description in two columns, within 79 columns, in
// Japanese as in English.
TEST(ReaderCommandLine, HelpListsEveryOptionInColumns) {
    for (const bool japanese : {false, true}) {
        SCOPED_TRACE(japanese ? "Japanese" : "English");
        const std::string help = ReaderHelp(TextsFor(japanese), "tollvue-read");
        const std::string heading = std::string("\n") + TextsFor(japanese).optionsHeading + "\n";
        const std::size_t options = help.find(heading);
        ASSERT_NE(options, std::string::npos) << help;
        std::optional<std::size_t> column;
        int named = 0;
        for (std::size_t at = options + heading.size(); at < help.size();) {
            const std::size_t end = help.find('\n', at);
            const std::string line = help.substr(at, end - at);
            at = end + 1;
            EXPECT_LE(Columns(line), 79u) << line;
            // The description follows the name and two spaces at least, or
            // only spaces on the lines it goes on to.
            const bool named_line = line.rfind("  -", 0) == 0;
            const std::size_t text = line.find_first_not_of(' ', named_line ? line.find("  ", 2) : 0);
            ASSERT_NE(text, std::string::npos) << line;
            const std::size_t at_column = Columns(line.substr(0, text));
            if (!column) column = at_column;
            EXPECT_EQ(at_column, *column) << line;
            if (named_line) ++named;
        }
        EXPECT_EQ(named, 12);
        for (const char* option : {"--port <", "--database <", "--csv <", "--jsonl", "--quiet", "--follow",
                                   "--timeout <", "--ledger <", "--no-ledger", "--config <", "--help", "--version"}) {
            EXPECT_NE(help.find(option), std::string::npos) << option;
        }
    }
}

TEST(ReaderTexts, PlaceholdersAreFilledOnce) {
    struct Case {
        const char* text;
        std::vector<std::string> values;
        const char* filled;
    };
    const Case cases[] = {
        {"Wrote %2 records to %1", {"a.csv", "12"}, "Wrote 12 records to a.csv"},
        {"%1 and %2", {"50%2", "b"}, "50%2 and b"},
        {"%1 %3 100% %", {"x"}, "x %3 100% %"},
        {"%1%1", {"ab"}, "abab"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FillText(c.text, {c.values.size() > 0 ? c.values[0] : "", c.values.size() > 1 ? c.values[1] : ""}),
                  c.filled)
            << c.text;
    }
}

// The language of messages as every Unix program takes it, also from a
// locale that is not installed.
TEST(ReaderTexts, LanguageFromTheLocaleVariables) {
    struct Case {
        const char* all;
        const char* messages;
        const char* lang;
        bool japanese;
    };
    const Case cases[] = {
        {nullptr, nullptr, "ja_JP.UTF-8", true},
        {nullptr, nullptr, "ja", true},
        {nullptr, nullptr, "ja_JP@cjknarrow", true},
        {nullptr, nullptr, "jam_JM", false},
        {nullptr, nullptr, "C.UTF-8", false},
        {nullptr, nullptr, nullptr, false},
        {nullptr, "ja_JP.UTF-8", "en_US.UTF-8", true},
        {nullptr, "C", "ja_JP.UTF-8", false},
        {"C.UTF-8", "ja_JP.UTF-8", "ja_JP.UTF-8", false},
        {"ja_JP.eucJP", "C", "C", true},
        {"", "", "ja_JP.UTF-8", true},  // set but empty counts as unset
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.all ? c.all : "-") + " " + (c.messages ? c.messages : "-") + " " +
                     (c.lang ? c.lang : "-"));
        const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
        const char* values[] = {c.all, c.messages, c.lang};
        for (int i = 0; i < 3; ++i) {
            if (values[i] != nullptr) {
                setenv(names[i], values[i], 1);
            } else {
                unsetenv(names[i]);
            }
        }
        EXPECT_EQ(IsJapanese(TextsForLocale()), c.japanese);
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) unsetenv(name);
}

// Names come from a database anyone may have written: whatever they
// hold, each line is one JSON object that a script can read back.
TEST(ReaderJson, EscapesWhatJsonMust) {
    StoredRecord record;
    record.date = "20261014";
    record.time = "075210";
    record.entryRouteNumber = "110";
    record.entryRouteName = "a \"quoted\" \\ name";
    record.entryGateNumber = "211";
    record.entryGateName = "tab\there\x01";
    record.exitRouteNumber = "";
    record.exitRouteName = "";
    record.exitGateNumber = "";
    record.exitGateName = "line\r\nend";
    record.fee = "01340";
    EXPECT_EQ(RecordJsonLine(record, "品川 500 \"あ\""),
              R"({"date":"2026-10-14","entry_gate":"211","entry_gate_name":"tab\there\u0001",)"
              R"("entry_route":"110","entry_route_name":"a \"quoted\" \\ name","exit_gate":"",)"
              R"("exit_gate_name":"line\r\nend","exit_route":"","exit_route_name":"","fee":1340,)"
              R"("time":"07:52:10","vehicle":"品川 500 \"あ\""})");
}

}  // namespace
