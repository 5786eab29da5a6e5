// The common Save-As dialog over GetSaveFileNameA.
#include <vector>

#include "platform/afx/afx.h"

namespace {

// "label|pattern|...||" as the dialog takes it: each '|' a zero, the list
// ended by two. A code page 932 character may have '|' as its second byte,
// so double-byte characters are stepped over whole.
std::vector<char> FilterList(LPCSTR filter) {
    std::vector<char> list;
    for (const char* c = filter; c != nullptr && *c != '\0'; ++c) {
        if (IsDBCSLeadByteEx(932, static_cast<BYTE>(*c)) && c[1] != '\0') {
            list.push_back(*c++);
            list.push_back(*c);
        } else {
            list.push_back(*c == '|' ? '\0' : *c);
        }
    }
    list.push_back('\0');
    list.push_back('\0');
    return list;
}

}  // namespace

CFileDialog::CFileDialog(BOOL openFileDialog, LPCSTR defaultExtension, LPCSTR fileName, DWORD flags, LPCSTR filter,
                         CWnd* parent)
    : m_bOpenFileDialog(openFileDialog),
      m_defaultExtension(defaultExtension),
      m_fileName(fileName),
      m_flags(flags),
      m_filter(filter),
      m_pParentWnd(parent) {}

INT_PTR CFileDialog::DoModal() {
    std::vector<char> file(MAX_PATH * 4, '\0');
    lstrcpynA(file.data(), m_fileName, static_cast<int>(file.size()));
    const std::vector<char> filter = FilterList(m_filter);

    OPENFILENAMEA dialog{};
    dialog.lStructSize = sizeof dialog;
    CWnd* owner = m_pParentWnd != nullptr ? m_pParentWnd : AfxGetMainWnd();
    dialog.hwndOwner = owner != nullptr ? owner->m_hWnd : nullptr;
    dialog.lpstrFilter = m_filter.IsEmpty() ? nullptr : filter.data();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrDefExt = m_defaultExtension.IsEmpty() ? nullptr : m_defaultExtension.GetString();
    dialog.Flags = m_flags | OFN_EXPLORER;
    const BOOL chosen = m_bOpenFileDialog ? GetOpenFileNameA(&dialog) : GetSaveFileNameA(&dialog);
    if (!chosen) return IDCANCEL;
    m_pathName = file.data();
    return IDOK;
}

CString CFileDialog::GetPathName() const { return m_pathName; }
