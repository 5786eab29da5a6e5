// The program's windows under a real window manager (openbox on an Xvfb
// display), read back with xprop as the manager sees them: the main window,
// a message box and the about box each ask for a caption, a system menu and
// a close box and nothing else, at a fixed size, and none can be maximised
// or resized.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/app_test_support.h"
#include "tests/support/afx_testing.h"
#include "tests/support/case_name.h"
#include "tests/support/window_session.h"

// Spawn passes these variables on to the programs it starts, with a DISPLAY of its own choosing.
extern char** environ;

namespace {

using namespace std::chrono_literals;
using app_test::Watch;

// Runs the command through the shell and returns all it writes to standard output. The exit status
// is dropped and a pipe that does not open gives an empty text, so callers can only tell
// "something was printed" from "nothing was".
std::string Output(const std::string& command) {
    std::string text;
    if (std::FILE* pipe = popen(command.c_str(), "r")) {
        char chunk[4096];
        for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) text.append(chunk, got);
        pclose(pipe);
    }
    return text;
}

// The shell's command -v prints where it finds a program and prints nothing when it finds none, so
// empty output means not installed.
bool Installed(const char* program) { return !Output(std::string("command -v ") + program).empty(); }

// Starts a program found on the PATH without waiting for it and returns its process id, or -1 when
// it could not be started. The arguments are taken by value because argv needs pointers to
// writable characters.
pid_t Spawn(std::vector<std::string> arguments, const std::string& display) {
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment = {"DISPLAY=" + display};
    // An inherited DISPLAY is left out, so the entry put in first is the only one the program can
    // find.
    for (char** variable = environ; *variable != nullptr; ++variable) {
        if (std::string(*variable).rfind("DISPLAY=", 0) != 0) environment.emplace_back(*variable);
    }
    // The pointers are taken only once the list is complete: a string added later could move the
    // others and leave envp dangling.
    std::vector<char*> envp;
    for (std::string& variable : environment) envp.push_back(variable.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    // After a failed spawn the value of pid is not specified, so it is set back to the -1 that
    // callers test for.
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// An X display of its own with openbox managing it, for the life of the
// object.
class ManagedDisplay {
public:
    ManagedDisplay() {
        for (int number = 70; number < 100 && m_server < 0; ++number) {
            struct stat taken {};
            if (stat(("/tmp/.X11-unix/X" + std::to_string(number)).c_str(), &taken) == 0) continue;
            m_name = ":" + std::to_string(number);
            m_server = Spawn({"Xvfb", m_name, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, m_name);
            if (!WaitFor([this] { return !Output("xprop -display " + m_name + " -root 2>/dev/null").empty(); })) {
                Stop(m_server);
            }
        }
        if (m_server < 0) return;
        // openbox now and then quits at once, without a word, on a server
        // that has only just started; it is started again then.
        int starts = 0;
        m_ready = WaitFor([this, &starts] {
            if (m_manager > 0 && waitpid(m_manager, nullptr, WNOHANG) == m_manager) m_manager = -1;
            if (m_manager < 0) {
                if (starts == kManagerStarts) return false;
                ++starts;
                m_manager = Spawn({"openbox", "--sm-disable"}, m_name);
            }
            return Output("xprop -display " + m_name + " -root _NET_SUPPORTING_WM_CHECK").find("window id") !=
                   std::string::npos;
        });
    }
    ~ManagedDisplay() {
        Stop(m_manager);
        Stop(m_server);
    }
    ManagedDisplay(const ManagedDisplay&) = delete;
    ManagedDisplay& operator=(const ManagedDisplay&) = delete;

    bool ready() const { return m_ready; }
    const std::string& name() const { return m_name; }

private:
    static constexpr int kManagerStarts = 5;

    // Asks up to 200 times with 25 ms between, so it gives up after 5 seconds plus the time the
    // checks themselves take.
    static bool WaitFor(const std::function<bool()>& done) {
        for (int i = 0; i < 200; ++i) {
            if (done()) return true;
            std::this_thread::sleep_for(25ms);
        }
        return false;
    }
    // Ends the process, collects it so that no zombie stays, and resets the caller's id to -1. The
    // guard matters: kill() with 0 or -1 would signal a whole group of processes instead of one.
    static void Stop(pid_t& pid) {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }

    std::string m_name;
    pid_t m_server = -1;
    pid_t m_manager = -1;
    bool m_ready = false;
};

// One of this process's windows as the manager has it.
struct ManagedWindow {
    std::string title;
    std::string allowedActions;  // what the manager lets the user do
    std::vector<unsigned long> motifHints;  // flags, functions, decorations, ...
    // True when the smallest and the largest size the window asks for are both given and equal.
    bool fixedSize = false;
};

// The first word of the Motif hints tells which of the following words count: bit 1 for the
// functions, bit 2 for the decorations. The function bits below are tested in the second word and
// the decoration bits in the third.
constexpr unsigned long kMotifFunctions = 1;
constexpr unsigned long kMotifDecorations = 2;
constexpr unsigned long kMotifFunctionMinimize = 0x08;
constexpr unsigned long kMotifFunctionMaximize = 0x10;
constexpr unsigned long kMotifDecorMinimize = 0x20;
constexpr unsigned long kMotifDecorMaximize = 0x40;

// Returns what follows the key up to the end of its line: with the key "_NET_WM_PID(CARDINAL) = ",
// the line "_NET_WM_PID(CARDINAL) = 1234" gives "1234". A missing key gives an empty text, the
// same as an empty value.
std::string After(const std::string& text, const std::string& key) {
    const std::size_t at = text.find(key);
    if (at == std::string::npos) return {};
    const std::size_t end = text.find('\n', at);
    return text.substr(at + key.size(), end == std::string::npos ? std::string::npos : end - at - key.size());
}

// Walks the manager's list of client windows and keeps those whose process id is that of the
// caller, so it must run in the process that owns the windows. A window that closes between the
// two xprop calls shows no matching id and is skipped.
std::vector<ManagedWindow> OurWindows(const std::string& display) {
    std::vector<ManagedWindow> windows;
    std::istringstream ids(After(Output("xprop -display " + display + " -root _NET_CLIENT_LIST"), "# "));
    for (std::string id; std::getline(ids, id, ',');) {
        const std::string text = Output("xprop -display " + display + " -id " + id +
                                        " _NET_WM_PID WM_NAME _NET_WM_ALLOWED_ACTIONS _MOTIF_WM_HINTS WM_NORMAL_HINTS");
        if (After(text, "_NET_WM_PID(CARDINAL) = ") != std::to_string(getpid())) continue;
        ManagedWindow window;
        window.title = After(text, "WM_NAME(STRING) = ");
        window.allowedActions = After(text, "_NET_WM_ALLOWED_ACTIONS(ATOM) = ");
        std::istringstream hints(After(text, "_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = "));
        // Base 0 lets stoul read the 0x prefix, and it skips the blank after each comma: "0x3,
        // 0x24" gives 3 and 36.
        for (std::string value; std::getline(hints, value, ',');) window.motifHints.push_back(std::stoul(value, nullptr, 0));
        const std::string least = After(text, "program specified minimum size: ");
        // Without the first test, a window that names neither size would compare empty with empty
        // and pass as fixed.
        window.fixedSize = !least.empty() && least == After(text, "program specified maximum size: ");
        windows.push_back(window);
    }
    return windows;
}

// Until the manager has taken every window up and said what it allows.
bool AllManaged(const std::string& display, std::size_t count) {
    const std::vector<ManagedWindow> windows = OurWindows(display);
    if (windows.size() != count) return false;
    for (const ManagedWindow& window : windows) {
        // The manager sets the allowed actions itself, so an empty text means it has not finished
        // with this window yet.
        if (window.allowedActions.empty()) return false;
    }
    return true;
}

// What is wrong with the windows, one line each; none when each asks for a
// caption, a system menu and a close box only.
std::vector<std::string> Faults(const std::vector<ManagedWindow>& windows) {
    std::vector<std::string> faults;
    for (const ManagedWindow& window : windows) {
        const auto fault = [&](const std::string& what) { faults.push_back(window.title + ": " + what); };
        // The size is tested first because the words are read by index. When the flags do not
        // cover both words, their values mean nothing, so the window gets this one fault and the
        // other checks are passed over.
        if (window.motifHints.size() < 3 || (window.motifHints[0] & kMotifFunctions) == 0 ||
            (window.motifHints[0] & kMotifDecorations) == 0) {
            fault("no functions and decorations asked for");
            continue;
        }
        if ((window.motifHints[1] & (kMotifFunctionMinimize | kMotifFunctionMaximize)) != 0) {
            fault("asks to be minimised or maximised");
        }
        if ((window.motifHints[2] & (kMotifDecorMinimize | kMotifDecorMaximize)) != 0) {
            fault("asks for a minimise or maximise box");
        }
        if (!window.fixedSize) fault("no fixed size");
        // "MAXIMIZE" matches the horizontal and the vertical action alike, so either one is a
        // fault.
        if (window.allowedActions.find("MAXIMIZE") != std::string::npos ||
            window.allowedActions.find("ACTION_RESIZE") != std::string::npos) {
            fault("the manager lets it be maximised or resized: " + window.allowedActions);
        }
        if (window.allowedActions.find("ACTION_CLOSE") == std::string::npos) fault("no close box");
    }
    return faults;
}

enum class Opened { MainWindowOnly, MessageBox, AboutBox };

struct WindowCase {
    const char* name;
    Opened opened;
};

// GoogleTest finds this function by its name and argument type, and prints the case's name instead
// of its raw bytes.
void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }

constexpr auto kManagingAllowed = 10s;

// In a child process, which alone talks to the display: opens the windows
// of the case, reads them back and exits with the number of faults.
[[noreturn]] void CheckWindows(const std::string& display, Opened opened) {
    // Both variables must be set before the session starts the toolkit, which chooses its platform
    // and display as it starts.
    setenv("DISPLAY", display.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    // A box is a second window beside the main one, and both must pass.
    const std::size_t count = opened == Opened::MainWindowOnly ? 1 : 2;
    std::vector<ManagedWindow> seen;
    {
        WindowSession session{app_test::SampleDatabase()};
        // Becomes true when the windows are managed or when the time is up, counted from this
        // line. A manager that never answers thus still lets the watches below close their box,
        // and what was seen by then is judged.
        const auto managed = [&display, count, until = std::chrono::steady_clock::now() + kManagingAllowed] {
            return AllManaged(display, count) || std::chrono::steady_clock::now() > until;
        };
        session.Run([&](CTollvueDialog& dialog) {
            switch (opened) {
                case Opened::MainWindowOnly:
                    afxtest::PumpUntil(managed, 15000);
                    seen = OurWindows(display);
                    break;
                case Opened::MessageBox: {
                    session.leaveOpen = [](const std::string&) { return true; };
                    // The watch has to exist before the command is sent, because the box holds up
                    // Command until it is closed. The windows are read while the box is still
                    // open, and only then is its button pressed.
                    Watch box(managed, [&] {
                        seen = OurWindows(display);
                        afxtest::PressMessageBoxButton(IDOK);
                    });
                    Command(dialog, IDC_SAVE);  // nothing to save yet: a box says so
                    break;
                }
                case Opened::AboutBox: {
                    Watch about(managed, [&] {
                        seen = OurWindows(display);
                        // Ending the dialog is what lets the SendMessage below return.
                        afxtest::FindModalDialog()->EndDialog(IDOK);
                    });
                    dialog.SendMessage(WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
                    break;
                }
            }
        });
    }
    std::vector<std::string> faults = Faults(seen);
    // Faults finds nothing wrong in an empty list, so without this count a run that saw no windows
    // would pass.
    if (seen.size() != count) faults.push_back(std::to_string(seen.size()) + " windows managed");
    for (const std::string& fault : faults) std::fprintf(stderr, "%s\n", fault.c_str());
    // Leaves without running exit handlers or static destructors, which the forked child has
    // inherited from the test program. Standard error is unbuffered, so the faults are already
    // written.
    std::_Exit(static_cast<int>(faults.size()));
}

class WindowManagerTest : public testing::TestWithParam<WindowCase> {
protected:
    // One display serves all cases of the suite. If a tool is missing the pointer stays null and
    // each case is skipped.
    static void SetUpTestSuite() {
        if (Installed("Xvfb") && Installed("openbox") && Installed("xprop")) display = new ManagedDisplay;
    }
    static void TearDownTestSuite() {
        delete display;
        display = nullptr;
    }

    static ManagedDisplay* display;
};

ManagedDisplay* WindowManagerTest::display = nullptr;

TEST_P(WindowManagerTest, AsksForACloseBoxOnly) {
    if (display == nullptr) GTEST_SKIP() << "needs Xvfb, openbox and xprop";
    ASSERT_TRUE(display->ready()) << "Xvfb with openbox did not come up";
    // This process never opens the toolkit, so the child may be forked.
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(CheckWindows(display->name(), GetParam().opened), testing::ExitedWithCode(0), "");
}

const WindowCase kWindowCases[] = {
    {"MainWindow", Opened::MainWindowOnly},
    {"MessageBox", Opened::MessageBox},
    {"AboutBox", Opened::AboutBox},
};

INSTANTIATE_TEST_SUITE_P(Windows, WindowManagerTest, testing::ValuesIn(kWindowCases), CaseName());

}  // namespace
