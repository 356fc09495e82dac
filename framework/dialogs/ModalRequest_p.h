#pragma once
// What every modal dialog and box asks for, passed through one place so that
// tests can answer it without a modal loop.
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

// Hands a request to the hook, or runs its default UI when there is none.
// While the application is closing it shows nothing and answers at once:
// IDOK for a message box, IDCANCEL for the others.
INT_PTR AfxRunModal(CModalRequest& request);
