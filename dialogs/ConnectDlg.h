#pragma once
// The dialog in which the user picks the port and the baud rate to connect with.
#include "framework/dialogs/Dialog.h"

class CConnectDlg : public CDialog {
public:
    explicit CConnectDlg(CWnd* pParent = nullptr);
    ~CConnectDlg() override;

    int m_nPortIndex;  // position in the port list, COM1 first; -1: none selected
    int m_nBaudIndex;  // position in the baud-rate list, 9600 first; -1: none selected

    DECLARE_MESSAGE_MAP()

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
