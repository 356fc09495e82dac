#pragma once
// A window: owns its Qt widget (its peer) from creation to destruction and
// hands the peer's events to the handlers in its message table.
#include "framework/core/CmdTarget.h"
#include "framework/core/String.h"

#include <map>
#include <memory>
#include <optional>

class QWidget;
class QTimer;
class WindowSurface;

class CWnd : public CCmdTarget {
    DECLARE_DYNAMIC(CWnd)
public:
    CWnd();
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // A plain window: a child of pParentWnd with WS_CHILD, else a top-level window.
    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                CWnd* pParentWnd, UINT nID);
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
    // AfxMessageBox; it comes with the dialogs (framework/dialogs).
    int MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption = nullptr, UINT nType = MB_OK);

    // The peer and its owner, as a window handle and CWnd::FromHandle.
    QWidget* GetPeer() const { return m_pPeer; }
    static CWnd* FromPeer(const QWidget* peer);
    bool HasPeer() const { return m_pPeer != nullptr; }
    UINT GetDlgCtrlID() const { return m_nID; }

    // The default handlers: what a derived handler calls as its base.
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnDestroy();
    void OnTimer(UINT_PTR nIDEvent);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnMove(int x, int y);
    void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    void OnPaint();
    virtual void OnClose();
    // Default window handling for the message being handled now.
    void Default();

protected:
    // The creation parameters of a window of the given style over the rectangle.
    static CREATESTRUCT CreateStructFor(DWORD dwStyle, const RECT& rect, LPCTSTR lpszName = nullptr);
    // Adopts a peer made by a derived class; the peer is deleted with the window.
    void AttachPeer(QWidget* peer, CWnd* pParent);
    void DetachPeer();
    // Adopts the peer, applies the creation parameters and sends WM_CREATE;
    // a creation handler returning -1 destroys the window again.
    BOOL CreatePeer(QWidget* peer, CREATESTRUCT& cs, CWnd* pParent, UINT nID);
    void ApplyStyle();
    virtual void PostNcDestroy() {}

    QWidget* m_pPeer = nullptr;
    CWnd* m_pParentWnd = nullptr;
    DWORD m_dwStyle = 0;
    UINT m_nID = 0;
    bool m_bAutoDelete = false;

    DECLARE_MESSAGE_MAP()

private:
    friend class CWndPrivate;
    friend class CWndTestSeams;
    void TearDown();
    bool IsTopLevel() const;

    std::map<UINT_PTR, std::unique_ptr<QTimer>> m_timers;
    std::unique_ptr<WindowSurface> m_pForeignSurface;  // for a peer that is no WndPeerLink
    std::optional<RECT> m_pendingOuterRect;
    int m_nInvalidations = 0;
    BOOL m_bLastErase = FALSE;
    bool m_bTearingDown = false;
};

// Key-state flags handed to mouse handlers.
enum : UINT { MK_LBUTTON = 0x1, MK_RBUTTON = 0x2, MK_SHIFT = 0x4, MK_CONTROL = 0x8, MK_MBUTTON = 0x10 };
// Activation states handed to OnActivate.
enum : UINT { WA_INACTIVE = 0, WA_ACTIVE = 1 };

// Window timers never run faster than this; shorter requests are raised to it.
inline constexpr UINT kMinimumTimerPeriodMs = 10;

// The mouse cursor's position on the screen.
BOOL GetCursorPos(LPPOINT lpPoint);
