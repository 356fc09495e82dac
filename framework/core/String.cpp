/*
 * Implements formatting, resource loading and searching on top of the wrapped std::string.
 */
#include "framework/core/String.h"

#include "framework/core/Resources.h"

#include <cstdarg>
#include <cstdio>

namespace {

// Formats into a fresh string, so that an argument may be the target itself.
// A format the C library rejects gives an empty string.
std::string FormatArgs(const char* pszFormat, va_list args)
{
    std::string out;
    if (!pszFormat)
        return out;
    char small[128];
    va_list again;
    // The first vsnprintf uses up args, so the second pass for a long text needs its own copy.
    va_copy(again, args);
    const int n = std::vsnprintf(small, sizeof small, pszFormat, args);
    if (n < 0) {
        va_end(again);
        return out;
    }
    // 127 characters still fit; 128 leave no room for the terminator and take the second pass.
    if (std::size_t(n) < sizeof small) {
        out.assign(small, std::size_t(n));
    } else {
        out.resize(std::size_t(n));
        std::vsnprintf(out.data(), out.size() + 1, pszFormat, again);
    }
    va_end(again);
    return out;
}

}  // namespace

void CString::Format(const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    m_str = FormatArgs(pszFormat, args);
    va_end(args);
}

BOOL CString::LoadString(UINT nID)
{
    const std::string* pText = AfxFindString(nID);
    // An unknown id clears the string, and a text that is found but empty also returns FALSE.
    m_str = pText ? *pText : std::string();
    return m_str.empty() ? FALSE : TRUE;
}

int CString::Find(char ch) const
{
    const auto pos = m_str.find(ch);
    return pos == std::string::npos ? -1 : int(pos);
}

CString CString::Left(int nCount) const
{
    // Cast to size_t, a negative count would become huge and return the whole text.
    if (nCount <= 0)
        return CString();
    return CString(m_str.substr(0, std::size_t(nCount)));
}
