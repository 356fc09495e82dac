/*
 * Wraps a std::string as its only state, so lengths count bytes. Text comes in from C strings,
 * std::string, a format or the resource tables, and goes out as a pointer or reference into the
 * object.
 */
#pragma once
// A narrow-character string with the platform's formatting and resource loading.
#include "framework/core/AfxTypes.h"

#include <string>

class CString {
public:
    CString() = default;
    CString(const char* psz) : m_str(psz ? psz : "") {}
    CString(std::string s) : m_str(std::move(s)) {}

    // printf-style; returns nothing, as the platform does.
    void Format(const char* pszFormat, ...) __attribute__((format(printf, 2, 3)));
    BOOL LoadString(UINT nID);

    int GetLength() const { return int(m_str.size()); }
    bool IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }
    // The pointer lasts only until the string is next changed or destroyed.
    operator const char*() const { return m_str.c_str(); }
    const char* GetString() const { return m_str.c_str(); }
    const std::string& str() const { return m_str; }
    int Find(char ch) const;
    CString Left(int nCount) const;

    CString& operator+=(const CString& s) { m_str += s.m_str; return *this; }
    friend CString operator+(const CString& a, const CString& b) { return CString(a.m_str + b.m_str); }
    friend bool operator==(const CString& a, const CString& b) { return a.m_str == b.m_str; }
    // Null compares equal to an empty string, just as the constructor turns null into one.
    friend bool operator==(const CString& a, const char* b) { return a.m_str == (b ? b : ""); }

private:
    std::string m_str;
};
