#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/afx/gui_test.h"

namespace {

constexpr char kFilter[] = "CSV(ｶﾝﾏ区切り)|*.csv||";

// Each test works in a folder of its own as the current directory.
class FileDialogTest : public GuiTest {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/afx_file_dialog_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = pattern;
        char previous[4096];
        ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
        m_previous = previous;
        ASSERT_EQ(chdir(m_folder.c_str()), 0);
    }
    void TearDown() override {
        EXPECT_EQ(Cwd(), m_folder) << "the dialog changed the current directory";
        EXPECT_EQ(chdir(m_previous.c_str()), 0);
        std::system(("rm -rf '" + m_folder + "'").c_str());
        GuiTest::TearDown();
    }
    static std::string Cwd() {
        char buffer[4096];
        return getcwd(buffer, sizeof buffer) != nullptr ? buffer : "";
    }
    bool Exists(const std::string& name) const {
        struct stat info {};
        return stat((m_folder + "/" + name).c_str(), &info) == 0;
    }

    std::string m_folder;
    std::string m_previous;
};

// Save-As as the program asks for it: a wildcard name, one type, no
// default extension, no overwrite question.
TEST_F(FileDialogTest, NameTypedWithoutExtensionIsUsedAsTyped) {
    CFileDialog dialog(FALSE, nullptr, "*.csv", OFN_HIDEREADONLY, kFilter);
    CString shownName;
    const Script script = RunSteps({{afxtest::FileDialogOpen, [&] {
                                         shownName = afxtest::FileDialogName();
                                         EXPECT_TRUE(afxtest::AcceptFileDialog("履歴"));
                                     }}});
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(shownName, "*.csv");
    const std::string expected = m_folder + "/履歴";
    EXPECT_EQ(std::string(dialog.GetPathName()), expected);
}

// Pressing Save with the wildcard still in the name field lists the
// matching files instead of saving to a file of that name.
TEST_F(FileDialogTest, WildcardNameFiltersInsteadOfSaving) {
    CFileDialog dialog(FALSE, nullptr, "*.csv", OFN_HIDEREADONLY, kFilter);
    bool openAfterWildcard = false;
    const Script script = RunSteps({{afxtest::FileDialogOpen, [&] {
                                         afxtest::AcceptFileDialog("*.csv");
                                         openAfterWildcard = afxtest::FileDialogOpen();
                                         afxtest::CancelFileDialog();
                                     }}});
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(openAfterWildcard);
    EXPECT_FALSE(Exists("*.csv"));
    EXPECT_TRUE(dialog.GetPathName().IsEmpty());
}

// Overwrite question only with OFN_OVERWRITEPROMPT.
TEST_F(FileDialogTest, ExistingFileIsAskedAboutOnlyWhenRequested) {
    std::ofstream(m_folder + "/history.csv") << "old";
    for (const bool prompt : {false, true}) {
        CFileDialog dialog(FALSE, nullptr, "*.csv", prompt ? OFN_OVERWRITEPROMPT : OFN_HIDEREADONLY, kFilter);
        bool asked = false;
        // Without the question, accepting closes the dialog and the second
        // step never comes.
        const Script script = RunSteps({{afxtest::FileDialogOpen, [] { afxtest::AcceptFileDialog("history.csv"); }},
                                        {afxtest::FileDialogQuestionOpen, [&] {
                                             asked = true;
                                             afxtest::AnswerFileDialogQuestion(true);
                                         }}});
        EXPECT_EQ(dialog.DoModal(), IDOK) << prompt;
        EXPECT_EQ(asked, prompt);
        EXPECT_EQ(std::string(dialog.GetPathName()), m_folder + "/history.csv");
    }
}

TEST_F(FileDialogTest, CancelChoosesNothing) {
    CFileDialog dialog(FALSE, nullptr, "*.csv", OFN_HIDEREADONLY, kFilter);
    const Script script = RunSteps({{afxtest::FileDialogOpen, [] { afxtest::CancelFileDialog(); }}});
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(dialog.GetPathName().IsEmpty());
}

// A default extension, when given, is added to a name typed without one.
TEST_F(FileDialogTest, DefaultExtensionWhenGiven) {
    CFileDialog dialog(FALSE, "csv", nullptr, OFN_HIDEREADONLY, kFilter);
    const Script script = RunSteps({{afxtest::FileDialogOpen, [] { afxtest::AcceptFileDialog("data"); }}});
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(std::string(dialog.GetPathName()), m_folder + "/data.csv");
}

}  // namespace
