/*
 * Opens real message boxes through AfxMessageBox and answers them with keys or button presses from
 * a script. The call blocks until the box is answered, so each script is set up first and its
 * steps run from the box's own message loop. What the box showed is recorded before any key is
 * sent, and it is checked after the call has returned. The second test nests a box in a dialog to
 * check its position.
 */
#include "tests/afx/gui_test.h"

namespace {

using afxtest::Key;
using afxtest::MessageBoxInfo;

class MessageBoxTest : public GuiTest {};

// What the box shows, and how keys and buttons answer it.
TEST_F(MessageBoxTest, ShowsAndAnswersAsTheTypeSays) {
    struct Case {
        const char* name;
        UINT type;
        UINT icon;
        std::vector<int> buttons;
        int defaultButton;
        // The keys and press together describe two kinds of case. With press 0 the keys must close
        // the box themselves; otherwise they must leave it open, and the button with that id
        // closes it.
        std::vector<Key> keys;  // sent first; the box must still be open after them if press != 0
        int press;
        int answer;
    };
    const Case cases[] = {
        {"yes-no: Esc does nothing", MB_YESNO, MB_ICONEXCLAMATION, {IDYES, IDNO}, IDYES, {Key::Escape}, IDNO, IDNO},
        {"ok-cancel: Esc is Cancel",
         MB_OKCANCEL,
         MB_ICONEXCLAMATION,
         {IDOK, IDCANCEL},
         IDOK,
         {Key::Escape},
         0,
         IDCANCEL},
        {"ok alone: Esc is OK", MB_OK | MB_ICONINFORMATION, MB_ICONASTERISK, {IDOK}, IDOK, {Key::Escape}, 0, IDOK},
        {"Enter takes the default",
         MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION,
         MB_ICONQUESTION,
         {IDYES, IDNO},
         IDNO,
         {Key::Enter},
         0,
         IDNO},
        {"error with OK", MB_ICONERROR | MB_OK, MB_ICONHAND, {IDOK}, IDOK, {}, IDOK, IDOK},
        {"abort-retry-ignore",
         MB_ABORTRETRYIGNORE,
         0,
         {IDABORT, IDRETRY, IDIGNORE},
         IDABORT,
         {Key::Escape},
         IDRETRY,
         IDRETRY},
        // Alt+Space is the window menu's key and answers no box.
        {"yes-no: Alt+Space does nothing",
         MB_YESNO,
         MB_ICONEXCLAMATION,
         {IDYES, IDNO},
         IDYES,
         {Key::AltSpace},
         IDNO,
         IDNO},
        {"ok alone: Alt+Space does nothing", MB_OK, MB_ICONEXCLAMATION, {IDOK}, IDOK, {Key::AltSpace}, IDOK, IDOK},
        {"ok-cancel: Alt+Space does nothing",
         MB_OKCANCEL | MB_DEFBUTTON2,
         MB_ICONEXCLAMATION,
         {IDOK, IDCANCEL},
         IDCANCEL,
         {Key::AltSpace},
         IDOK,
         IDOK},
        {"yes-no-cancel",
         MB_YESNOCANCEL | MB_DEFBUTTON3,
         MB_ICONEXCLAMATION,
         {IDYES, IDNO, IDCANCEL},
         IDCANCEL,
         {},
         IDYES,
         IDYES},
    };
    // Two lines of text, so the check below also covers a line break coming through unchanged.
    const CString text("終了します。\nよろしいですか？");
    for (const Case& c : cases) {
        // Declared afresh for each case and before the script, which writes to both variables by
        // reference.
        MessageBoxInfo info;
        bool openAfterKeys = false;
        const Script script = RunSteps({{MessageBoxOpen, [&] {
                                             // Must come before the keys: Esc or Enter may close
                                             // the box, and there would be nothing left to
                                             // describe.
                                             afxtest::FindMessageBox(&info);
                                             for (Key key : c.keys) afxtest::SendKey(key);
                                             // Asked straight after the keys, so a key that
                                             // answers the box must have closed it by the time
                                             // SendKey is done.
                                             openAfterKeys = MessageBoxOpen();
                                             if (c.press != 0) afxtest::PressMessageBoxButton(c.press);
                                         }}});
        // The script is polled from inside this call. Were the step never ready, the script's
        // timeout would close the box and fail the test rather than hang it.
        EXPECT_EQ(AfxMessageBox(text, c.type), c.answer) << c.name;
        EXPECT_EQ(info.text, text) << c.name;
        EXPECT_EQ(info.caption, "afx_test") << c.name;
        EXPECT_EQ(info.icon, c.icon) << c.name;
        EXPECT_EQ(info.buttons, c.buttons) << c.name;
        EXPECT_EQ(info.defaultButton, c.defaultButton) << c.name;
        // For Yes-No with Esc, press is IDNO and the box must have stayed open; for Enter on the
        // default, press is 0 and it must be gone.
        EXPECT_EQ(openAfterKeys, c.press != 0) << c.name;
    }
}

// Owned by the main window: centred over it, wherever it stands.
TEST_F(MessageBoxTest, CentredOverTheMainWindow) {
    CTestDialog dialog;
    CRect main;
    MessageBoxInfo info;
    int answer = 0;
    const Script script = RunSteps({{[] { return DialogOpen(IDD_TEST); },
                                     [&] {
                                         // Taken while the dialog is up, since its window no
                                         // longer exists when the expectations run.
                                         main = WindowRectOf(&dialog);
                                         // Blocks inside this step until the next step presses OK;
                                         // that step is already being polled, so the two do not
                                         // wait for each other.
                                         answer = AfxMessageBox("保存しました", MB_ICONINFORMATION);
                                         dialog.EndDialog(IDOK);
                                     }},
                                    {MessageBoxOpen, [&] {
                                         // The rectangle has to be read before the button press
                                         // closes the box.
                                         afxtest::FindMessageBox(&info);
                                         afxtest::PressMessageBoxButton(IDOK);
                                     }}});
    RunAsMainWindow(dialog);
    EXPECT_EQ(answer, IDOK);
    // One pixel of slack, because halving loses the odd pixel: edges at 10 and 21 give a centre of
    // 15, not 15.5.
    EXPECT_NEAR(Center(info.rect).x, Center(main).x, 1);
    EXPECT_NEAR(Center(info.rect).y, Center(main).y, 1);
}

}  // namespace
