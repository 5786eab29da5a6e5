// The options of tollvue-simunit.
#pragma once

#include <string>
#include <vector>

namespace simunit {

struct ToolOptions {
    std::string cardPath;
    int port = 1;
    bool pace = false;
    int resendMs = 500;
    int retries = 3;
    bool garbage = false;
    bool badChecksum = false;
    int batch = 1;
    int split = 0;  // seed for writes cut into random pieces; 0: whole writes
    bool repeat = false;
    int rounds = 0;  // with --repeat: stop after this many; 0 until signalled
    bool quiet = false;
    bool replaceLink = false;  // also a link to a real port, put back at the end
    bool help = false;
    bool version = false;
};

struct CommandLineResult {
    bool ok = false;
    ToolOptions options;
    std::string error;
};

CommandLineResult ParseCommandLine(const std::vector<std::string>& args,
                                   const std::string& defaultCard);

const char* UsageText();

}  // namespace simunit
