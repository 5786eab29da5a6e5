/*
 * Looks up dialog templates, icons and strings by id with a linear scan of the tables from
 * AfxProgramResources(), and lets CString::LoadString fill a string from the same lookup.
 */
#include "platform/afx/resources.h"

namespace afx {

namespace {

template <class T>
const T* FindById(std::span<const T> table, UINT id) {
    for (const T& entry : table) {
        if (entry.id == id) return &entry;
    }
    return nullptr;
}

}  // namespace

const AFX_DLGTEMPLATE* FindDialogTemplate(UINT id) { return FindById(AfxProgramResources().dialogs, id); }

const AFX_ICON_RESOURCE* FindIconResource(UINT id) { return FindById(AfxProgramResources().icons, id); }

LPCSTR FindStringResource(UINT id) {
    const AFX_STRING_RESOURCE* entry = FindById(AfxProgramResources().strings, id);
    return entry != nullptr ? entry->text : nullptr;
}

}  // namespace afx

BOOL CString::LoadString(UINT id) {
    // An id whose text is empty gives FALSE, just as an unknown id does.
    const LPCSTR text = afx::FindStringResource(id);
    *this = text;
    return text != nullptr && *text != '\0' ? TRUE : FALSE;
}
