// The main window as start-up leaves it, ending the program, and the about
// box of the system menu.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "app/window_colour.h"
#include "tests/app/app_test_support.h"
#include "tests/support/afx_testing.h"
#include "tests/support/case_name.h"
#include "tests/support/cp932.h"
#include "tests/support/window_session.h"

namespace {

using afxtest::Key;
using app_test::Watch;
using test_support::Cp932;
using test_support::Utf8;

const std::string kExitQuestion = Cp932("終了します。よろしいですか？");

// Integer division drops the half pixel: edges 34 and 65 give 49, not 49.5.
POINT Centre(const RECT& rect) { return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}; }

CRect WindowRect(CWnd* window) {
    const RECT rect = afxtest::WindowRect(window);
    return CRect(rect.left, rect.top, rect.right, rect.bottom);
}

// One pixel of difference is allowed because the halves are dropped. A box from 34 to 65 inside a
// window from 0 to 100 has its centre at 49 against 50 and is still as central as it can be.
void ExpectCentredOver(const RECT& inner, const RECT& outer) {
    const POINT a = Centre(inner);
    const POINT b = Centre(outer);
    EXPECT_LE(std::abs(a.x - b.x), 1) << a.x << " vs " << b.x;
    EXPECT_LE(std::abs(a.y - b.y), 1) << a.y << " vs " << b.y;
}

class MainWindowTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(session.ok()); }
    WindowSession session{app_test::SampleDatabase()};
};

// No port is pointed at a device in this test, so start-up is expected to bring up the box about
// the port and no other.
TEST_F(MainWindowTest, ControlsAfterStartUp) {
    session.Run([](CTollvueDialog& dialog) {
        CString caption;
        caption = afxtest::WindowText(&dialog);
        EXPECT_EQ(caption, "Tollvue");
        EXPECT_EQ(ControlText(dialog, IDC_STATUS), Cp932("初期状態(ｾｯﾄｱｯﾌﾟｺﾏﾝﾄﾞ待ち)"));
        EXPECT_EQ(ControlText(dialog, IDC_CONVERT), Cp932("名称→番号"));
        // Nothing has been received, so the three buttons that work on the history are disabled;
        // the live session test expects them enabled once records are listed.
        EXPECT_EQ(HistoryButtonsEnabled(dialog), (std::vector<bool>{false, false, false}));
        EXPECT_TRUE(afxtest::IsEnabled(dialog.GetDlgItem(IDOK)));
        EXPECT_EQ(afxtest::FocusedControlId(&dialog), IDOK);
    });
    ExpectOnlyThePortBox(session);
}

TEST_F(MainWindowTest, HistoryListColumns) {
    const std::vector<std::string> titles = {"No",           "日付",       "時間",         "(入口)路線",
                                             "(入口)料金所", "(出口)路線", "(出口)料金所", "料金"};
    session.Run([&](CTollvueDialog& dialog) {
        CListCtrl& list = dialog.historyList;
        CRect client;
        list.GetClientRect(client);
        // "No" takes what the other seven leave, less a margin; the dialog
        // font makes that room.
        const std::vector<int> widths = {client.Width() - 696, 100, 100, 100, 100, 100, 100, 80};
        EXPECT_GT(widths[0], 0);
        for (int column = 0; column < 8; ++column) {
            afxtest::ListColumn info;
            ASSERT_TRUE(afxtest::GetListColumn(list, column, &info)) << column;
            EXPECT_EQ(std::string(info.heading), Cp932(titles[static_cast<std::size_t>(column)])) << Utf8(info.heading.GetString());
            EXPECT_EQ(info.width, widths[static_cast<std::size_t>(column)]) << column;
        }
        // Column 8 must not exist, which together with the loop proves that there are exactly
        // eight.
        EXPECT_FALSE(afxtest::GetListColumn(list, 8, nullptr));
        const DWORD wanted = LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT;
        // Only the two wanted bits are compared, so further extended styles do not fail the test.
        EXPECT_EQ(list.GetExtendedStyle() & wanted, wanted);
        EXPECT_EQ(afxtest::ListRowCount(list), 0);
    });
}

// The greyish cyan lies behind the dialog and behind the status line and
// its group box, with no box of another colour behind their text, also
// once the text has changed. Buttons and the list keep the system's colours.
TEST_F(MainWindowTest, Colours) {
    session.Run([](CTollvueDialog& dialog) {
        const COLORREF face = GetSysColor(COLOR_BTNFACE);
        const COLORREF white = GetSysColor(COLOR_WINDOW);
        EXPECT_EQ(afxtest::ColorAt(&dialog, 0, POINT{2, 2}), kWindowColour);
        // The first text is the one start-up leaves; the second replaces it, so a background that
        // is right only for the first painting is found out.
        for (const char* status : {"初期状態(ｾｯﾄｱｯﾌﾟｺﾏﾝﾄﾞ待ち)", "ｾｯﾄｱｯﾌﾟｺﾏﾝﾄﾞ受信(ｲﾆｼｬﾗｲｽﾞｺﾏﾝﾄﾞ待ち)"}) {
            SCOPED_TRACE(status);
            dialog.SetDlgItemText(IDC_STATUS, Cp932(status).c_str());
            CRect rect;
            dialog.GetDlgItem(IDC_STATUS)->GetClientRect(rect);
            EXPECT_EQ(afxtest::ColorAt(&dialog, IDC_STATUS, POINT{rect.right - 2, rect.bottom - 2}), kWindowColour);
            EXPECT_FALSE(afxtest::ControlShowsColor(&dialog, IDC_STATUS, face));
            EXPECT_FALSE(afxtest::ControlShowsColor(&dialog, IDC_STATUS, white));
            // The group box's frame has a light edge of its own; its title
            // stands on the window colour.
            EXPECT_FALSE(afxtest::ControlShowsColor(&dialog, -1, face));
        }
        // The opposite check: these controls must still show the button face, so the window colour
        // has not spread to them.
        for (const int id : {IDOK, IDC_SAVE, IDC_CONVERT, IDC_CLEAR}) {
            EXPECT_TRUE(afxtest::ControlShowsColor(&dialog, id, face)) << id;
        }
        EXPECT_TRUE(afxtest::ControlShowsColor(&dialog, IDC_HISTORY_LIST, white));
        EXPECT_FALSE(afxtest::ControlShowsColor(&dialog, IDC_HISTORY_LIST, kWindowColour));
    });
}

// How the user ends the program: Enter and the Exit button ask first; Esc,
// the close box and Alt+F4 do not.
enum class Ending { Enter, ExitButton, Escape, CloseBox, AltF4 };

struct EndingCase {
    const char* name;
    Ending ending;
    int answer;  // to the exit question; 0: none must be asked
    bool ends;
};

void PrintTo(const EndingCase& c, std::ostream* os) { *os << c.name; }

// Each case makes its own session, because ending the program uses the window up.
class EndingTest : public testing::TestWithParam<EndingCase> {};

TEST_P(EndingTest, AsksOnlyWhenItShould) {
    const EndingCase& c = GetParam();
    WindowSession session{app_test::SampleDatabase()};
    ASSERT_TRUE(session.ok());
    // The question is left open for the test to look at and answer.
    session.leaveOpen = [](const std::string& text) { return text == kExitQuestion; };
    std::vector<afxtest::MessageBoxInfo> questions;
    // Both start as if the window were still there, so a Run that never reaches the assignments
    // cannot pass for an ending.
    bool visible = true;
    bool stillModal = true;
    session.Run([&](CTollvueDialog& dialog) {
        // A question that must not come is answered No, so the window stays
        // and the test goes on to fail.
        Watch question(
            [] {
                afxtest::MessageBoxInfo info;
                return afxtest::FindMessageBox(&info) && std::string(info.text.GetString()) == kExitQuestion;
            },
            [&] {
                afxtest::MessageBoxInfo info;
                afxtest::FindMessageBox(&info);
                questions.push_back(info);
                EXPECT_TRUE(afxtest::PressMessageBoxButton(c.answer != 0 ? c.answer : IDNO));
            });
        switch (c.ending) {
            case Ending::Enter: EXPECT_TRUE(afxtest::SendKey(Key::Enter)); break;
            case Ending::ExitButton: EXPECT_TRUE(afxtest::ClickControl(&dialog, IDOK)); break;
            case Ending::Escape: EXPECT_TRUE(afxtest::SendKey(Key::Escape)); break;
            case Ending::CloseBox: EXPECT_TRUE(afxtest::TriggerCloseBox(&dialog)); break;
            case Ending::AltF4: EXPECT_TRUE(afxtest::SendKey(Key::AltF4)); break;
        }
        // Gives the answer, or the ending without a question, time to take effect before the
        // window is looked at.
        afxtest::Pump(100);
        visible = afxtest::IsVisible(&dialog);
        // The dialog counts as modal only while it is also visible, so a hidden window is taken as
        // ended in both results.
        stillModal = afxtest::FindModalDialog() == &dialog && visible;
    });
    EXPECT_EQ(!visible, c.ends);
    EXPECT_EQ(!stillModal, c.ends);
    // Exactly one question where an answer is given, none where the answer is 0. The Watch acts
    // once at most, so a second question would show only in the count of session boxes below.
    ASSERT_EQ(questions.size(), c.answer != 0 ? 1u : 0u);
    for (const afxtest::MessageBoxInfo& question : questions) {
        EXPECT_EQ(question.caption, app_test::ProgramName().c_str());
        EXPECT_EQ(question.icon, MB_ICONEXCLAMATION);
        EXPECT_EQ(question.buttons, (std::vector<int>{IDYES, IDNO}));
        EXPECT_EQ(question.defaultButton, IDYES);
    }
    // No other box.
    EXPECT_EQ(session.boxes.size(), questions.size());
}

// Enter and the Exit button appear with both answers, as No has to keep the window and Yes has to
// end it. The other three ways must end it unasked.
const EndingCase kEndingCases[] = {
    {"EnterNo", Ending::Enter, IDNO, false},
    {"EnterYes", Ending::Enter, IDYES, true},
    {"ExitButtonNo", Ending::ExitButton, IDNO, false},
    {"ExitButtonYes", Ending::ExitButton, IDYES, true},
    {"Escape", Ending::Escape, 0, true},
    {"CloseBox", Ending::CloseBox, 0, true},
    {"AltF4", Ending::AltF4, 0, true},
};

INSTANTIATE_TEST_SUITE_P(Ways, EndingTest, testing::ValuesIn(kEndingCases), CaseName());

// The system menu ends with a separator, the ledger item and the about item.
TEST_F(MainWindowTest, SystemMenuEndsWithTheLedgerAndAboutItems) {
    session.Run([](CTollvueDialog& dialog) {
        CMenu* menu = dialog.GetSystemMenu(FALSE);
        ASSERT_NE(menu, nullptr);
        const auto items = menu->GetItems();
        // Guards the subtractions below: with fewer than three items the unsigned size would wrap
        // round and index far outside the list.
        ASSERT_GE(items.size(), 3u);
        const CMenu::Item& separator = items[items.size() - 3];
        const CMenu::Item& ledger = items[items.size() - 2];
        const CMenu::Item& about = items.back();
        EXPECT_NE(separator.flags & MF_SEPARATOR, 0u);
        // Windows uses the low four bits of a system command itself, so the program's own ids have
        // to be multiples of 16, as 16 and 32 are.
        EXPECT_EQ(ledger.id, 32u);
        EXPECT_EQ(ledger.text, Cp932("利用台帳(&L)...")) << Utf8(ledger.text);
        EXPECT_EQ(about.id, 16u);
        EXPECT_EQ(about.text, Cp932("Tollvue のﾊﾞｰｼﾞｮﾝ情報(&A)...")) << Utf8(about.text);
    });
}

enum class Opening { AltSpace, RightClick };
enum class Closing { OkButton, Escape, CloseBox };

struct AboutCase {
    const char* name;
    Opening opening;
    Closing closing;
};

// What the about box showed, copied while it was open, because it is closed again before the
// checks are made.
struct AboutSeen {
    CString caption;
    std::vector<afxtest::ControlInfo> controls;
    CRect rect;
    bool iconShows = false;
};

// Whether anything but the dialog's background is painted in the control.
bool ShowsAPicture(CWnd* dialog, int id) {
    CRect rect;
    dialog->GetDlgItem(id)->GetClientRect(rect);
    const COLORREF background = afxtest::ColorAt(dialog, 0, POINT{1, 1});
    for (int y = 0; y < rect.Height(); y += 3) {
        for (int x = 0; x < rect.Width(); x += 3) {
            if (afxtest::ColorAt(dialog, id, POINT{x, y}) != background) return true;
        }
    }
    return false;
}

void PrintTo(const AboutCase& c, std::ostream* os) { *os << c.name; }

class AboutBoxTest : public testing::TestWithParam<AboutCase> {};

TEST_P(AboutBoxTest, OpensOverTheWindowAndCloses) {
    const AboutCase& c = GetParam();
    WindowSession session{app_test::SampleDatabase()};
    ASSERT_TRUE(session.ok());
    AboutSeen seen;
    std::vector<UINT> commands;
    CRect mainRect;
    bool backToMain = false;
    session.Run([&](CTollvueDialog& dialog) {
        mainRect = WindowRect(&dialog);
        // The main window is a modal dialog too, so finding one is not enough: it has to be
        // another one, and visible.
        const auto aboutOpen = [&dialog] {
            CDialog* open = afxtest::FindModalDialog();
            return open != nullptr && open != &dialog && afxtest::IsVisible(open);
        };
        // Created before the menu is opened, because the about box runs its own modal loop and
        // choosing the item may not return until the box has closed. This callback gathers what
        // the checks need and then closes the box.
        Watch about(aboutOpen, [&] {
            CDialog* box = afxtest::FindModalDialog();
            seen.caption = afxtest::WindowText(box);
            seen.controls = afxtest::DialogControls(box);
            seen.rect = WindowRect(box);
            // Two controls of the box have the id -1, the icon and the version text; the lookup is
            // expected to find the icon, which comes first in the list checked below.
            seen.iconShows = ShowsAPicture(box, -1);
            switch (c.closing) {
                case Closing::OkButton: EXPECT_TRUE(afxtest::ClickControl(box, IDOK)); break;
                case Closing::Escape: EXPECT_TRUE(afxtest::SendKey(Key::Escape)); break;
                case Closing::CloseBox: EXPECT_TRUE(afxtest::TriggerCloseBox(box)); break;
            }
        });
        if (c.opening == Opening::AltSpace) {
            ASSERT_TRUE(afxtest::SendKey(Key::AltSpace));
        } else {
            CRect client;
            dialog.GetClientRect(client);
            // The right and bottom edges of a client rectangle lie just outside it, so the click
            // goes three pixels inside the corner.
            ASSERT_TRUE(afxtest::RightClick(&dialog, POINT{client.right - 3, client.bottom - 3}));
        }
        // The commands are copied while the menu is up, before an item is chosen.
        ASSERT_TRUE(afxtest::PumpUntil([] { return !afxtest::SystemMenuCommands().empty(); }));
        commands = afxtest::SystemMenuCommands();
        ASSERT_TRUE(afxtest::ChooseSystemMenuItem(16));
        // Both conditions are needed: the box also counts as not open before it has appeared, and
        // done() holds as soon as the callback starts, before it has closed the box.
        ASSERT_TRUE(afxtest::PumpUntil([&] { return about.done() && !aboutOpen(); }));
        afxtest::Pump(50);
        backToMain = afxtest::FindModalDialog() == &dialog && afxtest::IsVisible(&dialog);
    });
    // A separator, the ledger item, the about item.
    ASSERT_GE(commands.size(), 3u);
    // The separator has no command of its own and is listed as 0.
    EXPECT_EQ(commands[commands.size() - 3], 0u);
    EXPECT_EQ(commands[commands.size() - 2], 32u);
    EXPECT_EQ(commands.back(), 16u);

    EXPECT_EQ(seen.caption, Cp932("Tollvueのﾊﾞｰｼﾞｮﾝ情報").c_str());
    std::vector<std::pair<int, std::string>> controls;
    for (const afxtest::ControlInfo& control : seen.controls) controls.emplace_back(control.id, control.text.GetString());
    // Comparing the whole list fixes the number and order of the controls as well as their texts,
    // so a new version number has to be entered here too.
    EXPECT_EQ(controls, (std::vector<std::pair<int, std::string>>{{-1, ""}, {-1, "Tollvue Version 0.11"}, {IDOK, "OK"}}));
    EXPECT_TRUE(seen.iconShows);
    ExpectCentredOver(seen.rect, mainRect);
    EXPECT_TRUE(backToMain);
    EXPECT_TRUE(session.boxes.empty());
}

// Three cases cover both ways of opening and all three of closing without trying each pair.
const AboutCase kAboutCases[] = {
    {"KeyboardThenOk", Opening::AltSpace, Closing::OkButton},
    {"MouseThenEscape", Opening::RightClick, Closing::Escape},
    {"KeyboardThenCloseBox", Opening::AltSpace, Closing::CloseBox},
};

INSTANTIATE_TEST_SUITE_P(Ways, AboutBoxTest, testing::ValuesIn(kAboutCases), CaseName());

}  // namespace
