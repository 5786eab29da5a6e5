#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSortFilterProxyModel>

#include "platform/codepage/cp932.h"
#include "platform/afx/cross_thread.h"
#include "platform/afx/file_filter.h"
#include "platform/afx/modal_session.h"
#include "platform/afx/window.h"
#include "platform/win32/ansi_path.h"

namespace afx {

namespace {

QString Utf8(const std::string& text) { return QString::fromStdString(text); }

// A path of the "A" functions as the toolkit names it; one that is no path
// of theirs is shown as text.
QString PathText(const CString& path) {
    std::string native;
    if (win32::PosixPathFromAnsi(path.GetString(), native)) return QFile::decodeName(QByteArray::fromStdString(native));
    return Utf8(cp932::ToUtf8(path.GetString()));
}

// A name with wildcards typed in the dialog lists only the files it
// matches, instead of naming a file to save.
class WildcardFilter : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void SetPattern(const QString& pattern) {
        m_pattern = pattern.isEmpty() ? QRegularExpression()
                                      : QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern),
                                                           QRegularExpression::CaseInsensitiveOption);
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        if (!m_pattern.isValid() || m_pattern.pattern().isEmpty()) return true;
        auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        const QModelIndex index = sourceModel()->index(row, 0, parent);
        if (files == nullptr || files->isDir(index)) return true;
        return m_pattern.match(files->fileName(index)).hasMatch();
    }

private:
    QRegularExpression m_pattern;
};

class FileDialog : public QFileDialog {
public:
    FileDialog(QWidget* parent, WildcardFilter* filter) : QFileDialog(parent), m_filter(filter) {}

    void accept() override {
        // Qt names the line edit of its own dialog so.
        auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (name != nullptr && IsWildcard(name->text().toStdString())) {
            m_filter->SetPattern(name->text());
            return;
        }
        if (name != nullptr) m_typed = name->text();
        QFileDialog::accept();
    }

    // The name as typed when the dialog was accepted.
    const QString& Typed() const { return m_typed; }

private:
    WildcardFilter* m_filter;
    QString m_typed;
};

}  // namespace

}  // namespace afx

CFileDialog::CFileDialog(BOOL openFileDialog, LPCSTR defaultExtension, LPCSTR fileName, DWORD flags, LPCSTR filter,
                         CWnd* parent)
    : CDialog(0, parent),
      m_bOpenFileDialog(openFileDialog),
      m_defaultExtension(defaultExtension),
      m_fileName(fileName),
      m_flags(flags),
      m_filter(filter) {}

CFileDialog::~CFileDialog() = default;

INT_PTR CFileDialog::DoModal() {
    if (!afx::OnWindowThread() || qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return IDCANCEL;
    CWnd* owner = m_pParentWnd != nullptr ? m_pParentWnd : AfxGetMainWnd();
    QWidget* ownerWidget = afx::WidgetOf(owner);
    if (ownerWidget != nullptr && !ownerWidget->isVisible()) ownerWidget = nullptr;

    auto* wildcard = new afx::WildcardFilter;
    afx::FileDialog dialog(ownerWidget, wildcard);
    wildcard->setParent(&dialog);
    // The toolkit's own dialog, the same on every desktop.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setProxyModel(wildcard);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, (m_flags & OFN_OVERWRITEPROMPT) == 0);
    dialog.setAcceptMode(m_bOpenFileDialog ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(m_bOpenFileDialog ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setWindowModality(Qt::ApplicationModal);
    const QString current = QDir::currentPath();
    if (!current.isEmpty()) dialog.setDirectory(current);
    const QString opened = dialog.directory().absolutePath();

    QStringList filters;
    for (const afx::FileFilter& entry : afx::ParseFileFilter(cp932::ToUtf8(m_filter.GetString()))) {
        QStringList patterns;
        for (const std::string& pattern : entry.patterns) patterns << afx::Utf8(pattern);
        // The details in brackets carry the patterns and stay hidden.
        filters << afx::Utf8(entry.label) + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    if (!filters.isEmpty()) dialog.setNameFilters(filters);

    std::string extension = cp932::ToUtf8(m_defaultExtension.GetString());
    if (!extension.empty() && extension.front() == '.') extension.erase(0, 1);
    if (!extension.empty()) dialog.setDefaultSuffix(afx::Utf8(extension));

    const QString name = afx::PathText(m_fileName);
    if (!name.isEmpty()) {
        if (afx::IsWildcard(name.toStdString())) wildcard->SetPattern(name);
        dialog.selectFile(name);
    }
    QObject::connect(&dialog, &QFileDialog::filterSelected, wildcard, [wildcard] { wildcard->SetPattern(QString()); });

    const afx::ModalSession session([&dialog](int) { dialog.reject(); });
    const int result = dialog.exec();
    afx::ReactivateOwner(ownerWidget);
    if (result != QDialog::Accepted) return IDCANCEL;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return IDCANCEL;
    QString path = QDir::cleanPath(chosen.front());
    // Without a current folder (deleted since the start) the dialog opens on
    // some other folder of its own choice. A relative name typed there stays
    // relative to the missing folder, as it would be on the original
    // platform, so that writing it fails instead of landing elsewhere; a
    // folder the user went to is taken.
    const QString typed = dialog.Typed();
    if (current.isEmpty() && dialog.directory().absolutePath() == opened && !typed.isEmpty() &&
        QDir::isRelativePath(typed) && !typed.startsWith(QLatin1Char('~'))) {
        path = QDir::cleanPath(typed);
    }
    // Exactly the file chosen, also where code page 932 lacks its characters.
    m_pathName = CString(win32::AnsiPathFromPosix(QFile::encodeName(path).toStdString()).c_str());
    return IDOK;
}

CString CFileDialog::GetPathName() const { return m_pathName; }
