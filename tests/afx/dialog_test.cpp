/*
 * Runs dialogs through an MFC-like layer on Qt and checks the calls, texts, geometry and colours
 * that result. Most tests build a script of steps, each a condition to wait for and an action, and
 * then run the dialog as the main window, which gives back the dialog's result once it has ended.
 * The actions store what they see in locals captured by reference, and these are compared after
 * the run, when the windows are gone. The dialog's own log shows which handlers ran and in what
 * order, so a script has to end the dialog before its log is complete.
 */
#include <string>
#include <vector>

#include "platform/afx/dialog_units.h"
#include "platform/afx/gdi.h"
#include "tests/afx/gui_test.h"

namespace {

using Log = std::vector<std::string>;
using afxtest::Key;

class DialogTest : public GuiTest {};

// A click, a private message and OK each reach the handler in the most
// derived map; OK is in the base class's map and calls the virtual OnOK.
TEST_F(DialogTest, MessagesReachTheirHandlers) {
    // The dialog and the result variable are declared before the script because its steps hold
    // references to them; locals are destroyed in reverse order, so both outlive it.
    CTestDialog dialog;
    LRESULT custom = 0;
    const Script script = RunSteps({{[] { return DialogOpen(IDD_TEST); },
                                     [&] {
                                         afxtest::ClickControl(&dialog, IDC_RUN);
                                         custom = dialog.SendMessage(WM_TEST_CUSTOM, 5, 7);
                                         // OK comes last because it ends the dialog; the click on
                                         // Run and the message need the window still open.
                                         afxtest::ClickControl(&dialog, IDOK);
                                     }}});
    EXPECT_EQ(RunAsMainWindow(dialog), IDOK);
    // The handler's return value comes back through SendMessage: 5 + 7 = 12. The log entry carries
    // only the first parameter, so this is the check that the second one arrived.
    EXPECT_EQ(custom, 12);
    EXPECT_EQ(dialog.log, (Log{"OnInitDialog", "OnRun", "OnCustom 5", "OnOK", "OnDestroy"}));
}

TEST_F(DialogTest, KeyboardAndCloseBox) {
    struct Case {
        const char* name;
        std::vector<Key> keys;
        bool closeBox;
        INT_PTR result;
        Log handled;  // after OnInitDialog, before OnDestroy
    };
    // The number of Tabs follows from the tab order OK, Cancel, Run, list, with the focus on OK at
    // first: two Tabs reach Run and three reach the list. Enter on Run leaves the dialog open, so
    // that case needs Escape to end it. 61536 is SC_CLOSE (0xF060) in decimal, and the close
    // command is logged before the OnCancel it leads to.
    const Case cases[] = {
        {"Enter presses the default button", {Key::Enter}, false, IDOK, {"OnOK"}},
        {"Enter on the list presses the default button",
         {Key::Tab, Key::Tab, Key::Tab, Key::Enter},
         false,
         IDOK,
         {"OnOK"}},
        {"Enter on another push button presses that one",
         {Key::Tab, Key::Tab, Key::Enter, Key::Escape},
         false,
         IDCANCEL,
         {"OnRun", "OnCancel"}},
        {"Esc is Cancel", {Key::Escape}, false, IDCANCEL, {"OnCancel"}},
        {"Alt+F4 is the close command", {Key::AltF4}, false, IDCANCEL, {"OnSysCommand 61536", "OnCancel"}},
        {"the close box is the close command", {}, true, IDCANCEL, {"OnSysCommand 61536", "OnCancel"}},
    };
    for (const Case& c : cases) {
        // A new dialog for each case, so that the log starts empty and no focus or result is
        // carried over.
        CTestDialog dialog;
        const Script script = RunSteps({{[] { return DialogOpen(IDD_TEST); },
                                         [&] {
                                             for (Key key : c.keys) afxtest::SendKey(key);
                                             if (c.closeBox) afxtest::TriggerCloseBox(&dialog);
                                         }}});
        EXPECT_EQ(RunAsMainWindow(dialog), c.result) << c.name;
        // Puts the entries common to all cases around the case's own: for Esc the whole log is
        // OnInitDialog, OnCancel, OnDestroy.
        Log expected{"OnInitDialog"};
        expected.insert(expected.end(), c.handled.begin(), c.handled.end());
        expected.emplace_back("OnDestroy");
        EXPECT_EQ(dialog.log, expected) << c.name;
    }
}

// Template order, tab stops only: the button without a tab stop and the
// disabled one are passed over, and the order wraps round.
TEST_F(DialogTest, TabOrderFollowsTheTemplate) {
    CTestDialog dialog;
    std::vector<int> forward;
    int backward = 0;
    const Script script = RunSteps({{[] { return DialogOpen(IDD_TEST); },
                                     [&] {
                                         // The first entry is the focus before any key is sent, so
                                         // the four Tabs below give five entries in all and the
                                         // last one shows the wrap back to OK.
                                         forward.push_back(afxtest::FocusedControlId(&dialog));
                                         for (int i = 0; i < 4; ++i) {
                                             afxtest::SendKey(Key::Tab);
                                             forward.push_back(afxtest::FocusedControlId(&dialog));
                                         }
                                         // The focus is on OK again here, the first stop, so one
                                         // step back has to wrap round to the list, the last one.
                                         afxtest::SendKey(Key::ShiftTab);
                                         backward = afxtest::FocusedControlId(&dialog);
                                         dialog.EndDialog(IDCANCEL);
                                     }}});
    RunAsMainWindow(dialog);
    EXPECT_EQ(forward, (std::vector<int>{IDOK, IDCANCEL, IDC_RUN, IDC_LIST, IDOK}));
    EXPECT_EQ(backward, IDC_LIST);
}

// Alt and the letter after '&': a button is pressed; a static text moves
// the focus to the next control that takes it.
TEST_F(DialogTest, AccessKeys) {
    CTestDialog dialog;
    int focused = 0;
    // Two steps are needed because the press of 'R' takes effect with a delay: ending the dialog
    // straight after the key could close it before OnRun is logged. The second condition may call
    // back() on the log because OnInitDialog is already in it once the dialog is open.
    const Script script = RunSteps({{[] { return DialogOpen(IDD_TEST); },
                                     [&] {
                                         afxtest::SendAccessKey('L');
                                         focused = afxtest::FocusedControlId(&dialog);
                                         afxtest::SendAccessKey('R');
                                     }},
                                    // The toolkit shows the button going down before it clicks.
                                    {[&] { return dialog.log.back() == "OnRun"; }, [&] { dialog.EndDialog(IDOK); }}});
    RunAsMainWindow(dialog);
    // 'L' belongs to a static text, which can't take the focus itself, so the list gets it.
    EXPECT_EQ(focused, IDC_LIST);
    // No OnOK appears although the result is IDOK: EndDialog closes the dialog directly and
    // doesn't pass through the handler.
    EXPECT_EQ(dialog.log, (Log{"OnInitDialog", "OnRun", "OnDestroy"}));
}

// The destroy message comes while the controls can still be read; then
// every object lets go of its window.
TEST_F(DialogTest, DestroyRunsWhileTheControlsExist) {
    CTestDialog dialog;
    // 7 is no button's command here; it shows that EndDialog's argument comes back unchanged as
    // the result.
    const Script script = RunSteps({{[] { return DialogOpen(IDD_TEST); }, [&] { dialog.EndDialog(7); }}});
    EXPECT_EQ(RunAsMainWindow(dialog), 7);
    // The dialog took these two values itself in its destroy handler, as they can't be read from
    // outside after the run.
    EXPECT_EQ(dialog.statusAtDestroy, "状態表示");
    EXPECT_TRUE(dialog.listHadWindowAtDestroy);
    // The C++ objects are locals and still alive here, so their handles can be examined: both must
    // be null, and a lookup by control ID must find nothing.
    EXPECT_EQ(dialog.m_hWnd, nullptr);
    EXPECT_EQ(dialog.list.m_hWnd, nullptr);
    EXPECT_EQ(dialog.GetDlgItem(IDC_STATUS), nullptr);
}

// A dialog that ends during its initialisation is never shown.
TEST_F(DialogTest, EndingInOnInitDialogSkipsTheLoop) {
    CTestDialog dialog;
    // The hook runs inside OnInitDialog. No script is needed, since the dialog is over before
    // there is any input to wait for.
    dialog.onInit = [](CTestDialog& self) { self.EndDialog(42); };
    EXPECT_EQ(RunAsMainWindow(dialog), 42);
    // OnDestroy is still logged, so a handler that cleans up there runs for a dialog that ends
    // this early too.
    EXPECT_EQ(dialog.log, (Log{"OnInitDialog", "OnDestroy"}));
}

// Sizes and positions come from dialog units and the dialog font.
TEST_F(DialogTest, LayoutInDialogUnits) {
    CTestDialog dialog;
    SIZE units{};
    CRect client, run, ok, list;
    const Script script = RunSteps({{[] { return DialogOpen(IDD_TEST); },
                                     [&] {
                                         // Everything is measured while the dialog is open,
                                         // because the units depend on its font and the rectangles
                                         // on live windows.
                                         units = afxtest::DialogBaseUnits(&dialog);
                                         dialog.GetClientRect(client);
                                         run = WindowRectOf(dialog.GetDlgItem(IDC_RUN));
                                         ok = WindowRectOf(dialog.GetDlgItem(IDOK));
                                         list = WindowRectOf(dialog.GetDlgItem(IDC_LIST));
                                         dialog.EndDialog(IDOK);
                                     }}});
    RunAsMainWindow(dialog);
    // IPAPGothic standing in for a 9-point face on a 96 dpi screen: sized
    // down to 11 pixels so that its cell is 12 pixels high, as the
    // original's; the alphabet is 338 pixels wide.
    EXPECT_EQ(units.cx, 7);
    // The width 7 follows from the alphabet: 338 / 26 = 13 pixels per letter, and (13 + 1) / 2 =
    // 7.
    EXPECT_EQ(units.cy, 12);
    // A horizontal dialog unit is a quarter of the base width and a vertical one an eighth of the
    // base height, rounded to the nearest pixel: x(300) = 300 * 7 / 4 = 525, y(200) = 200 * 12 / 8
    // = 300, and x(50) = 87.5 becomes 88.
    auto x = [&](int du) { return afx::MulDiv(du, units.cx, 4); };
    auto y = [&](int du) { return afx::MulDiv(du, units.cy, 8); };
    EXPECT_EQ(client.Width(), x(300));
    EXPECT_EQ(client.Height(), y(200));
    EXPECT_EQ(run.Width(), x(50));
    EXPECT_EQ(run.Height(), y(14));
    // Comparing distances between two controls removes the position of the dialog and its frame.
    // Each coordinate is converted by itself and then subtracted, here 420 - 315 = 105, since
    // rounding a difference of units could give another pixel count.
    EXPECT_EQ(ok.left - run.left, x(240) - x(180));
    EXPECT_EQ(list.top - run.top, y(70) - y(10));
    EXPECT_EQ(list.Width(), x(280));
}

// The main window opens centred on the screen, and a dialog it owns
// centred over it.
TEST_F(DialogTest, CentredOnTheScreenAndOverTheOwner) {
    CTestDialog dialog;
    CRect main, about;
    // The three steps follow the dialogs: measure the main one and open the small one by its menu
    // command, measure that and close it with Escape, then end the main one once it is the open
    // dialog again.
    const Script script = RunSteps({{[] { return DialogOpen(IDD_TEST); },
                                     [&] {
                                         main = WindowRectOf(&dialog);
                                         dialog.SendMessage(WM_SYSCOMMAND, IDM_ABOUT, 0);
                                     }},
                                    {[] { return DialogOpen(IDD_SMALL); },
                                     [&] {
                                         // The program code creates the small dialog, so the test
                                         // has no object for it and must look it up.
                                         about = WindowRectOf(afxtest::FindModalDialog());
                                         afxtest::SendKey(Key::Escape);
                                     }},
                                    {[] { return DialogOpen(IDD_TEST); }, [&] { dialog.EndDialog(IDOK); }}});
    RunAsMainWindow(dialog);
    const POINT screen = Center(afxtest::WorkArea());
    // One pixel of tolerance, because centring halves a difference in size and an odd difference
    // leaves half a pixel over.
    EXPECT_NEAR(Center(main).x, screen.x, 1);
    EXPECT_NEAR(Center(main).y, screen.y, 1);
    EXPECT_NEAR(Center(about).x, Center(main).x, 1);
    EXPECT_NEAR(Center(about).y, Center(main).y, 1);
    // Proves that two different windows were measured; had the lookup returned the main dialog,
    // the centre checks above would pass without meaning anything.
    EXPECT_LT(about.Width(), main.Width());
}

// The brushes the handler returns fill the dialog and the static controls'
// backgrounds. With the transparent mode no box of the device context's
// own background colour stands behind the text, also after a change of
// text; without it the box shows, as the window system draws it.
TEST_F(DialogTest, ControlColoursFromTheMessageMap) {
    for (const bool transparent : {true, false}) {
        CTestDialog dialog;
        // Set before the run, because the handler that reads it is called while the controls are
        // being painted.
        dialog.transparentStatic = transparent;
        COLORREF background = 0, status = 0;
        bool boxBehindStatus = false, boxBehindNewText = false, boxBehindGroup = false, groupTitleOnBrush = false;
        // The device context's default background colour here; finding it inside a control means
        // that a box was drawn behind the text.
        const COLORREF systemFace = GetSysColor(COLOR_BTNFACE);
        const Script script =
            RunSteps({{[] { return DialogOpen(IDD_TEST); },
                       [&] {
                           background = afxtest::ColorAt(&dialog, 0, POINT{2, 2});
                           CRect rect;
                           dialog.GetDlgItem(IDC_STATUS)->GetClientRect(rect);
                           // Sampled two pixels inside the far corner, to read the brush and not
                           // the lettering.
                           status = afxtest::ColorAt(&dialog, IDC_STATUS, POINT{rect.right - 2, rect.bottom - 2});
                           boxBehindStatus = afxtest::ControlShowsColor(&dialog, IDC_STATUS, systemFace);
                           boxBehindGroup = afxtest::ControlShowsColor(&dialog, IDC_STATIC, systemFace);
                           groupTitleOnBrush = afxtest::ControlShowsColor(&dialog, IDC_STATIC, kStaticColor);
                           // The new text is examined in the next step and not here. That step has
                           // a null condition, as there is no state to wait for.
                           dialog.SetDlgItemText(IDC_STATUS, "新しい状態の表示");
                       }},
                      {nullptr, [&] {
                           boxBehindNewText = afxtest::ControlShowsColor(&dialog, IDC_STATUS, systemFace);
                           dialog.EndDialog(IDOK);
                       }}});
        RunAsMainWindow(dialog);
        EXPECT_EQ(background, kDialogColor) << transparent;
        EXPECT_EQ(status, kStaticColor) << transparent;
        EXPECT_TRUE(groupTitleOnBrush) << transparent;
        // The brush must show in both rounds, but the box only in the round without transparent
        // mode, so each of these three flags is the opposite of the setting.
        EXPECT_EQ(boxBehindStatus, !transparent);
        EXPECT_EQ(boxBehindNewText, !transparent);
        EXPECT_EQ(boxBehindGroup, !transparent);
    }
}

// The system menu stand-in opens by keyboard and by a right click on the
// background, holds the window's own items and what the program appended,
// and its items go through OnSysCommand.
TEST_F(DialogTest, SystemMenu) {
    CTestDialog dialog;
    std::vector<UINT> byKeyboard, byMouse;
    // The menu is opened twice, by Alt+Space and by the right click. Waiting for a non-empty
    // command list makes sure it is up before it is read. The first round chooses the appended
    // item, which opens the small dialog, and Enter must close that before the second round can
    // start.
    const Script script = RunSteps({{[] { return DialogOpen(IDD_TEST); }, [] { afxtest::SendKey(Key::AltSpace); }},
                                    {[] { return !afxtest::SystemMenuCommands().empty(); },
                                     [&] {
                                         byKeyboard = afxtest::SystemMenuCommands();
                                         afxtest::ChooseSystemMenuItem(IDM_ABOUT);
                                     }},
                                    {[] { return DialogOpen(IDD_SMALL); }, [] { afxtest::SendKey(Key::Enter); }},
                                    {[] { return DialogOpen(IDD_TEST); },
                                     [&] {
                                         CRect client;
                                         dialog.GetClientRect(client);
                                         // Three pixels inside the corner, where the click meets
                                         // the dialog's background and not a control.
                                         afxtest::RightClick(&dialog, POINT{client.right - 3, client.bottom - 3});
                                     }},
                                    {[] { return !afxtest::SystemMenuCommands().empty(); },
                                     [&] {
                                         byMouse = afxtest::SystemMenuCommands();
                                         afxtest::ChooseSystemMenuItem(SC_CLOSE);
                                     }}});
    EXPECT_EQ(RunAsMainWindow(dialog), IDCANCEL);
    // The 0 entry stands between the window's own commands and the appended one. Both ways of
    // opening must give the same list in the same order.
    const std::vector<UINT> expected{SC_MOVE, SC_CLOSE, 0, IDM_ABOUT};
    EXPECT_EQ(byKeyboard, expected);
    EXPECT_EQ(byMouse, expected);
    EXPECT_EQ(dialog.log, (Log{"OnInitDialog", "OnSysCommand 16", "OnSysCommand 61536", "OnCancel", "OnDestroy"}));
}

TEST_F(DialogTest, F1GoesToTheApplicationsHelpCommand) {
    CTestDialog dialog;
    // The count lives in the application object, which all tests share, so only the increase is
    // compared.
    const int before = theTestApp.helpCount;
    const Script script = RunSteps({{[] { return DialogOpen(IDD_TEST); },
                                     [&] {
                                         afxtest::SendKey(Key::F1);
                                         dialog.EndDialog(IDOK);
                                     }}});
    RunAsMainWindow(dialog);
    EXPECT_EQ(theTestApp.helpCount, before + 1);
}

TEST_F(DialogTest, TextsAndStatesOfControls) {
    CTestDialog dialog;
    // The checks sit inside the step because the controls exist only while the dialog is open.
    const Script script =
        RunSteps({{[] { return DialogOpen(IDD_TEST); },
                   [&] {
                       CString text = afxtest::ControlText(&dialog, IDC_RUN);
                       EXPECT_EQ(text, "実行(&R)");
                       dialog.SetDlgItemText(IDC_STATUS, "ｾｯﾄｱｯﾌﾟ");
                       text = afxtest::ControlText(&dialog, IDC_STATUS);
                       EXPECT_EQ(text, "ｾｯﾄｱｯﾌﾟ");
                       dialog.SetWindowText("別の題名");
                       text = afxtest::WindowText(&dialog);
                       EXPECT_EQ(text, "別の題名");

                       CWnd* run = dialog.GetDlgItem(IDC_RUN);
                       EXPECT_EQ(dialog.GetDlgItem(IDC_RUN), run);  // the same object every time
                       EXPECT_EQ(afxtest::ControlId(run), IDC_RUN);
                       EXPECT_EQ(afxtest::Parent(run), &dialog);
                       EXPECT_EQ(dialog.GetDlgItem(IDC_LIST), &dialog.list);  // bound by data exchange
                       EXPECT_FALSE(run->EnableWindow(FALSE));                // was enabled
                       EXPECT_FALSE(afxtest::IsEnabled(run));
                       EXPECT_TRUE(run->EnableWindow(TRUE));  // was disabled
                       EXPECT_FALSE(afxtest::IsEnabled(dialog.GetDlgItem(IDC_DISABLED)));

                       HICON icon = theTestApp.LoadIcon(IDI_TEST);
                       // SetIcon returns the icon it replaces: none the first time, the same icon
                       // the second. TRUE selects the big icon, and the small one must stay unset.
                       EXPECT_EQ(dialog.SetIcon(icon, TRUE), nullptr);
                       EXPECT_EQ(dialog.SetIcon(icon, TRUE), icon);
                       EXPECT_EQ(afxtest::Icon(&dialog, TRUE), icon);
                       EXPECT_EQ(afxtest::Icon(&dialog, FALSE), nullptr);
                       EXPECT_FALSE(dialog.IsIconic());
                       dialog.EndDialog(IDOK);
                   }}});
    RunAsMainWindow(dialog);
}

// The program's unit tests call members of a dialog that was never shown.
TEST(WindowlessObjects, DoNothingAndAnswerZero) {
    CTestDialog dialog;
    // Starts with a text so that the IsEmpty checks show it was really overwritten.
    CString text("old");
    EXPECT_EQ(dialog.GetDlgItem(IDC_STATUS), nullptr);
    // Some calls here have no result to compare; it is enough that they return without a window.
    dialog.SetDlgItemText(IDC_STATUS, "x");
    text = afxtest::ControlText(&dialog, IDC_STATUS);
    EXPECT_TRUE(text.IsEmpty());
    dialog.SetWindowText("x");
    text = afxtest::WindowText(&dialog);
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(dialog.SendMessage(WM_TEST_CUSTOM, 1, 2), 0);
    EXPECT_FALSE(dialog.EnableWindow(FALSE));
    EXPECT_FALSE(afxtest::IsEnabled(&dialog));
    EXPECT_FALSE(afxtest::IsVisible(&dialog));
    EXPECT_EQ(dialog.GetSystemMenu(FALSE), nullptr);
    // Starts with non-zero values to show that the rectangle is cleared and not just left alone.
    CRect rect(1, 2, 3, 4);
    dialog.GetClientRect(rect);
    EXPECT_EQ(rect, CRect());
    dialog.EndDialog(IDOK);

    CListCtrl& list = dialog.list;
    // Without a window the list reports failure as -1 where an index is expected, because 0 would
    // be a valid column or row.
    EXPECT_EQ(list.InsertColumn(0, "No", LVCFMT_LEFT, 10), -1);
    EXPECT_FALSE(list.DeleteColumn(0));
    EXPECT_EQ(list.InsertItem(0, "001"), -1);
    EXPECT_FALSE(list.SetItemText(0, 0, "x"));
    EXPECT_TRUE(afxtest::ListText(list, 0, 0).IsEmpty());
    EXPECT_EQ(afxtest::ListRowCount(list), 0);
    EXPECT_FALSE(list.DeleteAllItems());
    EXPECT_FALSE(list.Scroll(CSize(0, 10)));
    EXPECT_EQ(list.ApproximateViewRect(), CSize());
}

// Icons: '.' is transparent, digits index the palette; one object per
// resource for the life of the process.
TEST(Icons, FromTheResourcesOnce) {
    HICON icon = theTestApp.LoadIcon(IDI_TEST);
    ASSERT_NE(icon, nullptr);
    // The handles are compared, not the pictures: a second load must return the very same object,
    // while an unknown number gives null.
    EXPECT_EQ(theTestApp.LoadIcon(IDI_TEST), icon);
    EXPECT_EQ(theTestApp.LoadIcon(999), nullptr);
    EXPECT_EQ(icon->image.size(), QSize(32, 32));
    EXPECT_EQ(qAlpha(icon->image.pixel(0, 0)), 0);
    EXPECT_EQ(icon->image.pixel(16, 16), qRgb(64, 192, 64));
    EXPECT_EQ(icon->image.pixel(10, 11), qRgb(0, 0, 0));
    EXPECT_EQ(GetSystemMetrics(SM_CXICON), 32);
    EXPECT_EQ(GetSystemMetrics(SM_CYICON), 32);
}

}  // namespace
