#pragma once
// The running application's name, for the parts of the framework that do not
// know the application object; the platform keeps it in its module state.
#include "framework/core/String.h"

// The application's name; "" while there is no application object.
LPCTSTR AfxGetAppName();
// The application object makes its name known here, and nullptr as it goes.
void AfxSetAppNameSource(CString* pName);
// name, first filled from string 57344 (the application title) while empty.
LPCTSTR AfxResolveAppName(CString& name);
