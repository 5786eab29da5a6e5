/*
 * Drives the main window with no user at it. The constructor makes a temporary folder and moves
 * into it; Run then starts the dialog's modal loop, and two chains of delayed calls work inside
 * that loop. Poll answers message boxes and file dialogs from the queues, while the second chain
 * waits for start-up to finish, runs the test's body and ends the dialog. Settings must be filled
 * before Run; the queues may also be filled by the body.
 */
#include "tests/support/window_session.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/support/afx_testing.h"
#include "tests/support/cp932.h"

// The application object the window needs; the program's own lives in its
// executable only.
CWinApp theTestApp;

namespace {

namespace fs = std::filesystem;

constexpr int kPollMilliseconds = 5;

}  // namespace

// m_folder is set once the folder exists and is the current directory, so ok() is false when any
// of these steps failed.
WindowSession::WindowSession(std::optional<std::string> database) {
    afxtest::StartApplication();
    char pattern[] = "/tmp/tollvue_window_XXXXXX";
    if (mkdtemp(pattern) == nullptr) return;
    char previous[4096];
    if (getcwd(previous, sizeof previous) == nullptr || chdir(pattern) != 0) return;
    m_previousFolder = previous;
    m_folder = pattern;

    // An empty string still makes an empty file. The temporary stream closes at the end of the
    // statement, so the bytes are written out before the window starts.
    if (database) std::ofstream(m_folder + "/etcdatabase.csv", std::ios::binary) << *database;
    // COM1 points at a device that is not there, so the port never opens
    // and no monitor runs.
    fs::create_directories(m_folder + "/config/tollvue/ports");
    PointPort(1, m_folder + "/no-device");
}

void WindowSession::PointPort(int number, const std::string& device) {
    const std::string link = m_folder + "/config/tollvue/ports/com" + std::to_string(number);
    std::error_code error;
    // Removes the link itself, not the device it names. A missing link does no harm, but
    // create_symlink throws when the old one is still there.
    fs::remove(link, error);
    fs::create_symlink(device, link);
}

namespace {

// The port's configuration folder and the ledger's data folder are the
// session's during start-up only: the toolkit keeps the folder it first
// sees for its own settings.
class ScopedFolder {
public:
    ScopedFolder(const char* variable, const std::string& folder) : m_variable(variable) {
        // The value is copied before setenv replaces it. No value means the variable was unset,
        // which Restore tells apart from empty.
        if (const char* value = std::getenv(variable)) m_previous = value;
        setenv(variable, folder.c_str(), 1);
    }
    ~ScopedFolder() { Restore(); }
    ScopedFolder(const ScopedFolder&) = delete;
    ScopedFolder& operator=(const ScopedFolder&) = delete;

    void Restore() {
        // Run restores early by hand, so the destructor's second call must change nothing.
        if (m_restored) return;
        m_restored = true;
        if (m_previous) {
            setenv(m_variable, m_previous->c_str(), 1);
        } else {
            unsetenv(m_variable);
        }
    }

private:
    const char* m_variable;
    std::optional<std::string> m_previous;
    bool m_restored = false;
};

}  // namespace

WindowSession::~WindowSession() {
    *m_alive = false;
    if (m_folder.empty()) return;
    if (chdir(m_previousFolder.c_str()) != 0) std::perror("chdir");
    std::error_code error;
    for (const auto& item : fs::recursive_directory_iterator(m_folder, error)) {
        // Rights are added as the walk meets an item, before it goes down into it, so a folder
        // that a test made read-only can still be emptied.
        fs::permissions(item.path(), fs::perms::owner_all, fs::perm_options::add, error);
    }
    fs::remove_all(m_folder, error);
}

// Handles at most one dialog per call and then books the next call. Once m_running is false it
// returns before booking, which ends the chain.
void WindowSession::Poll() {
    if (!m_running) return;
    afxtest::MessageBoxInfo info;
    const bool found = afxtest::FindMessageBox(&info);
    const bool leftOpen = found && leaveOpen && leaveOpen(info.text.GetString());
    if (leftOpen) {
        // Later polls find the same box still open; m_leftOpen, kept from the poll before, stops
        // it from being logged again.
        if (!m_leftOpen) {
            (m_started ? boxes : startupBoxes).push_back(SeenBox{info.text.GetString(), info.icon, info.buttons});
        }
    } else if (found) {
        SeenBox box{info.text.GetString(), info.icon, info.buttons};
        int answer = IDOK;
        if (info.buttons != std::vector<int>{IDOK}) {
            // A missing answer is a failure, yet the last button is pressed all the same: a box
            // left open would keep the modal loop from ending.
            if (answers.empty()) {
                ADD_FAILURE() << "no answer for the question " << box.text;
                answer = info.buttons.back();
            } else {
                answer = answers.front();
                answers.pop_front();
            }
        }
        (m_started ? boxes : startupBoxes).push_back(box);
        EXPECT_TRUE(afxtest::PressMessageBoxButton(answer));
    } else if (afxtest::FileDialogQuestionOpen()) {
        // Save-As asks nothing before replacing a file.
        ADD_FAILURE() << "the file dialog asked a question";
        afxtest::AnswerFileDialogQuestion(true);
    } else if (afxtest::FileDialogOpen()) {
        fileDialogNames.emplace_back(afxtest::FileDialogName().GetString());
        // The hook runs before the queue is read, so it may still add the name for this dialog.
        if (onFileDialog) onFileDialog();
        std::optional<std::string> name;
        if (fileNames.empty()) {
            ADD_FAILURE() << "no name for the file dialog";
        } else {
            name = fileNames.front();
            fileNames.pop_front();
        }
        if (name) {
            EXPECT_TRUE(afxtest::AcceptFileDialog(name->c_str())) << *name;
        } else {
            afxtest::CancelFileDialog();
        }
    }
    m_leftOpen = leftOpen;
    afxtest::RunLater([this, alive = m_alive] { if (*alive) Poll(); }, kPollMilliseconds);
}

void WindowSession::Run(const std::function<void(CTollvueDialog&)>& body) {
    CTollvueDialog dialog;
    theTestApp.m_pMainWnd = &dialog;
    if (settings) std::ofstream(m_folder + "/Tollvue.ini", std::ios::binary) << *settings;
    ScopedFolder configHome("XDG_CONFIG_HOME", m_folder + "/config");
    ScopedFolder dataHome("XDG_DATA_HOME", m_folder + "/data");
    m_running = true;
    afxtest::RunLater([this, alive = m_alive] { if (*alive) Poll(); }, kPollMilliseconds);

    // Start-up is over when the window runs its own modal loop with no box
    // open. The window ends only from here, so the references stay valid.
    std::function<void()> waitForStart = [&] {
        // While any of the three is unmet, start-up is still going on, so it looks again in 5 ms;
        // meanwhile Poll answers the start-up boxes.
        if (afxtest::FindModalDialog() != &dialog || !afxtest::IsVisible(&dialog) || afxtest::FindMessageBox(nullptr)) {
            afxtest::RunLater(waitForStart, kPollMilliseconds);
            return;
        }
        m_started = true;
        configHome.Restore();
        dataHome.Restore();
        body(dialog);
        dialog.EndDialog(IDCANCEL);
    };
    afxtest::RunLater(waitForStart, kPollMilliseconds);
    dialog.DoModal();

    // Keeps the poll still pending from booking another.
    m_running = false;
    m_started = false;
    theTestApp.m_pMainWnd = nullptr;
    EXPECT_TRUE(answers.empty()) << "questions that were not asked";
    EXPECT_TRUE(fileNames.empty()) << "file dialogs that were not shown";
}

std::vector<std::vector<std::string>> ListRows(CTollvueDialog& dialog) {
    std::vector<std::vector<std::string>> rows;
    for (int row = 0; row < afxtest::ListRowCount(dialog.historyList); ++row) {
        std::vector<std::string> texts;
        for (int column = 0; column < 8; ++column) texts.emplace_back(afxtest::ListText(dialog.historyList, row, column));
        rows.push_back(texts);
    }
    return rows;
}

std::string ControlText(CTollvueDialog& dialog, int id) {
    return afxtest::ControlText(&dialog, id).GetString();
}

std::vector<bool> HistoryButtonsEnabled(CTollvueDialog& dialog) {
    std::vector<bool> enabled;
    for (const int id : {IDC_SAVE, IDC_CLEAR, IDC_CONVERT}) {
        enabled.push_back(afxtest::IsEnabled(dialog.GetDlgItem(id)));
    }
    return enabled;
}

void Command(CTollvueDialog& dialog, int id) {
    // The low word holds the control's id and the high word the notification code. BN_CLICKED is
    // 0, so the combined value is the id itself.
    dialog.SendMessage(WM_COMMAND, static_cast<WPARAM>(id) | (static_cast<WPARAM>(BN_CLICKED) << 16), 0);
}

std::string FileContents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string text;
    char ch;
    while (in.get(ch)) text += ch;
    return text;
}

std::vector<std::string> FolderNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(folder)) names.push_back(item.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void ExpectOnlyThePortBox(const WindowSession& session) {
    // Returns from here on a wrong count, so index 0 below is valid.
    ASSERT_EQ(session.startupBoxes.size(), 1u);
    const std::string& text = session.startupBoxes[0].text;
    // A match at position 0 means the text starts with the phrase. The comparison is in code page
    // 932; UTF-8 serves the failure message.
    EXPECT_EQ(text.rfind(test_support::Cp932("通信ポートの初期化に失敗しました"), 0), 0u) << test_support::Utf8(text);
}
