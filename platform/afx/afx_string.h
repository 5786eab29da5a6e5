// A part of platform/afx/afx.h, the same on both systems; each system's afx.h
// includes it with AFX_PRINTF_FORMAT set to the format checks of its
// compiler's printf. Include afx.h, not this.
#pragma once

#include <cstdarg>
#include <string>

#include "platform/win32/win32.h"

// ---- CString ---------------------------------------------------------------

// A byte string in code page 932. Short texts (the dates, times, codes and
// fees of the history records) are held without a heap allocation.
class CString {
public:
    CString() = default;
    CString(LPCSTR text);  // NOLINT(google-explicit-constructor): as the platform's string class
    CString(LPCSTR text, int length);
    explicit CString(char ch, int repeat = 1);

    int GetLength() const { return static_cast<int>(m_text.size()); }
    BOOL IsEmpty() const { return m_text.empty(); }
    void Empty() { m_text.clear(); }
    LPCSTR GetString() const { return m_text.c_str(); }
    operator LPCSTR() const { return m_text.c_str(); }  // NOLINT(google-explicit-constructor)

    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    int Find(char ch, int start = 0) const;
    int Find(LPCSTR sub, int start = 0) const;

    CString& operator=(LPCSTR text);
    CString& operator+=(const CString& text);
    CString& operator+=(LPCSTR text);
    CString& operator+=(char ch);
    friend CString operator+(const CString& a, const CString& b);
    friend CString operator+(const CString& a, LPCSTR b);
    friend CString operator+(LPCSTR a, const CString& b);
    friend bool operator==(const CString& a, const CString& b) { return a.m_text == b.m_text; }
    friend bool operator==(const CString& a, LPCSTR b);

    void Format(LPCSTR format, ...) __attribute__((format(AFX_PRINTF_FORMAT, 2, 3)));

    // Loads a string resource; FALSE, and the text is empty, when there is none.
    BOOL LoadString(UINT id);

private:
    int Compare(LPCSTR other) const;
    void FormatV(LPCSTR format, va_list args) __attribute__((format(AFX_PRINTF_FORMAT, 2, 0)));

    std::string m_text;
};
