/*
 * Drives the program's windows from inside its own process as a user would, and reads back what
 * they show. The open box, dialog or menu is looked up anew in Qt on each call, so a test keeps no
 * pointer to a window that may be gone. Where nothing fits, the calls return false, null, zero or
 * something empty instead of failing. StartApplication comes first, as the rest needs the
 * QApplication. Apart from WindowText and ControlText, which move their read to the window thread,
 * the calls touch widgets directly and so belong on that thread.
 */
#include "tests/support/afx_testing.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QtTest/QTest>
#include <cstdlib>

#include "platform/afx/dialog_builder.h"
#include "platform/afx/cross_thread.h"
#include "platform/afx/dialog_widget.h"
#include "platform/afx/gdi.h"
#include "platform/afx/list_model.h"
#include "platform/afx/message_box.h"
#include "platform/afx/qt_text.h"
#include "platform/afx/toolkit.h"
#include "platform/win32/ansi_path.h"

namespace afxtest {

namespace {

// The active modal widget wins, so with several windows of one type open the one that takes the
// input is found. Otherwise the first visible one counts; hidden ones are passed over because Qt
// lists a top-level widget for as long as it exists.
template <class T>
T* FindTopLevel() {
    if (auto* modal = qobject_cast<T*>(QApplication::activeModalWidget())) return modal;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<T*>(widget); found != nullptr && found->isVisible()) return found;
    }
    return nullptr;
}

// Only a box with the icon property counts, which keeps out the question that a file dialog puts
// up itself; FileDialogQuestion looks for that one.
QMessageBox* OpenMessageBox() {
    QMessageBox* box = FindTopLevel<QMessageBox>();
    return box != nullptr && box->property(afx::kIconProperty).isValid() ? box : nullptr;
}

QMenu* OpenSystemMenu() {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    return menu != nullptr && menu->property(afx::kSystemMenuProperty).toBool() ? menu : nullptr;
}

AfxWindow* ControlOf(CWnd* dialog, int id) {
    AfxWindow* window = afx::WindowOf(dialog);
    if (window == nullptr) return nullptr;
    // Id 0 stands for the dialog itself, so the colour checks work on its background as well as on
    // a control.
    return id == 0 ? window : window->FindControl(id);
}

// What the user sees of a window: the whole dialog is rendered and the
// control's area cut out.
QImage Render(AfxWindow* window) {
    if (window == nullptr || window->widget == nullptr) return QImage();
    AfxWindow* dialog = window->dialog != nullptr ? window->dialog : window;
    if (dialog->widget == nullptr) return QImage();
    const QImage whole = dialog->widget->grab().toImage();
    // The control's geometry is relative to its parent, which matches the coordinates of the
    // picture for a direct child of the dialog.
    return window == dialog ? whole : whole.copy(window->widget->geometry());
}

// The screen area of the application's visible windows.
QRect ApplicationWindowsArea() {
    // Uniting with an empty rectangle yields the other one, so the start value adds nothing. With
    // no window visible the area stays empty, which SaveScreenPng takes as a failure.
    QRect area;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible()) area = area.united(widget->frameGeometry());
    }
    return area;
}

}  // namespace

void StartApplication() {
    // Qt allows one application object per process, so every call after the first does nothing and
    // each test may call this.
    if (QCoreApplication::instance() != nullptr) return;
    // A platform chosen in the environment is kept; only without one do the windows stay off the
    // screen.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // QApplication keeps references to argc and argv for its whole life, so they must outlive this
    // function.
    static int argc = 1;
    static char name[] = "afxtest";
    static char* argv[] = {name, nullptr};
    // Lives as long as the process.
    new QApplication(argc, argv);
    afx::StartToolkit(AfxProgramResources(), false);
}

// Always runs for the full time, whatever happens meanwhile; with 0 it returns without handling
// any event.
void Pump(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

bool PumpUntil(const std::function<bool()>& done, int timeoutMilliseconds) {
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before the first pass and again after each one, ahead of the clock.
    // A condition that already holds therefore costs no event handling, and one met during the
    // last pass still counts as success.
    while (!done()) {
        if (timer.elapsed() > timeoutMilliseconds) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// The function runs from whichever event loop is active when the time comes, also the loop of a
// modal box. This lets a test arrange the answer to a box before making the call that opens it and
// blocks. It needs the application object, which is the timer's context.
void RunLater(std::function<void()> function, int delayMilliseconds) {
    QTimer::singleShot(delayMilliseconds, QCoreApplication::instance(), std::move(function));
}

bool FindMessageBox(MessageBoxInfo* info) {
    QMessageBox* box = OpenMessageBox();
    if (box == nullptr) return false;
    // A null info only asks whether a box is open.
    if (info != nullptr) {
        info->text = CString(afx::ToCp932(box->text()).c_str());
        info->caption = CString(afx::ToCp932(box->windowTitle()).c_str());
        info->icon = box->property(afx::kIconProperty).toUInt();
        info->buttons.clear();
        for (QAbstractButton* button : box->buttons())
            info->buttons.push_back(button->property(afx::kAnswerProperty).toInt());
        // 0 means that the box has no default button.
        info->defaultButton =
            box->defaultButton() != nullptr ? box->defaultButton()->property(afx::kAnswerProperty).toInt() : 0;
        const QRect frame = box->frameGeometry();
        // Right and bottom of a RECT lie just outside the area, while QRect::right() is the last
        // column inside. A frame at 100 that is 200 wide ends at 300 here, where QRect::right()
        // would say 299.
        info->rect = RECT{frame.left(), frame.top(), frame.left() + frame.width(), frame.top() + frame.height()};
    }
    return true;
}

bool PressMessageBoxButton(int answer) {
    QMessageBox* box = OpenMessageBox();
    QAbstractButton* button = box != nullptr ? afx::AnswerButton(box, answer) : nullptr;
    if (button == nullptr) return false;
    button->click();
    return true;
}

bool FileDialogOpen() { return FindTopLevel<QFileDialog>() != nullptr; }

bool AcceptFileDialog(LPCSTR fileName) {
    QFileDialog* dialog = FindTopLevel<QFileDialog>();
    // The object names fileNameEdit and buttonBox belong to the widgets of Qt's own file dialog;
    // without them this returns false.
    auto* name = dialog != nullptr ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
    if (name == nullptr) return false;
    // Typed as the characters the path form stands for, also those that code
    // page 932 lacks.
    std::string native;
    name->setText(win32::PosixPathFromAnsi(fileName, native) ? QFile::decodeName(QByteArray::fromStdString(native))
                                                            : afx::FromCp932(fileName));
    // As the user would: the dialog's own Save (or Open) button.
    auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QPushButton* accept = nullptr;
    if (buttons != nullptr) {
        // The button box holds Save or Open depending on the dialog's mode, and asking for the
        // other one gives null.
        accept = buttons->button(dialog->acceptMode() == QFileDialog::AcceptSave ? QDialogButtonBox::Save
                                                                                 : QDialogButtonBox::Open);
    }
    // The name is already in the field by now, so after a false result here the dialog stays open
    // with the new name in it.
    if (accept == nullptr || !accept->isEnabled()) return false;
    accept->click();
    return true;
}

CString FileDialogName() {
    QFileDialog* dialog = FindTopLevel<QFileDialog>();
    auto* name = dialog != nullptr ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
    return name != nullptr ? CString(afx::ToCp932(name->text()).c_str()) : CString();
}

namespace {

// The toolkit's own question box, which carries none of the library's marks.
QMessageBox* FileDialogQuestion() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        // The parent tells this box from the others: it is a message box that hangs on a file
        // dialog.
        if (box != nullptr && box->isVisible() && qobject_cast<QFileDialog*>(box->parentWidget()) != nullptr)
            return box;
    }
    return nullptr;
}

}  // namespace

bool FileDialogQuestionOpen() { return FileDialogQuestion() != nullptr; }

bool AnswerFileDialogQuestion(bool yes) {
    QMessageBox* box = FileDialogQuestion();
    // A question without the wanted button gives null here and the box stays open.
    QAbstractButton* button = box != nullptr ? box->button(yes ? QMessageBox::Yes : QMessageBox::No) : nullptr;
    if (button == nullptr) return false;
    button->click();
    return true;
}

bool CancelFileDialog() {
    QFileDialog* dialog = FindTopLevel<QFileDialog>();
    if (dialog == nullptr) return false;
    dialog->reject();
    return true;
}

CDialog* FindModalDialog() { return afx::InnermostDialog(); }

bool ClickControl(CWnd* dialog, int id) {
    AfxWindow* control = ControlOf(dialog, id);
    // The cast gives null for a control that is not a button, such as a list, so clicking one
    // reports false.
    auto* button = control != nullptr ? qobject_cast<QAbstractButton*>(control->widget.data()) : nullptr;
    if (button == nullptr) return false;
    button->click();
    return true;
}

std::vector<ControlInfo> DialogControls(CWnd* dialog) {
    std::vector<ControlInfo> controls;
    if (AfxWindow* window = afx::WindowOf(dialog)) {
        for (const auto& control : window->controls) {
            controls.push_back(ControlInfo{control->id, CString(control->text.c_str())});
        }
    }
    return controls;
}

int FocusedControlId(CWnd* dialog) {
    // The control that has the focus in the dialog's window, also while the
    // platform has yet to activate the window.
    AfxWindow* window = afx::WindowOf(dialog);
    QWidget* widget = window != nullptr ? window->widget.data() : nullptr;
    AfxWindow* focused = widget != nullptr ? window->FindControl(widget->focusWidget()) : nullptr;
    return focused != nullptr ? focused->id : 0;
}

namespace {

// Picks the widget that a key press would reach, trying the likeliest first: an open popup, the
// modal window, the focus widget, the active window, and last the innermost dialog. With a menu
// open over a message box, for example, the key goes to the menu. Null is left only when none of
// these exists.
QWidget* KeyTarget() {
    QWidget* target = QApplication::activePopupWidget();
    if (target != nullptr) return target;
    // A modal window that has just opened may not be active yet on a busy
    // machine, and the focus still in the window below it; a user's keys
    // would reach it only once it is, so it takes them.
    QWidget* focus = QApplication::focusWidget();
    if (QWidget* modal = QApplication::activeModalWidget();
        modal != nullptr && modal->isVisible() && (focus == nullptr || focus->window() != modal)) {
        return modal->focusWidget() != nullptr ? modal->focusWidget() : modal;
    }
    target = focus;
    if (target == nullptr) target = QApplication::activeModalWidget();
    if (target == nullptr) target = QApplication::activeWindow();
    if (target == nullptr) {
        // Activation comes late on the offscreen platform: the innermost
        // dialog's focus widget is where the key would go.
        if (QWidget* dialog = afx::WidgetOf(afx::InnermostDialog())) {
            target = dialog->focusWidget() != nullptr ? dialog->focusWidget() : dialog;
        }
    }
    return target;
}

// Shortcuts reach a window only once the window system has made it the
// active one; on an X server that comes a moment after it opens, later on
// a busy machine.
QWidget* ReadyKeyTarget() {
    QWidget* target = KeyTarget();
    // A popup gets its keys without being the active window, so there is no wait for it. Waiting
    // handles events, and the focus may move during them, which is why the target is looked up
    // again. If the window does not become active in time, the first target is kept.
    if (target != nullptr && QApplication::activePopupWidget() == nullptr && !target->window()->isActiveWindow() &&
        QTest::qWaitForWindowActive(target->window())) {
        target = KeyTarget();
    }
    return target;
}

}  // namespace

bool SendKey(Key key) {
    QWidget* target = ReadyKeyTarget();
    if (target == nullptr) return false;
    Qt::Key code = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    switch (key) {
        case Key::Enter: code = Qt::Key_Return; break;
        case Key::Escape: code = Qt::Key_Escape; break;
        case Key::Tab: code = Qt::Key_Tab; break;
        case Key::ShiftTab:
            // Qt reports Shift+Tab as a key of its own, Backtab, and not as Tab with a modifier.
            code = Qt::Key_Backtab;
            modifiers = Qt::ShiftModifier;
            break;
        case Key::AltSpace:
            code = Qt::Key_Space;
            modifiers = Qt::AltModifier;
            break;
        case Key::AltF4:
            code = Qt::Key_F4;
            modifiers = Qt::AltModifier;
            break;
        case Key::F1: code = Qt::Key_F1; break;
    }
    // As typed: shortcuts first, then the focus widget.
    QTest::keyClick(target, code, modifiers);
    return true;
}

bool SendAccessKey(char letter) {
    QWidget* target = ReadyKeyTarget();
    if (target == nullptr || letter < 'A' || letter > 'Z') return false;
    // Qt's letter keys follow each other as in ASCII: for 'C' the offset is 2, which gives
    // Qt::Key_C. The range check above keeps lower-case letters and digits from landing on some
    // other key.
    QTest::keyClick(target, static_cast<Qt::Key>(Qt::Key_A + (letter - 'A')), Qt::AltModifier);
    return true;
}

bool TriggerCloseBox(CWnd* dialog) {
    QWidget* widget = afx::WidgetOf(dialog);
    if (widget == nullptr) return false;
    // close() goes through the close event, which the dialog may refuse; true means that the
    // request was made, not that the window is gone.
    widget->close();
    return true;
}

bool RightClick(CWnd* dialog, POINT point) {
    QWidget* widget = afx::WidgetOf(dialog);
    if (widget == nullptr) return false;
    const QPoint at(point.x, point.y);
    // childAt gives the innermost child under the point, or null over the bare dialog, which then
    // gets the event itself.
    QWidget* target = widget->childAt(at);
    if (target == nullptr) target = widget;
    // The event carries the position as the target sees it: for a direct child at (20, 30), the
    // dialog point (25, 42) becomes (5, 12).
    const QPoint local = target->mapFrom(widget, at);
    QContextMenuEvent event(QContextMenuEvent::Mouse, local, target->mapToGlobal(local));
    // sendEvent calls the handler directly, so the event may live on the stack. A handler that
    // runs a menu's own loop keeps this call from returning until the menu closes, so the choice
    // from it has to be arranged beforehand with RunLater.
    QCoreApplication::sendEvent(target, &event);
    return true;
}

RECT WorkArea() {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return RECT{0, 0, 0, 0};
    const QRect area = screen->availableGeometry();
    return RECT{area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
}

std::vector<UINT> SystemMenuCommands() {
    std::vector<UINT> commands;
    if (QMenu* menu = OpenSystemMenu()) {
        for (QAction* action : menu->actions()) {
            // A separator is listed as 0, so the result keeps the order and the grouping of the
            // menu.
            commands.push_back(action->isSeparator() ? 0 : action->property(afx::kCommandProperty).toUInt());
        }
    }
    return commands;
}

bool ChooseSystemMenuItem(UINT command) {
    QMenu* menu = OpenSystemMenu();
    if (menu == nullptr) return false;
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator() && action->property(afx::kCommandProperty).toUInt() == command) {
            // The menu closes before the command runs. A command that opens a modal window would
            // otherwise do so under an open popup, and KeyTarget would send the following keys to
            // the menu.
            menu->close();
            action->trigger();
            return true;
        }
    }
    return false;
}

COLORREF ColorAt(CWnd* dialog, int id, POINT point) {
    AfxWindow* control = ControlOf(dialog, id);
    const QImage image = Render(control);
    // The point counts from the control's own top left corner. A point outside gives 0, which is
    // also the value of black, so a test for black cannot tell the two apart.
    if (image.isNull() || !image.rect().contains(point.x, point.y)) return 0;
    return afx::ToColorRef(image.pixelColor(point.x, point.y));
}

// Wants one pixel of exactly this colour, so blended edges of text do not match. A missing control
// renders as a null image of height 0, the loops do not run, and the answer is false.
bool ControlShowsColor(CWnd* dialog, int id, COLORREF color) {
    const QImage image = Render(ControlOf(dialog, id));
    const QColor wanted = afx::ToQColor(color);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y).rgb() == wanted.rgb()) return true;
        }
    }
    return false;
}

bool ControlRepaints(CWnd* dialog, int id) {
    AfxWindow* control = ControlOf(dialog, id);
    return control != nullptr && control->widget != nullptr &&
           control->widget->property("updatesEnabled").toBool();
}

SIZE DialogBaseUnits(CWnd* dialog) {
    QWidget* widget = afx::WidgetOf(dialog);
    if (widget == nullptr) return SIZE{0, 0};
    const afx::BaseUnits units = afx::MeasureBaseUnits(widget->font());
    return SIZE{units.x, units.y};
}

bool SaveWindowPng(CWnd* window, const char* path) {
    QWidget* widget = afx::WidgetOf(window);
    return widget != nullptr && widget->grab().save(QString::fromLocal8Bit(path), "PNG");
}

bool SaveScreenPng(const char* path) {
    QScreen* screen = QGuiApplication::primaryScreen();
    // Takes the part of the screen that spans the visible windows, so that, unlike with
    // SaveWindowPng, a box shows in its place over the dialog.
    const QRect area = ApplicationWindowsArea();
    if (screen == nullptr || area.isEmpty()) return false;
    const QPixmap picture = screen->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    return !picture.isNull() && picture.save(QString::fromLocal8Bit(path), "PNG");
}

void InstallQuitSignals() { afx::InstallQuitSignals(); }

namespace {

// Runs read() on the window thread and hands back its result.
template <class Result, class Read>
Result OnWindowThread(Read read) {
    // On the window thread itself the read runs directly; from another thread it is passed over.
    // The call structure lives on this stack and its result is read right after the call, so this
    // relies on CallOnWindowThread returning only once the read has run.
    if (afx::OnWindowThread()) return read();
    struct Call {
        Read* read;
        Result result;
    } call{&read, Result()};
    afx::CallOnWindowThread([](void* c) { static_cast<Call*>(c)->result = (*static_cast<Call*>(c)->read)(); }, &call);
    return call.result;
}

CString TextOf(const AfxWindow* window) {
    // The length is passed along, so the text is not cut by a search for its terminating zero.
    return window != nullptr ? CString(window->text.c_str(), static_cast<int>(window->text.size())) : CString();
}

AfxListModel* ModelOf(const CListCtrl& list) {
    AfxWindow* window = afx::WindowOf(&list);
    // The kind is checked before the list is handed out, so any other control gives null, which
    // the callers treat as a list without rows or columns.
    return window != nullptr && window->kind == AfxKind::ListView ? window->list : nullptr;
}

AfxListView* ViewOf(const CListCtrl& list) {
    // The static_cast checks nothing by itself; it is the model found first that shows the widget
    // to be a list view.
    return ModelOf(list) != nullptr ? static_cast<AfxListView*>(afx::WidgetOf(&list)) : nullptr;
}

// At least 1, since ListRowsPerPage divides by it.
int RowHeight(const AfxListView* view) { return std::max(1, view->verticalHeader()->defaultSectionSize()); }

}  // namespace

CString WindowText(const CWnd* window) {
    // The copy of the text is made on the window thread, so it is not read while that thread
    // changes it, and a test may ask from any thread.
    return OnWindowThread<CString>([window] { return TextOf(afx::WindowOf(window)); });
}

CString ControlText(const CWnd* dialog, int id) {
    return OnWindowThread<CString>([dialog, id] {
        AfxWindow* window = afx::WindowOf(dialog);
        return TextOf(window != nullptr ? window->FindControl(id) : nullptr);
    });
}

int ControlId(const CWnd* window) { return window != nullptr && window->m_hWnd != nullptr ? window->m_hWnd->id : 0; }

CWnd* Parent(const CWnd* window) {
    AfxWindow* own = afx::WindowOf(window);
    if (own == nullptr) return nullptr;
    // A control answers with the dialog it sits in; a dialog has none and answers with its owner,
    // which may be null.
    return own->dialog != nullptr ? own->dialog->wnd : own->owner;
}

bool IsEnabled(const CWnd* window) {
    QWidget* widget = afx::WidgetOf(window);
    // Qt passes the disabled state down, so a control in a disabled dialog counts as disabled too.
    return widget != nullptr && !widget->testAttribute(Qt::WA_Disabled);
}

bool IsVisible(const CWnd* window) {
    QWidget* widget = afx::WidgetOf(window);
    // False also for a control whose dialog is hidden; being covered by another window makes no
    // difference.
    return widget != nullptr && widget->isVisible();
}

RECT WindowRect(const CWnd* window) {
    QWidget* widget = afx::WidgetOf(window);
    if (widget == nullptr) return RECT{0, 0, 0, 0};
    // Both cases give screen coordinates: a window of its own with its title bar and border, a
    // control by its widget's area alone.
    const QRect rect =
        widget->isWindow() ? widget->frameGeometry() : QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    return RECT{rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

HICON Icon(const CWnd* window, bool big) {
    AfxWindow* own = afx::WindowOf(window);
    if (own == nullptr) return nullptr;
    return big ? own->bigIcon : own->smallIcon;
}

bool GetListColumn(const CListCtrl& list, int column, ListColumn* info) {
    AfxListModel* model = ModelOf(list);
    const AfxListModel::Column* entry = model != nullptr ? model->GetColumn(column) : nullptr;
    if (entry == nullptr) return false;
    // With a null info the result only says whether the column exists.
    if (info != nullptr) {
        info->heading = CString(entry->title.bytes.c_str(), static_cast<int>(entry->title.bytes.size()));
        info->format = entry->format;
        info->width = entry->width;
    }
    return true;
}

int ListRowCount(const CListCtrl& list) {
    AfxListModel* model = ModelOf(list);
    return model != nullptr ? model->rowCount() : 0;
}

CString ListText(const CListCtrl& list, int row, int column) {
    AfxListModel* model = ModelOf(list);
    const std::string* text = model != nullptr ? model->Text(row, column) : nullptr;
    return text != nullptr ? CString(text->c_str(), static_cast<int>(text->size())) : CString();
}

int ListTopRow(const CListCtrl& list) {
    AfxListView* view = ViewOf(list);
    if (view == nullptr) return 0;
    view->Relayout();
    // At the end the view aligns the last row with its bottom, so the row
    // at the top may be cut; the top row is the first whole one.
    const int row = view->rowAt(0);
    // rowAt gives -1 where no row lies, as in an empty list.
    if (row < 0) return 0;
    // If row 7 starts at -6 it is cut, and the answer is 8; if row 7 is the last one, it stays 7.
    return view->rowViewportPosition(row) < 0 && row + 1 < ListRowCount(list) ? row + 1 : row;
}

int ListRowsPerPage(const CListCtrl& list) {
    AfxListView* view = ViewOf(list);
    if (view == nullptr) return 0;
    view->Relayout();
    // The division drops a row that is only partly visible: a height of 205 with rows of 20 gives
    // 10.
    return view->viewport()->height() / RowHeight(view);
}

}  // namespace afxtest
