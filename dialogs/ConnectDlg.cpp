/*
 * Carries two list positions between the caller and the dialog's combo boxes.
 */
#include "dialogs/ConnectDlg.h"

#include "res/DialogIds.h"

CConnectDlg::CConnectDlg(CWnd* pParent) : CDialog(IDD_CONNECT, pParent), m_nPortIndex(-1), m_nBaudIndex(-1) {}

CConnectDlg::~CConnectDlg() = default;

void CConnectDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // pDX sets the direction: the same calls fill or read the boxes.
    DDX_CBIndex(pDX, IDC_PORT, m_nPortIndex);
    DDX_CBIndex(pDX, IDC_BAUD, m_nBaudIndex);
}

BEGIN_MESSAGE_MAP(CConnectDlg, CDialog)
END_MESSAGE_MAP()
