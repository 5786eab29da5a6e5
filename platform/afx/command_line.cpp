/*
 * Answers --help and --version on standard output before the program starts. The arguments are
 * scanned for the first request, its text is built from the version resource or the string table,
 * and the result tells the caller whether to exit or carry on.
 */
#include "platform/afx/command_line.h"

#include <QLocale>
#include <cstdio>

#include "platform/afx/app_name.h"
#include "platform/afx/qt_text.h"
#include "platform/afx/resources.h"

namespace afx {

CommandLineRequest ReadCommandLineRequest(const std::vector<std::string_view>& args) {
    for (std::string_view arg : args) {
        if (arg == "--help") return CommandLineRequest::Help;
        if (arg == "--version") return CommandLineRequest::Version;
    }
    return CommandLineRequest::None;
}

std::string VersionLine(std::string_view programName, const AFX_VERSION_RESOURCE* version) {
    std::string line(programName);
    if (version != nullptr && version->productVersion != nullptr) {
        line += ' ';
        for (const char* c = version->productVersion; *c != '\0'; ++c) {
            if (*c == ',') {
                line += '.';
            } else if (*c != ' ') {
                line += *c;
            }
        }
    }
    return line + '\n';
}

int AnswerCommandLine(int argc, char** argv) {
    // With an argc of 0 there is no program name to skip, and the range stays empty.
    const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const CommandLineRequest request = ReadCommandLineRequest(args);
    if (request == CommandLineRequest::None) return -1;

    std::string text;
    if (request == CommandLineRequest::Version) {
        text = VersionLine(ProgramName(), AfxProgramResources().version);
    } else {
        // The usage in Japanese for a Japanese locale, else in English.
        LPCSTR usage = nullptr;
        if (QLocale::system().language() == QLocale::Japanese) usage = FindStringResource(AFX_IDS_USAGE);
        if (usage == nullptr) usage = FindStringResource(AFX_IDS_USAGE_ENGLISH);
        if (usage != nullptr) text = FromCp932(usage).toLocal8Bit().toStdString();
    }
    std::fputs(text.c_str(), stdout);
    // Output is buffered, so a write error such as a full disk may show only at the flush; it
    // gives status 1.
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

}  // namespace afx
