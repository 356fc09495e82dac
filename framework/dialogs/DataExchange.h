#pragma once
// Dialog data exchange: moves values between a dialog's members and its controls.
#include "framework/core/AfxTypes.h"

class CDialog;

class CDataExchange {
public:
    CDataExchange(CDialog* pDlgWnd, BOOL bSaveAndValidate)
        : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

    BOOL m_bSaveAndValidate;  // TRUE: controls to members; FALSE: members to controls
    CDialog* m_pDlgWnd;
};

// The selection index of combo box nIDC: loading selects item `index` (-1, or
// a position past the end, clears the selection); saving stores the selected
// position, or -1 when none is selected. A control that is not a combo box
// is left alone and leaves `index` alone.
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);
