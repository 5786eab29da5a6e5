// The reader and the window read the same card: the reader's file is the
// window's Save, byte for byte.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "simunit/card.h"
#include "simunit/report_text.h"
#include "simunit/session_player.h"
#include "simunit/session_script.h"
#include "tests/support/afx_testing.h"
#include "tests/support/child_process.h"
#include "tests/support/pty.h"
#include "tests/support/temp_dir.h"
#include "tests/support/window_session.h"

namespace {

using namespace std::chrono_literals;

std::string SampleDatabase() { return test_support::ReadFile(TOLLVUE_SAMPLES_DIR "/etcdatabase.csv"); }

std::vector<simunit::ScriptItem> SampleScript() {
    const simunit::CardParseResult card = simunit::LoadCardFile(TOLLVUE_SAMPLES_DIR "/card.txt");
    EXPECT_TRUE(card.ok) << card.error;
    std::vector<simunit::ScriptItem> script = simunit::BuildSessionScript(card.card, {});
    // The first item is repeated until something answers, because the player may start before the
    // port is open; in the second run its thread starts ahead of the reader process.
    script.front().untilAnswered = true;
    return script;
}

simunit::PlayOptions Patient() {
    simunit::PlayOptions options;
    options.resendTimeout = 3s;
    options.quietTime = 200ms;
    return options;
}

TEST(ReaderAndWindow, SameCardSameFile) {
    afxtest::StartApplication();
    // Both runs play this one script, so a difference between the two files comes from the
    // programs and not from the card.
    const std::vector<simunit::ScriptItem> script = SampleScript();

    std::string saved;
    {
        test_support::PseudoTerminal line;
        ASSERT_TRUE(line.ok()) << line.error();
        WindowSession session(SampleDatabase());
        ASSERT_TRUE(session.ok());
        session.PointPort(1, line.slavePath());
        session.fileNames = {"window.csv"};
        simunit::RoundReport report;
        // The dialog runs on this thread, so the unit plays on another while messages are pumped
        // here; a bare join would stop the dialog from handling them.
        session.Run([&](CTollvueDialog& dialog) {
            std::atomic<bool> done{false};
            std::thread unit([&] {
                report = simunit::PlayRound(line.master(), script, Patient());
                done = true;
            });
            // A timeout here must not return early: destroying the thread while it is still
            // joinable would end the whole test program.
            EXPECT_TRUE(afxtest::PumpUntil([&] { return done.load(); }, 120000));
            unit.join();
            Command(dialog, IDC_SAVE);
        });
        EXPECT_TRUE(report.Clean()) << simunit::ReportText(report);
        saved = FileContents(session / "window.csv");
    }

    test_support::TempDir folder;
    test_support::PseudoTerminal line;
    ASSERT_TRUE(line.ok()) << line.error();
    // The temporary stream closes at the end of this statement, so the database is complete on
    // disk before the reader starts in that folder.
    std::ofstream(folder / "etcdatabase.csv", std::ios::binary) << SampleDatabase();
    simunit::RoundReport report;
    // No flag is needed this time: the reader is a separate process, so this thread can block in
    // Wait and then join before it looks at the report.
    std::thread unit([&] { report = simunit::PlayRound(line.master(), script, Patient()); });
    test_support::ChildProcess reader({TOLLVUE_READ, {"--port", line.slavePath(), "--csv", "reader.csv", "--quiet"},
                                       folder.path(), {}, "", folder / "errors.txt"});
    EXPECT_EQ(reader.Wait(60s), 0) << test_support::ReadFile(folder / "errors.txt");
    unit.join();
    EXPECT_TRUE(report.Clean()) << simunit::ReportText(report);

    // Two empty files would also compare equal, so the window's file must hold something first.
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(test_support::ReadFile(folder / "reader.csv"), saved);
}

}  // namespace
