#include "simunit/command_line.h"

#include <charconv>

namespace simunit {
namespace {

struct NumberOption {
    const char* name;
    int ToolOptions::*field;
    int min;
    int max;
};

constexpr NumberOption kNumberOptions[] = {
    {"--port", &ToolOptions::port, 1, 9},
    {"--resend-ms", &ToolOptions::resendMs, 1, 600000},
    {"--retries", &ToolOptions::retries, 0, 1000},
    {"--batch", &ToolOptions::batch, 1, 100},
    {"--split", &ToolOptions::split, 1, 1000000000},
    {"--rounds", &ToolOptions::rounds, 1, 1000000000},
};

struct FlagOption {
    const char* name;
    bool ToolOptions::*field;
};

constexpr FlagOption kFlagOptions[] = {
    {"--pace", &ToolOptions::pace},
    {"--garbage", &ToolOptions::garbage},
    {"--bad-checksum", &ToolOptions::badChecksum},
    {"--repeat", &ToolOptions::repeat},
    {"--quiet", &ToolOptions::quiet},
    {"--replace-link", &ToolOptions::replaceLink},
    {"--help", &ToolOptions::help},
    {"--version", &ToolOptions::version},
};

}  // namespace

const char* UsageText() {
    return "usage: tollvue-simunit [options]\n"
           "Plays an ETC on-board unit on a pseudo-terminal mapped to the program's port.\n"
           "  --card FILE      card to play (default: the sample card)\n"
           "  --port N         map COMN, 1 to 9 (default 1)\n"
           "  --pace           send at the line rate of 9600 baud 8E1\n"
           "  --resend-ms MS   resend a frame left without reply after MS (default 500)\n"
           "  --retries N      resends before a frame counts as unanswered (default 3)\n"
           "  --garbage        send stray bytes before every frame\n"
           "  --bad-checksum   send a copy with a wrong checksum before every \"#\" frame\n"
           "  --batch N        send N frames in one write\n"
           "  --split SEED     cut every write into pieces of random length, with pauses\n"
           "                   of up to 1 ms between them (SEED repeats a run)\n"
           "  --repeat         play the card again after each end, until stopped\n"
           "  --rounds N       with --repeat, stop after N rounds\n"
           "  --quiet          print only failures and the summary\n"
           "  --replace-link   take over the port's link also when it points at a real\n"
           "                   port (not a pseudo-terminal); it is put back at the end\n"
           "  --version        print the version and exit\n";
}

CommandLineResult ParseCommandLine(const std::vector<std::string>& args,
                                   const std::string& defaultCard) {
    CommandLineResult result;
    result.options.cardPath = defaultCard;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        bool known = false;
        for (const FlagOption& flag : kFlagOptions) {
            if (arg == flag.name) {
                result.options.*flag.field = true;
                known = true;
            }
        }
        if (known) continue;
        const NumberOption* number = nullptr;
        for (const NumberOption& option : kNumberOptions) {
            if (arg == option.name) number = &option;
        }
        if (arg != "--card" && !number) {
            result.error = "unknown option: " + arg;
            return result;
        }
        if (++i >= args.size()) {
            result.error = "missing value after " + arg;
            return result;
        }
        const std::string& value = args[i];
        if (!number) {
            result.options.cardPath = value;
            continue;
        }
        int parsed = 0;
        const char* end = value.data() + value.size();
        const auto [ptr, ec] = std::from_chars(value.data(), end, parsed);
        if (ec != std::errc{} || ptr != end || parsed < number->min || parsed > number->max) {
            result.error = arg + " needs a whole number from " + std::to_string(number->min) +
                           " to " + std::to_string(number->max) + ", not \"" + value + "\"";
            return result;
        }
        result.options.*number->field = parsed;
    }
    if (result.options.rounds > 0) result.options.repeat = true;
    result.ok = true;
    return result;
}

}  // namespace simunit
