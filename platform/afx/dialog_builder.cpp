/*
 * Turns a dialog template into a tree of AfxWindow objects with their Qt widgets. BuildDialog
 * makes the dialog's widget and font first, measures the font to convert template units to pixels,
 * then creates the controls in template order, which is also the tab order. Access keys of labels
 * are added last, when the list of controls is complete. Nothing is shown or run here;
 * CDialog::DoModal does that with the result.
 */
#include "platform/afx/dialog_builder.h"

#include <strings.h>

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QShortcut>
#include <cstdlib>

#include "platform/codepage/cp932.h"
#include "platform/afx/controls.h"
#include "platform/afx/dialog_widget.h"
#include "platform/afx/gdi.h"
#include "platform/afx/list_model.h"
#include "platform/afx/qt_text.h"
#include "platform/afx/window_placement.h"

namespace afx {

namespace {

// The low style bits hold the type as a number, not as separate flags. BS_GROUPBOX is 7 and
// BS_DEFPUSHBUTTON is 1, so a plain bit test would take a group box for a default button.
constexpr DWORD kButtonTypeMask = 0x000F;
constexpr DWORD kStaticTypeMask = 0x001F;

// Class names are compared without regard to case, as Windows does; a null name matches nothing.
bool SameClass(LPCSTR a, const char* b) { return a != nullptr && strcasecmp(a, b) == 0; }

// False for a control class this library does not provide; such an item
// is left out.
bool KindOf(const AFX_DLGITEMTEMPLATE& item, AfxKind& kind) {
    if (SameClass(item.windowClass, "Button")) {
        kind = (item.style & kButtonTypeMask) == BS_GROUPBOX ? AfxKind::GroupBox : AfxKind::PushButton;
        return true;
    }
    if (SameClass(item.windowClass, "Static")) {
        kind = (item.style & kStaticTypeMask) == SS_ICON ? AfxKind::StaticIcon : AfxKind::StaticText;
        return true;
    }
    if (SameClass(item.windowClass, "SysListView32")) {
        kind = AfxKind::ListView;
        return true;
    }
    return false;
}

// "#128" names icon resource 128.
HICON IconOfText(LPCSTR text) {
    if (text == nullptr || text[0] != '#') return nullptr;
    char* end = nullptr;
    const unsigned long id = std::strtoul(text + 1, &end, 10);
    // Rejects "#" without digits and trailing characters, as in "#12a".
    if (end == text + 1 || *end != '\0') return nullptr;
    return LoadIconResource(static_cast<UINT>(id));
}

Qt::FocusPolicy FocusPolicyOf(AfxKind kind, DWORD style) {
    switch (kind) {
        case AfxKind::PushButton:
        // Without WS_TABSTOP the control still takes the focus by a click, but Tab passes it by.
        case AfxKind::ListView: return (style & WS_TABSTOP) != 0 ? Qt::StrongFocus : Qt::ClickFocus;
        default: return Qt::NoFocus;
    }
}

// The access key of a static text or a group box moves the focus to the
// next control in tab order that takes it.
void AddStaticAccessKeys(AfxWindow* dialog) {
    const auto& controls = dialog->controls;
    // Each label with a mnemonic gets a shortcut owned by the dialog's widget, so the shortcut
    // goes when the widget is deleted.
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const AfxWindow& label = *controls[i];
        const bool isLabel =
            label.kind == AfxKind::GroupBox || (label.kind == AfxKind::StaticText && (label.style & SS_NOPREFIX) == 0);
        if (!isLabel) continue;
        const QKeySequence key = QKeySequence::mnemonic(FromCp932(label.text));
        if (key.isEmpty()) continue;
        auto* shortcut = new QShortcut(key, dialog->widget);
        // The target is looked up when the key is pressed, so controls enabled or disabled since
        // then are judged by their present state. The search starts behind the label and does not
        // wrap round.
        QObject::connect(shortcut, &QShortcut::activated, shortcut, [dialog, i] {
            for (std::size_t next = i + 1; next < dialog->controls.size(); ++next) {
                QWidget* target = dialog->controls[next]->widget;
                // Click-only controls lack the Qt::TabFocus bit and are skipped.
                if (target != nullptr && target->isEnabled() && (target->focusPolicy() & Qt::TabFocus) != 0) {
                    target->setFocus(Qt::ShortcutFocusReason);
                    return;
                }
            }
        });
    }
}

}  // namespace

QFont DialogFont(const AFX_DLGTEMPLATE& dialogTemplate) {
    if (dialogTemplate.fontFace == nullptr || dialogTemplate.pointSize == 0) return QApplication::font();
    const std::string face = cp932::ToUtf8(dialogTemplate.fontFace);
    const std::string_view installed = SubstituteFontFace(face);
    QFont font(QString::fromUtf8(installed.data(), static_cast<qsizetype>(installed.size())));
    font.setPointSize(dialogTemplate.pointSize);
    if (installed == face) return font;

    // The original faces fill their em square (their character cell is as
    // high as the point size in pixels); the stand-ins have a taller cell
    // and wider figures. The stand-in gets the largest pixel size whose
    // cell is no taller, so that the layout's pixel widths (list columns)
    // hold the texts they were made for.
    const int target = QFontInfo(font).pixelSize();
    // With a target of 12 and cells 15, 14 and 12 pixels high at sizes 12, 11 and 10, the font
    // ends at size 10. The size never falls below 1.
    for (int pixels = target; pixels > 1 && QFontMetrics(font).height() > target; --pixels) {
        font.setPixelSize(pixels - 1);
    }
    return font;
}

BaseUnits MeasureBaseUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    const int width =
        metrics.horizontalAdvance(QString::fromLatin1(kAlphabet.data(), static_cast<qsizetype>(kAlphabet.size())));
    return BaseUnitsFromMetrics(width, metrics.height());
}

// The caller owns the result and must keep it until the widgets are deleted: they hold plain
// pointers to the dialog's and the controls' AfxWindow objects.
std::unique_ptr<AfxWindow> BuildDialog(const AFX_DLGTEMPLATE& dialogTemplate, CWnd* dialog, CWnd* owner) {
    auto window = std::make_unique<AfxWindow>();
    window->kind = AfxKind::Dialog;
    window->id = static_cast<int>(dialogTemplate.id);
    window->style = dialogTemplate.style;
    window->wnd = dialog;
    window->owner = owner;
    window->text = dialogTemplate.caption != nullptr ? dialogTemplate.caption : "";

    QWidget* ownerWidget = WidgetOf(owner);
    // Fixed size, caption and close box; no minimise or maximise box. An
    // owned dialog stays over its owner; an application window has a
    // taskbar entry of its own.
    Qt::WindowFlags flags = Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    flags |= ownerWidget == nullptr && (dialogTemplate.exStyle & WS_EX_APPWINDOW) != 0 ? Qt::Window : Qt::Dialog;
    if ((dialogTemplate.style & WS_SYSMENU) != 0) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    auto* widget = new AfxDialogWidget(window.get(), ownerWidget, flags);
    window->widget = widget;

    const QFont font = DialogFont(dialogTemplate);
    // The controls inherit this font from the dialog, and the base units below are measured with
    // it, so that sizes and texts agree.
    widget->setFont(font);
    const BaseUnits units = MeasureBaseUnits(font);
    widget->setFixedSize(HorizontalPixels(dialogTemplate.cx, units), VerticalPixels(dialogTemplate.cy, units));
    widget->setWindowTitle(FromCp932(window->text));

    // The default button is found in a pass of its own, because CreateControlWidget compares each
    // button's id with defaultId while the controls are being made. The first BS_DEFPUSHBUTTON
    // wins.
    for (const AFX_DLGITEMTEMPLATE& item : dialogTemplate.items) {
        if (SameClass(item.windowClass, "Button") && (item.style & kButtonTypeMask) == BS_DEFPUSHBUTTON) {
            window->defaultId = item.id;
            break;
        }
    }

    QWidget* previousTabStop = nullptr;
    for (const AFX_DLGITEMTEMPLATE& item : dialogTemplate.items) {
        AfxKind kind;
        if (!KindOf(item, kind)) continue;
        auto control = std::make_unique<AfxWindow>();
        control->kind = kind;
        control->id = item.id;
        control->style = item.style;
        control->dialog = window.get();
        // Every control starts with a window object of its own, a CListCtrl for list views. The
        // wnd pointer may later lead to another object, which is why ownWnd is held separately.
        control->ownWnd = kind == AfxKind::ListView ? std::make_unique<CListCtrl>() : std::make_unique<CWnd>();
        control->ownWnd->m_hWnd = control.get();
        control->wnd = control->ownWnd.get();
        if (kind == AfxKind::StaticIcon) {
            control->icon = IconOfText(item.text);
        } else {
            control->text = item.text != nullptr ? item.text : "";
        }

        // Kind, id, style, dialog and text or icon must be set by now, as the widget's creation
        // reads them.
        QWidget* controlWidget = CreateControlWidget(control.get(), widget);
        control->widget = controlWidget;
        QRect geometry(HorizontalPixels(item.x, units), VerticalPixels(item.y, units), HorizontalPixels(item.cx, units),
                       VerticalPixels(item.cy, units));
        // An icon control takes the size of its icon.
        if (kind == AfxKind::StaticIcon && control->icon != nullptr) geometry.setSize(control->icon->image.size());
        controlWidget->setGeometry(geometry);
        controlWidget->setEnabled((item.style & WS_DISABLED) == 0);
        // Replaces the policy that the Qt widget chose for itself.
        controlWidget->setFocusPolicy(FocusPolicyOf(kind, item.style));
        if ((item.style & WS_TABSTOP) != 0 && controlWidget->focusPolicy() != Qt::NoFocus) {
            // Links each tab stop to the one before it. Disabled controls are linked too, so they
            // have their place once enabled.
            if (previousTabStop != nullptr) QWidget::setTabOrder(previousTabStop, controlWidget);
            previousTabStop = controlWidget;
        }
        widget->WatchKeys(controlWidget);
        // Moving the unique_ptr leaves the object at its address, so the pointers given out above
        // stay valid.
        window->controls.push_back(std::move(control));
    }
    AddStaticAccessKeys(window.get());
    return window;
}

void CenterDialog(AfxWindow* dialog) { CentreWindow(dialog->widget, WidgetOf(dialog->owner)); }

}  // namespace afx
