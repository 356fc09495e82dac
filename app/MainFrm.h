#pragma once
// The main window: fixed size and place, menu, one-pane status bar, the view.
#include "framework/docview/FrameWnd.h"
#include "framework/windows/StatusBar.h"

class CMainFrame : public CFrameWnd {
public:
    CMainFrame();
    DECLARE_DYNCREATE(CMainFrame)
public:
    ~CMainFrame() override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    CStatusBar m_wndStatusBar;

    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnMove(int x, int y);
    void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);

    DECLARE_MESSAGE_MAP()
};

// The caption the frame sets on every move.
CString MainFrameCaption();
