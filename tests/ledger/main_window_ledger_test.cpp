// The main window's ledger, with the real window, the simulated unit on a
// pseudo-terminal, and tollvue-read on the same ledger.
#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QTextBrowser>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "ledger/ledger_file.h"
#include "ledger/ledger_schema.h"
#include "simunit/card.h"
#include "simunit/report_text.h"
#include "simunit/session_player.h"
#include "simunit/session_script.h"
#include "tests/ledger/ledger_testing.h"
#include "tests/support/afx_testing.h"
#include "tests/support/child_process.h"
#include "tests/support/cp932.h"
#include "tests/support/pty.h"
#include "tests/support/window_session.h"

namespace {

using namespace std::chrono_literals;

std::string SampleDatabase() { return test_support::ReadFile(TOLLVUE_SAMPLES_DIR "/etcdatabase.csv"); }

simunit::Card SampleCard() {
    const simunit::CardParseResult card = simunit::LoadCardFile(TOLLVUE_SAMPLES_DIR "/card.txt");
    EXPECT_TRUE(card.ok) << card.error;
    return card.card;
}

// Plays the card to the window, from a thread of its own, while the window
// thread serves the window.
void PlayToWindow(test_support::PseudoTerminal& line, const simunit::Card& card) {
    std::vector<simunit::ScriptItem> script = simunit::BuildSessionScript(card, {});
    script.front().untilAnswered = true;
    simunit::PlayOptions options;
    options.resendTimeout = 3s;
    options.quietTime = 200ms;
    simunit::RoundReport report;
    std::atomic<bool> done{false};
    std::thread unit([&] {
        report = simunit::PlayRound(line.master(), script, options);
        done = true;
    });
    EXPECT_TRUE(afxtest::PumpUntil([&] { return done.load(); }, 120000));
    unit.join();
    EXPECT_TRUE(report.Clean()) << simunit::ReportText(report);
}

// The sample card read twice by the window, in overlapping parts, then
// whole by tollvue-read on the default ledger: each record is there once,
// and a Save of the window's list imported into it adds nothing.
TEST(MainWindowLedger, WindowAndReaderKeepEachRecordOnce) {
    afxtest::StartApplication();
    const simunit::Card card = SampleCard();
    simunit::Card first = card;
    first.records.resize(card.records.size() - 3);
    // Copied one by one: GCC 12 takes an erase of the front here for an
    // overflowing move at -O2 with the thread sanitizer.
    simunit::Card second = card;
    second.records.clear();
    for (std::size_t i = 4; i < card.records.size(); ++i) second.records.push_back(card.records[i]);

    test_support::PseudoTerminal line;
    ASSERT_TRUE(line.ok()) << line.error();
    WindowSession session(SampleDatabase());
    ASSERT_TRUE(session.ok());
    session.PointPort(1, line.slavePath());
    session.fileNames = {"window.csv"};
    const std::string ledger = session / "data/tollvue/ledger.sqlite3";
    session.Run([&](CTollvueDialog& dialog) {
        PlayToWindow(line, first);
        PlayToWindow(line, second);
        EXPECT_EQ(ListRows(dialog).size(), card.records.size());
        // Listed a moment ago: on the disk within about a second.
        EXPECT_TRUE(afxtest::PumpUntil(
            [&] { return ledger_testing::Count(ledger) == static_cast<int>(card.records.size()); }, 1500));
        Command(dialog, IDC_SAVE);
    });
    EXPECT_TRUE(session.startupBoxes.empty());
    for (const SeenBox& box : session.boxes) {
        EXPECT_EQ(box.text.find(test_support::Cp932("履歴の記録ファイル")), std::string::npos) << box.text;
    }
    EXPECT_EQ(ledger_testing::Count(ledger), static_cast<int>(card.records.size()));
    EXPECT_EQ(ledger_testing::Value(ledger, "SELECT count(*) FROM records WHERE length(frame) = 27 AND device = '" +
                                                line.slavePath() + "'"),
              std::to_string(card.records.size()));
    struct stat status {};
    ASSERT_EQ(stat(ledger.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    test_support::PseudoTerminal readerLine;
    ASSERT_TRUE(readerLine.ok());
    std::vector<simunit::ScriptItem> script = simunit::BuildSessionScript(card, {});
    script.front().untilAnswered = true;
    simunit::PlayOptions options;
    options.resendTimeout = 3s;
    std::thread unit([&] { simunit::PlayRound(readerLine.master(), script, options); });
    test_support::ChildProcess reader({TOLLVUE_READ, {"--port", readerLine.slavePath(), "--quiet"}, session.folder(),
                                       {"XDG_DATA_HOME=" + session / "data"}, "", session / "errors.txt"});
    EXPECT_EQ(reader.Wait(60s), 0) << test_support::ReadFile(session / "errors.txt");
    unit.join();
    EXPECT_EQ(ledger_testing::Count(ledger), static_cast<int>(card.records.size()));
    EXPECT_EQ(ledger_testing::Value(ledger, "SELECT count(DISTINCT device) FROM records"), "1")
        << "the reader's records were all there already";
    test_support::ChildProcess import({TOLLVUE_LEDGER_TOOL, {"import", session / "window.csv"}, session.folder(),
                                       {"XDG_DATA_HOME=" + session / "data"}, session / "import.txt",
                                       session / "import-errors.txt"});
    EXPECT_EQ(import.Wait(60s), 0) << test_support::ReadFile(session / "import-errors.txt");
    EXPECT_NE(test_support::ReadFile(session / "import.txt")
                  .find("0 added, " + std::to_string(card.records.size()) + " already there, 0 rejected"),
              std::string::npos)
        << test_support::ReadFile(session / "import.txt");
    EXPECT_EQ(ledger_testing::Count(ledger), static_cast<int>(card.records.size()));
}

// A ledger the window must not write (here one from a newer version): one
// box names the file and the cause, the session goes on, the file stays.
TEST(MainWindowLedger, LedgerThatFailsIsToldOnce) {
    afxtest::StartApplication();
    const simunit::Card card = SampleCard();
    test_support::PseudoTerminal line;
    ASSERT_TRUE(line.ok()) << line.error();
    WindowSession session(SampleDatabase());
    ASSERT_TRUE(session.ok());
    session.PointPort(1, line.slavePath());
    const std::string ledger = session / "newer.sqlite3";
    const std::string mark = "PRAGMA application_id = " + std::to_string(ledger_schema::kApplicationId);
    ledger_testing::Sql(ledger, {"CREATE TABLE records(x)", mark.c_str(), "PRAGMA user_version = 7"});
    const std::string before = ledger_testing::Bytes(ledger);
    std::filesystem::create_directories(session / "config/tollvue");
    std::ofstream(session / "config/tollvue/tollvue.conf") << "[ledger]\npath=" << ledger << "\n";
    session.Run([&](CTollvueDialog& dialog) {
        PlayToWindow(line, card);
        PlayToWindow(line, card);
        EXPECT_EQ(ListRows(dialog).size(), card.records.size());
    });
    std::vector<SeenBox> all = session.startupBoxes;
    all.insert(all.end(), session.boxes.begin(), session.boxes.end());
    int told = 0;
    for (const SeenBox& box : all) {
        if (box.text.find(test_support::Cp932("履歴の記録ファイルに保存できません")) == std::string::npos) continue;
        ++told;
        EXPECT_NE(box.text.find(ledger), std::string::npos) << box.text;
        EXPECT_NE(box.text.find(test_support::Cp932("新しい版")), std::string::npos);
    }
    EXPECT_EQ(told, 1);
    EXPECT_EQ(ledger_testing::Bytes(ledger), before);
}

int Told(const std::vector<SeenBox>& boxes, const char* utf8) {
    int told = 0;
    for (const SeenBox& box : boxes) {
        if (box.text.find(test_support::Cp932(utf8)) != std::string::npos) ++told;
    }
    return told;
}

// A damaged card's record (month 13) is listed as ever; the ledger keeps
// its frame apart, out of every total, and one box says so.
TEST(MainWindowLedger, DamagedRecordIsListedAndKeptApart) {
    afxtest::StartApplication();
    simunit::Card card = SampleCard();
    simunit::CardRecord damaged = card.records.front();
    damaged.month = 13;
    card.records.push_back(damaged);
    test_support::PseudoTerminal line;
    ASSERT_TRUE(line.ok()) << line.error();
    WindowSession session(SampleDatabase());
    ASSERT_TRUE(session.ok());
    session.PointPort(1, line.slavePath());
    const std::string ledger = session / "data/tollvue/ledger.sqlite3";
    session.Run([&](CTollvueDialog& dialog) {
        PlayToWindow(line, card);
        EXPECT_EQ(ListRows(dialog).size(), card.records.size());
        EXPECT_TRUE(afxtest::PumpUntil([&] { return ledger_testing::Count(ledger, "unreadable") == 1; }, 3000));
        // Told from the window thread once the ledger has kept it.
        EXPECT_TRUE(afxtest::PumpUntil([&] { return Told(session.boxes, "読めない履歴を 1 件") > 0; }, 3000));
    });
    EXPECT_EQ(Told(session.boxes, "読めない履歴を 1 件"), 1);
    EXPECT_EQ(ledger_testing::Count(ledger), static_cast<int>(card.records.size()) - 1);
    EXPECT_EQ(ledger_testing::Value(ledger, "SELECT reason FROM unreadable"), "date");
}

// F1 in the main window (its application's ID_HELP, CWinApp::OnHelp)
// opens the help file beside the program (here the copy beside the test)
// in a window of its own.
TEST(MainWindowLedger, HelpOpensTheFileBesideTheProgram) {
    afxtest::StartApplication();
    WindowSession session(SampleDatabase());
    ASSERT_TRUE(session.ok());
    session.Run([&](CTollvueDialog&) {
        AfxGetApp()->OnHelp();
        QApplication::processEvents();
        QDialog* help = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->objectName() == QStringLiteral("help")) help = qobject_cast<QDialog*>(top);
        }
        ASSERT_NE(help, nullptr);
        EXPECT_TRUE(help->isVisible());
        auto* text = help->findChild<QTextBrowser*>(QStringLiteral("helpText"));
        ASSERT_NE(text, nullptr);
        EXPECT_TRUE(text->toPlainText().contains(QStringLiteral("カードを読む")));
        help->close();
    });
    EXPECT_TRUE(session.boxes.empty()) << session.boxes.front().text;
}

}  // namespace
