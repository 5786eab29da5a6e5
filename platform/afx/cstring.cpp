/*
 * Implements the string class on top of a std::string, with int lengths and positions that count
 * bytes. A null text pointer is treated as empty text, and searches report failure as -1.
 * Formatting tries a small stack buffer first and measures the result in the same pass.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/afx/afx.h"

CString::CString(LPCSTR text) : m_text(text != nullptr ? text : "") {}

CString::CString(LPCSTR text, int length) {
    if (text != nullptr && length > 0) m_text.assign(text, static_cast<std::size_t>(length));
}

CString::CString(char ch, int repeat) {
    if (repeat > 0) m_text.assign(static_cast<std::size_t>(repeat), ch);
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const {
    // The start is clamped first, so that the upper bound for the count cannot be negative. On
    // "abcde", Mid(3, 10) becomes start 3 and count 2 and gives "de"; Mid(9, 1) gives an empty
    // string.
    first = std::clamp(first, 0, GetLength());
    count = std::clamp(count, 0, GetLength() - first);
    return CString(m_text.data() + first, count);
}

int CString::Find(char ch, int start) const {
    if (start < 0 || start > GetLength()) return -1;
    const auto at = m_text.find(ch, static_cast<std::size_t>(start));
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::Find(LPCSTR sub, int start) const {
    // A start equal to the length is valid: an empty sub is found there, any other gives -1.
    if (sub == nullptr || start < 0 || start > GetLength()) return -1;
    const auto at = m_text.find(sub, static_cast<std::size_t>(start));
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::Compare(LPCSTR other) const { return std::strcmp(m_text.c_str(), other != nullptr ? other : ""); }

CString& CString::operator=(LPCSTR text) {
    m_text.assign(text != nullptr ? text : "");
    return *this;
}

CString& CString::operator+=(const CString& text) {
    m_text += text.m_text;
    return *this;
}

CString& CString::operator+=(LPCSTR text) {
    if (text != nullptr) m_text += text;
    return *this;
}

CString& CString::operator+=(char ch) {
    m_text += ch;
    return *this;
}

CString operator+(const CString& a, const CString& b) {
    CString result(a);
    result += b;
    return result;
}

CString operator+(const CString& a, LPCSTR b) {
    CString result(a);
    result += b;
    return result;
}

CString operator+(LPCSTR a, const CString& b) {
    CString result(a);
    result += b;
    return result;
}

bool operator==(const CString& a, LPCSTR b) { return a.Compare(b) == 0; }

void CString::Format(LPCSTR format, ...) {
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void CString::FormatV(LPCSTR format, va_list args) {
    // Short results are formatted on the stack, so that a short text costs
    // no heap allocation.
    char small[64];
    // The first vsnprintf uses up the list it is given; the copy keeps args intact for a second
    // pass.
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (length < 0) {
        // A formatting error leaves the string empty.
        m_text.clear();
    } else if (static_cast<std::size_t>(length) < sizeof small) {
        m_text.assign(small, static_cast<std::size_t>(length));
    } else {
        m_text.resize(static_cast<std::size_t>(length));
        // The size now excludes the terminator, so one is added; a result of 64 characters is the
        // shortest that comes here.
        std::vsnprintf(m_text.data(), m_text.size() + 1, format, args);
    }
}
