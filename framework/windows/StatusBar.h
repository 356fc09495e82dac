#pragma once
// The frame's status bar: a row of text panes, the first separator pane
// stretching across the bar as the message line.
#include "framework/windows/Wnd.h"

#include <vector>

class QLabel;
class QStatusBar;

class CStatusBar : public CWnd {
    DECLARE_DYNAMIC(CStatusBar)
public:
    CStatusBar();
    ~CStatusBar() override;

    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
                UINT nID = AFX_IDW_STATUS_BAR);
    // One pane per id; ID_SEPARATOR makes a message pane, other ids show their string.
    BOOL SetIndicators(const UINT* lpIDArray, int nIDCount);
    BOOL SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate = TRUE);
    CString GetPaneText(int nIndex) const;
    int GetCount() const { return int(m_panes.size()); }

    QStatusBar* GetStatusBarPeer() const;

protected:
    void PostNcDestroy() override { m_panes.clear(); }

private:
    void RemovePanes();

    std::vector<QLabel*> m_panes;  // owned by the peer
};
