// What a command line may ask of the program before any window opens: its
// version or its usage. Every other argument is ignored, as the program
// reads no command line of its own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/afx/afx.h"

namespace afx {

enum class CommandLineRequest { None, Help, Version };

// The first --help or --version among the arguments (without the program's
// own name); None when there is neither.
CommandLineRequest ReadCommandLineRequest(const std::vector<std::string_view>& args);

// "Tollvue 1.0.0.1": the program's name and the version resource's product
// version ("1, 0, 0, 1"), with a line end.
std::string VersionLine(std::string_view programName, const AFX_VERSION_RESOURCE* version);

// Answers a request on standard output, in the user's language where the
// program's string table has it; returns the exit status, or -1 when there
// was no request and the program starts.
int AnswerCommandLine(int argc, char** argv);

}  // namespace afx
