#pragma once
// Message boxes, and the one hook every modal dialog and box passes through so
// that tests can answer them without a modal loop.
#include "framework/core/AfxTypes.h"
#include "framework/core/String.h"

#include <functional>

class CDialog;

struct CModalRequest {
    enum class Kind { Dialog, MessageBox, FileDialog };
    Kind kind = Kind::Dialog;
    CDialog* pDialog = nullptr;  // Dialog
    UINT nIDTemplate = 0;        // Dialog
    CString text;                // MessageBox text
    CString detail;              // MessageBox: the informative text below it; empty for none
    UINT nType = 0;              // MessageBox flags as asked
    UINT nIcon = 0;              // MessageBox icon actually shown (an MB_ICON* value)
    CString caption;             // MessageBox caption, FileDialog title
    bool bSave = false;          // FileDialog: Save As rather than Open
    CString fileName;            // FileDialog: the proposed name in, the chosen path out
    CString filter;              // FileDialog: the filter text it offers
    // Shows the real modal UI and returns its result.
    std::function<INT_PTR()> runDefault;
};

using AfxModalHook = std::function<INT_PTR(CModalRequest&)>;

// Replaces the hook and returns the previous one; an empty hook shows the real UI.
AfxModalHook AfxSetModalHook(AfxModalHook hook);
// Hands a request to the hook, or runs its default UI when there is none.
// While the application is closing it shows nothing and answers at once:
// IDOK for a message box, IDCANCEL for the others.
INT_PTR AfxRunModal(CModalRequest& request);

// A modal box over the main window with the application title as caption and
// one OK button; without icon bits in nType it shows the warning icon.
int AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
// As AfxMessageBox, with lpszDetail (what went wrong, what to do about it) shown
// below the text in a smaller hand; the text itself stays as asked.
int AfxMessageBoxWithDetail(LPCTSTR lpszText, LPCTSTR lpszDetail, UINT nType = MB_OK);
// The icon AfxMessageBox shows for nType, as an MB_ICON* value.
UINT AfxMessageBoxIcon(UINT nType);
