#pragma once
// A window: owns its Qt widget (its peer) from creation to destruction and
// hands the peer's events to the handlers in its message table.
#include "framework/CmdTarget.h"
#include "framework/String.h"

#include <map>
#include <memory>

class QWidget;
class QTimer;

class CWnd : public CCmdTarget {
    DECLARE_DYNAMIC(CWnd)
public:
    CWnd();
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    // Makes the window destroy itself: OnDestroy runs, then the peer goes.
    virtual BOOL DestroyWindow();

    // Window services.
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, void (*lpfnTimer)(CWnd*, UINT, UINT_PTR, DWORD));
    BOOL KillTimer(UINT_PTR nIDEvent);
    void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE);
    void Invalidate(BOOL bErase = TRUE) { InvalidateRect(nullptr, bErase); }
    void UpdateWindow();
    void GetClientRect(LPRECT lpRect) const;
    void GetWindowRect(LPRECT lpRect) const;
    void ScreenToClient(LPPOINT lpPoint) const;
    void ClientToScreen(LPPOINT lpPoint) const;
    void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
    BOOL ShowWindow(int nCmdShow);
    BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    DWORD GetStyle() const;
    void SetWindowText(LPCTSTR lpszString);
    CString GetWindowText() const;
    BOOL EnableWindow(BOOL bEnable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL IsWindowVisible() const;
    CWnd* GetParent() const { return m_pParentWnd; }
    BOOL SendMessage(UINT message);  // WM_CLOSE is the one message sent by name
    int MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption = nullptr, UINT nType = MB_OK);

    // The peer and its owner; framework use and tests.
    QWidget* GetPeer() const { return m_pPeer; }
    static CWnd* FromPeer(const QWidget* peer);
    bool HasPeer() const { return m_pPeer != nullptr; }
    bool IsTimerRunning(UINT_PTR nIDEvent) const;

    // Entry points used by the peer to deliver messages through the table.
    int SendCreate(CREATESTRUCT& cs);
    void SendDestroy();
    void SendTimer(UINT_PTR nIDEvent);
    void SendMouseMove(UINT nFlags, CPoint point);
    void SendMove(int x, int y);
    void SendActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    void SendClose();
    virtual void SendPaint();

    // The default handlers: what a derived handler calls as its base.
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnDestroy();
    void OnTimer(UINT_PTR nIDEvent);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnMove(int x, int y);
    void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    virtual void OnClose();
    // Default window handling for the message being handled now.
    void Default();

protected:
    // Adopts a peer made by a derived class; the peer is deleted with the window.
    void AttachPeer(QWidget* peer, CWnd* pParent);
    void DetachPeer();
    virtual void PostNcDestroy() {}

    QWidget* m_pPeer = nullptr;
    CWnd* m_pParentWnd = nullptr;
    DWORD m_dwStyle = 0;

    DECLARE_MESSAGE_MAP()

private:
    std::map<UINT_PTR, std::unique_ptr<QTimer>> m_timers;
};

// The mouse cursor's position on the screen.
BOOL GetCursorPos(LPPOINT lpPoint);
