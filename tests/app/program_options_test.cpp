// The program file asked for its version or usage: answered on standard
// output without a display, any other argument ignored.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Answer {
    std::string out;
    int status = -1;
};

// No display, and the X11 platform: a window would end the program with
// an error.
Answer RunProgram(const std::string& lang, const std::string& args) {
    const std::string command =
        "env -i LANG=" + lang + " QT_QPA_PLATFORM=xcb HOME=/nonexistent '" TOLLVUE_PROGRAM "' " + args + " 2>&1";
    Answer run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(ProgramOptions, AnswersWithoutAWindow) {
    struct Case {
        const char* lang;
        const char* args;
        std::vector<std::string> lines;  // each must be in the output
    };
    const Case cases[] = {
        {"C", "--version", {"Tollvue 1.0.0.1\n"}},
        {"ja_JP.UTF-8", "-x --version --help", {"Tollvue 1.0.0.1\n"}},  // the first request wins
        {"C.UTF-8",
         "--help",
         {"Usage: Tollvue [--help | --version]\n", "Tollvue.ini", "etcdatabase.csv", "/tollvue/ports/com<n>",
          "dialout", "Any other argument is ignored.\n"}},
        {"ja_JP.UTF-8",
         "--help extra",
         {"使い方: Tollvue [--help | --version]\n", "Tollvue.ini", "etcdatabase.csv", "/tollvue/ports/com<n>",
          "ほかの引数は無視します。\n"}},
    };
    for (const Case& c : cases) {
        const Answer run = RunProgram(c.lang, c.args);
        EXPECT_EQ(run.status, 0) << c.lang << " " << c.args << ":\n" << run.out;
        for (const std::string& line : c.lines) {
            EXPECT_NE(run.out.find(line), std::string::npos) << c.lang << " " << c.args << ": no " << line << " in:\n"
                                                             << run.out;
        }
    }
    const Answer version = RunProgram("C", "--version");
    EXPECT_EQ(version.out, "Tollvue 1.0.0.1\n");
}

}  // namespace
