#include <signal.h>

#include "tests/afx/gui_test.h"

namespace {

class QuitTest : public GuiTest {};

// SIGTERM ends the program as its close box would, closing an open box
// first with its gentlest answer.
TEST_F(QuitTest, TerminationClosesTheBoxThenTheWindow) {
    afxtest::InstallQuitSignals();
    CTestDialog dialog;
    int answer = 0;
    const Script script = RunSteps({{[] { return DialogOpen(IDD_TEST); },
                                     [&] { answer = AfxMessageBox("終了します。よろしいですか？", MB_YESNO); }},
                                    {MessageBoxOpen, [] { raise(SIGTERM); }}});
    EXPECT_EQ(RunAsMainWindow(dialog), IDCANCEL);
    EXPECT_EQ(answer, IDNO);
    EXPECT_EQ(dialog.log, (std::vector<std::string>{"OnInitDialog", "OnSysCommand 61536", "OnCancel", "OnDestroy"}));

    // Done once the last window has closed: the next one stays open.
    CTestDialog next;
    bool stayed = false;
    const Script nextScript = RunSteps({{[] { return DialogOpen(IDD_TEST); },
                                         [&] {
                                             afxtest::Pump(100);
                                             stayed = afxtest::IsVisible(&next);
                                             next.EndDialog(IDOK);
                                         }}});
    EXPECT_EQ(RunAsMainWindow(next), IDOK);
    EXPECT_TRUE(stayed);
}

// A dialog whose close command does not close it is ended all the same.
TEST_F(QuitTest, StubbornDialogIsEndedAllTheSame) {
    afxtest::InstallQuitSignals();
    struct Stubborn : CTestDialog {
        void OnCancel() override { log.emplace_back("refused"); }
    } dialog;
    const Script script = RunSteps({{[] { return DialogOpen(IDD_TEST); }, [] { raise(SIGINT); }}});
    EXPECT_EQ(RunAsMainWindow(dialog), IDCANCEL);
    EXPECT_EQ(dialog.log, (std::vector<std::string>{"OnInitDialog", "OnSysCommand 61536", "refused", "OnDestroy"}));
}

}  // namespace
