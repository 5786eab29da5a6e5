#include "reader/reader_options.h"

#include <getopt.h>

#include <algorithm>
#include <charconv>
#include <optional>
#include <vector>

#include "app/settings_file.h"
#include "reader/reader_texts.h"
#include "reader/text_format.h"
#include "serial/port_tables.h"

namespace {

// Above every character, so that getopt's optopt tells a long option from
// a short one.
enum Code : int {
    kHelp = 256,
    kVersion,
    kPort,
    kDatabase,
    kCsv,
    kJsonl,
    kQuiet,
    kFollow,
    kTimeout,
    kLedger,
    kNoLedger,
    kConfig,
};

struct OptionEntry {
    int code;
    char shortName;  // '\0': none
    const char* longName;
    const char* ReaderTexts::*value;  // what the value is; null: it takes none
    const char* ReaderTexts::*help;
};

// In the order --help lists them.
constexpr OptionEntry kOptions[] = {
    {kHelp, 'h', "help", nullptr, &ReaderTexts::helpOption},
    {kVersion, 'v', "version", nullptr, &ReaderTexts::versionOption},
    {kPort, 'p', "port", &ReaderTexts::portValue, &ReaderTexts::portOption},
    {kDatabase, '\0', "database", &ReaderTexts::fileValue, &ReaderTexts::databaseOption},
    {kCsv, '\0', "csv", &ReaderTexts::fileValue, &ReaderTexts::csvOption},
    {kJsonl, '\0', "jsonl", nullptr, &ReaderTexts::jsonlOption},
    {kQuiet, 'q', "quiet", nullptr, &ReaderTexts::quietOption},
    {kFollow, 'f', "follow", nullptr, &ReaderTexts::followOption},
    {kTimeout, '\0', "timeout", &ReaderTexts::secondsValue, &ReaderTexts::timeoutOption},
    {kLedger, '\0', "ledger", &ReaderTexts::fileValue, &ReaderTexts::ledgerOption},
    {kNoLedger, '\0', "no-ledger", nullptr, &ReaderTexts::noLedgerOption},
    {kConfig, '\0', "config", &ReaderTexts::fileValue, &ReaderTexts::configOption},
};

const OptionEntry* FindOption(int codeOrShortName) {
    for (const OptionEntry& entry : kOptions) {
        if (entry.code == codeOrShortName || (entry.shortName != '\0' && entry.shortName == codeOrShortName)) {
            return &entry;
        }
    }
    return nullptr;
}

// "1" to "9" is a port number, a path is a device; anything else is wrong.
bool DeviceFromArgument(const std::string& value, std::string& device) {
    if (value.size() == 1 && value[0] >= '1' && value[0] <= '9') {
        device = "COM" + value;
        return true;
    }
    if (!value.empty() && value[0] == '/') {
        device = value;
        return true;
    }
    return false;
}

std::optional<long> WholeNumber(const std::string& text) {
    long number = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    if (error != std::errc() || stop != end || text.empty()) return std::nullopt;
    return number;
}

// The option a getopt error was about, as the user gave it.
std::string OptionAsGiven(int optionCode) {
    const OptionEntry* entry = FindOption(optionCode);
    std::string given = "-";
    if (entry != nullptr && optionCode >= kHelp) {
        given += '-';
        given += entry->longName;
    } else {
        given += entry != nullptr ? entry->shortName : static_cast<char>(optionCode);
    }
    return given;
}

// Columns as a terminal shows them: wide characters take two.
std::size_t DisplayWidth(const std::string& text) {
    std::size_t width = 0;
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        char32_t c = lead;
        std::size_t length = 1;
        if (lead >= 0xF0) {
            length = 4;
            c = lead & 0x07;
        } else if (lead >= 0xE0) {
            length = 3;
            c = lead & 0x0F;
        } else if (lead >= 0xC0) {
            length = 2;
            c = lead & 0x1F;
        }
        for (std::size_t i = 1; i < length && at + i < text.size(); ++i) {
            c = (c << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
        }
        at += length;
        const bool wide = c >= 0x1100 && (c <= 0x115F || (c >= 0x2E80 && c <= 0xA4CF) ||
                                          (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
                                          (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
                                          (c >= 0xFFE0 && c <= 0xFFE6) || c >= 0x20000);
        width += wide ? 2 : 1;
    }
    return width;
}

// The text in lines of at most width columns, broken at spaces; a word
// longer than a line is broken where it reaches the end.
std::vector<std::string> WrapText(const std::string& text, std::size_t width) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t space = text.find(' ', at);
        const std::string word = text.substr(at, space == std::string::npos ? std::string::npos : space - at);
        at = space == std::string::npos ? text.size() : space + 1;
        if (word.empty()) continue;
        const std::string joined = line.empty() ? word : line + " " + word;
        if (DisplayWidth(joined) <= width) {
            line = joined;
            continue;
        }
        if (!line.empty()) lines.push_back(line);
        line = word;
        // Cut at character boundaries until the rest fits.
        while (DisplayWidth(line) > width) {
            std::size_t cut = 0;
            for (std::size_t next = 1; next <= line.size(); ++next) {
                if (next < line.size() && (static_cast<unsigned char>(line[next]) & 0xC0) == 0x80) continue;
                if (DisplayWidth(line.substr(0, next)) > width) break;
                cut = next;
            }
            if (cut == 0) break;
            lines.push_back(line.substr(0, cut));
            line.erase(0, cut);
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

}  // namespace

std::string ReaderHelp(const ReaderTexts& texts, const std::string& program) {
    constexpr std::size_t kLineWidth = 79;
    std::vector<std::string> names;
    std::size_t nameWidth = 0;
    for (const OptionEntry& entry : kOptions) {
        std::string name;
        if (entry.shortName != '\0') {
            name += '-';
            name += entry.shortName;
            name += ", ";
        }
        name += "--";
        name += entry.longName;
        if (entry.value != nullptr) {
            name += " <";
            name += texts.*entry.value;
            name += '>';
        }
        nameWidth = std::max(nameWidth, DisplayWidth(name));
        names.push_back(name);
    }
    const std::size_t column = 2 + nameWidth + 2;
    std::string help = FillText(texts.usage, {program}) + "\n" + texts.description + "\n\n" + texts.optionsHeading + "\n";
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::vector<std::string> lines =
            WrapText(texts.*kOptions[i].help, column + 20 < kLineWidth ? kLineWidth - column : 20);
        for (std::size_t l = 0; l < std::max<std::size_t>(lines.size(), 1); ++l) {
            std::string row = l == 0 ? "  " + names[i] : "";
            if (l < lines.size()) row += std::string(column - DisplayWidth(row), ' ') + lines[l];
            help += row + "\n";
        }
    }
    return help;
}

ParseResult ParseReaderOptions(int argc, char* argv[], const ReaderTexts& texts, const char* settingsPath,
                               ReaderOptions& options, std::string& text) {
    std::vector<option> longOptions;
    std::string shortOptions = ":";  // a missing value is told apart from an unknown option
    for (const OptionEntry& entry : kOptions) {
        const int takes = entry.value != nullptr ? required_argument : no_argument;
        longOptions.push_back({entry.longName, takes, nullptr, entry.code});
        if (entry.shortName != '\0') shortOptions += std::string(1, entry.shortName) + (takes ? ":" : "");
    }
    longOptions.push_back({nullptr, 0, nullptr, 0});

    std::optional<std::string> port;
    std::optional<std::string> timeout;
    bool help = false;
    bool version = false;
    std::vector<std::string> unknown;
    opterr = 0;  // the messages are ours
    optind = 0;  // from the start, also for a second command line
    for (;;) {
        const int got = getopt_long(argc, argv, shortOptions.c_str(), longOptions.data(), nullptr);
        if (got == -1) break;
        if (got == ':') {
            text = FillText(texts.missingValue, {OptionAsGiven(optopt)});
            return ParseResult::Usage;
        }
        if (got == '?') {
            if (optopt >= kHelp) {
                text = FillText(texts.unexpectedValue, {OptionAsGiven(optopt)});
                return ParseResult::Usage;
            }
            if (optopt != 0) {
                unknown.emplace_back(1, static_cast<char>(optopt));
            } else {
                // An unknown or ambiguous long option: getopt has stepped past it.
                std::string name = argv[optind - 1];
                name = name.substr(2, name.find('=') == std::string::npos ? std::string::npos : name.find('=') - 2);
                unknown.push_back(name);
            }
            continue;
        }
        const OptionEntry* entry = FindOption(got);
        if (entry == nullptr) continue;
        const std::string value = optarg != nullptr ? optarg : "";
        switch (entry->code) {
        case kHelp: help = true; break;
        case kVersion: version = true; break;
        case kPort: port = value; break;
        case kDatabase:
            options.database = value;
            options.databaseNamed = true;
            break;
        case kCsv: options.csv = value; break;
        case kJsonl: options.jsonl = true; break;
        case kQuiet: options.quiet = true; break;
        case kFollow: options.follow = true; break;
        case kTimeout: timeout = value; break;
        case kLedger: options.ledger = value; break;
        case kNoLedger: options.noLedger = true; break;
        case kConfig: options.config = value; break;
        }
    }
    if (!unknown.empty()) {
        std::string names;
        for (const std::string& name : unknown) names += (names.empty() ? "" : ", ") + name;
        text = FillText(unknown.size() == 1 ? texts.unknownOption : texts.unknownOptions, {names});
        return ParseResult::Usage;
    }
    if (help) {
        text = ReaderHelp(texts, argc > 0 ? argv[0] : "tollvue-read");
        return ParseResult::Exit;
    }
    if (version) {
        text = std::string("tollvue-read ") + TOLLVUE_VERSION + "\n";
        return ParseResult::Exit;
    }
    if (optind < argc) {
        std::string extra;
        for (int i = optind; i < argc; ++i) extra += (i > optind ? " " : "") + std::string(argv[i]);
        text = FillText(texts.extraArgument, {extra});
        return ParseResult::Usage;
    }

    if (port) {
        if (!DeviceFromArgument(*port, options.device)) {
            text = FillText(texts.badPort, {*port});
            return ParseResult::Usage;
        }
    } else {
        // As the window maps the number it reads: anything but 1 to 9 is COM1.
        options.device = PortDeviceName(ReadPortNumberSetting(settingsPath));
    }
    if (timeout) {
        const std::optional<long> seconds = WholeNumber(*timeout);
        if (!seconds || *seconds <= 0 || *seconds > 24L * 60 * 60 * 365) {
            text = FillText(texts.badTimeout, {*timeout});
            return ParseResult::Usage;
        }
        options.timeoutSeconds = *seconds;
    }
    return ParseResult::Run;
}
