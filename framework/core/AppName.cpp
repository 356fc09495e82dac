/*
 * Borrows a pointer to the application's name string and fills that string from the title resource
 * when a read finds it empty.
 */
#include "framework/core/AppName.h"

#include "framework/core/Resources.h"

namespace {
CString* g_pAppName = nullptr;  // the application object's own string
}

void AfxSetAppNameSource(CString* pName)
{
    g_pAppName = pName;
}

LPCTSTR AfxResolveAppName(CString& name)
{
    if (name.IsEmpty()) {
        if (const std::string* title = AfxFindString(AFX_IDS_APP_TITLE))
            name = CString(*title);
    }
    return name;
}

LPCTSTR AfxGetAppName()
{
    return g_pAppName ? AfxResolveAppName(*g_pAppName) : "";
}
