#pragma once
// Message boxes over the main window.
#include "framework/core/AfxTypes.h"
#include "framework/core/String.h"

// A modal box over the main window with the application title as caption and
// one OK button; without icon bits in nType it shows the warning icon.
int AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
// As AfxMessageBox, with lpszDetail (what went wrong, what to do about it) shown
// below the text in a smaller hand; the text itself stays as asked.
int AfxMessageBoxWithDetail(LPCTSTR lpszText, LPCTSTR lpszDetail, UINT nType = MB_OK);
// The icon AfxMessageBox shows for nType, as an MB_ICON* value.
UINT AfxMessageBoxIcon(UINT nType);
