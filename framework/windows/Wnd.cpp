/*
 * Implements the window over a Qt widget, the peer, to which nearly every service is passed on.
 * Create builds a peer, CreatePeer adopts it, applies the style and sends WM_CREATE, and only then
 * is it shown. Destruction runs through TearDown, which sends WM_DESTROY, does the same for child
 * windows, lets the peer go and ends in PostNcDestroy; the caller then deletes the widget. m_pPeer
 * is null before creation and after teardown, so methods test it first, and code that runs
 * handlers must test it again afterwards.
 */
#include "framework/windows/Wnd.h"

#include "framework/windows/CursorWatch_p.h"
#include "framework/windows/PainterSurface_p.h"
#include "framework/windows/WndPeer_p.h"
#include "framework/windows/Wnd_p.h"

#include <QTimer>

#include <algorithm>

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

void (*CWndPrivate::s_pfnWindowDestroyed)(CWnd*) = nullptr;

namespace {

QString ToQString(LPCTSTR psz)
{
    // A null text becomes an empty string; other text is read as UTF-8.
    return QString::fromUtf8(psz ? psz : "");
}

}  // namespace

CWnd::CWnd() = default;

CWnd::~CWnd()
{
    // Only CWnd's own handlers can run now: the derived parts are gone.
    if (m_pPeer) {
        // TearDown clears m_pPeer, so the widget is kept here to be deleted. When PostNcDestroy
        // deletes the window, m_pPeer is already null, this block is skipped, and DestroyWindow
        // deletes the widget from its own copy.
        QWidget* peer = m_pPeer;
        m_bAutoDelete = false;
        TearDown();
        delete peer;
    }
}

// The right and bottom edges lie outside the rectangle: left 10 and right 110 give a width of 100.
CREATESTRUCT CWnd::CreateStructFor(DWORD dwStyle, const RECT& rect, LPCTSTR lpszName)
{
    CREATESTRUCT cs;
    cs.lpszName = lpszName;
    cs.style = dwStyle;
    cs.x = rect.left;
    cs.y = rect.top;
    cs.cx = rect.right - rect.left;
    cs.cy = rect.bottom - rect.top;
    return cs;
}

BOOL CWnd::Create(LPCTSTR, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID)
{
    if (m_pPeer)
        return FALSE;
    // PreCreateWindow may change the structure, so the style is read from cs from here on, not
    // from the argument.
    CREATESTRUCT cs = CreateStructFor(dwStyle, rect, lpszWindowName);
    if (!PreCreateWindow(cs))
        return FALSE;
    // Without a parent that has a peer, a WS_CHILD window gets a widget with no parent; pParentWnd
    // is recorded all the same.
    const bool child = (cs.style & WS_CHILD) && pParentWnd && pParentWnd->GetPeer();
    auto* peer = new WndPeer(this, child ? pParentWnd->GetPeer() : nullptr);
    return CreatePeer(peer, cs, pParentWnd, nID);
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT&)
{
    return TRUE;
}

void CWnd::AttachPeer(QWidget* peer, CWnd* pParent)
{
    // A surface made for an earlier peer refers to that widget and must not outlive the change.
    m_pForeignSurface.reset();
    m_pPeer = peer;
    m_pParentWnd = pParent;
    if (!dynamic_cast<WndPeerLink*>(peer)) {
        // A widget that cannot tell us it goes: at least forget it when it has gone.
        QObject::connect(peer, &QObject::destroyed, [this, peer] {
            // The window may have taken another peer since; only the loss of the present one
            // counts.
            if (m_pPeer == peer) {
                m_pPeer = nullptr;
                m_pForeignSurface.reset();
            }
        });
    }
}

void CWnd::DetachPeer()
{
    if (!m_pPeer)
        return;
    // Stopped timers stay in the map, where SetTimer with the same id finds and restarts them.
    for (auto& [id, timer] : m_timers)
        timer->stop();
    if (auto* link = dynamic_cast<WndPeerLink*>(m_pPeer))
        link->Release();
    m_pPeer = nullptr;
    m_pForeignSurface.reset();
}

// A WndPeerLink brings its own surface. Another widget gets a PainterSurface on first use, kept
// until the peer is detached, replaced or destroyed. Null when there is no peer.
WindowSurface* CWndPrivate::Surface(CWnd& wnd)
{
    if (auto* link = dynamic_cast<WndPeerLink*>(wnd.m_pPeer))
        return &link->Surface();
    if (!wnd.m_pPeer)
        return nullptr;
    if (!wnd.m_pForeignSurface)
        wnd.m_pForeignSurface = std::make_unique<PainterSurface>(*wnd.m_pPeer);
    return wnd.m_pForeignSurface.get();
}

BOOL CWnd::CreatePeer(QWidget* peer, CREATESTRUCT& cs, CWnd* pParent, UINT nID)
{
    AttachPeer(peer, pParent);
    m_nID = nID;
    // Visibility is not stored: GetStyle asks the widget for it, so the two cannot disagree.
    m_dwStyle = cs.style & ~DWORD(WS_VISIBLE);
    if (cs.lpszName)
        peer->setWindowTitle(ToQString(cs.lpszName));
    // With an empty width or height the position is ignored too, and the widget keeps its own
    // geometry.
    if (cs.cx > 0 && cs.cy > 0)
        peer->setGeometry(cs.x, cs.y, cs.cx, cs.cy);
    // Comes after the geometry, because a window without WS_THICKFRAME is fixed at the size it has
    // now.
    ApplyStyle();
    // After DestroyWindow no member is touched, since PostNcDestroy may have deleted this object.
    if (CWndPrivate::Send(*this, WM_CREATE, &CWnd::OnCreate, &cs) == -1) {
        DestroyWindow();
        return FALSE;
    }
    // The creation handler may have destroyed the window without returning -1, so the peer is
    // tested again here and for the result.
    if (m_pPeer && (cs.style & WS_VISIBLE))
        m_pPeer->show();
    return m_pPeer != nullptr;
}

bool CWnd::IsTopLevel() const
{
    return m_pPeer && m_pPeer->isWindow();
}

void CWnd::ApplyStyle()
{
    if (!IsTopLevel())
        return;
    if (m_dwStyle & WS_THICKFRAME) {
        m_pPeer->setMinimumSize(0, 0);
        m_pPeer->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
        // Equal minimum and maximum sizes keep the user from resizing; the branch above lifts that
        // limit when WS_THICKFRAME is added later.
        m_pPeer->setFixedSize(m_pPeer->size());
    }
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint;
    if (m_dwStyle & WS_CAPTION)
        flags |= Qt::WindowTitleHint;
    if (m_dwStyle & WS_SYSMENU)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (m_dwStyle & WS_MINIMIZEBOX)
        flags |= Qt::WindowMinimizeButtonHint;
    if (m_dwStyle & WS_MAXIMIZEBOX)
        flags |= Qt::WindowMaximizeButtonHint;
    if (m_pPeer->windowFlags() != flags) {
        // New flags re-create the native window, which hides it.
        const bool visible = m_pPeer->isVisible();
        m_pPeer->setWindowFlags(flags);
        if (visible)
            m_pPeer->show();
    }
}

BOOL CWnd::DestroyWindow()
{
    if (!m_pPeer)
        return FALSE;
    // TearDown may delete this object, so from there on only the local pointer is used.
    QWidget* peer = m_pPeer;
    // Deleting the widget now would pull it from under the event still running. It is hidden at
    // once and deleted when control is back in the event loop.
    if (EventScope::Active()) {
        // Qt is still inside an event of this window or one of its parts.
        peer->hide();
        TearDown();
        peer->deleteLater();
    } else {
        TearDown();
        delete peer;
    }
    return TRUE;
}

void CWnd::TearDown()
{
    // The flag keeps a nested call, made from a handler, from sending WM_DESTROY a second time.
    if (!m_pPeer || m_bTearingDown)
        return;
    m_bTearingDown = true;
    QWidget* peer = m_pPeer;
    // Sent while the peer is still attached, so the handler can still use the window.
    CWndPrivate::Send(*this, WM_DESTROY, &CWnd::OnDestroy);
    // Child windows hear of their destruction after their parent, while all
    // of them still stand.
    for (QWidget* child : peer->findChildren<QWidget*>()) {
        if (CWnd* pChild = FromPeer(child))
            pChild->TearDown();
    }
    DetachPeer();
    // Cleared before the calls below, as the object may be gone after PostNcDestroy.
    m_bTearingDown = false;
    if (CWndPrivate::s_pfnWindowDestroyed)
        CWndPrivate::s_pfnWindowDestroyed(this);
    PostNcDestroy();  // may delete this
}

// Null for a null pointer and for a widget that is no WndPeerLink.
CWnd* CWnd::FromPeer(const QWidget* peer)
{
    const auto* link = dynamic_cast<const WndPeerLink*>(peer);
    return link ? link->Owner() : nullptr;
}

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, void (*)(CWnd*, UINT, UINT_PTR, DWORD))
{
    if (!m_pPeer)
        return 0;
    // An id already in use keeps its QTimer and starts over with the new period.
    auto& timer = m_timers[nIDEvent];
    if (!timer) {
        timer = std::make_unique<QTimer>();
        // Qt delivers one tick for any number that fell due while busy.
        timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer.get(), &QTimer::timeout, timer.get(), [this, nIDEvent] {
            if (m_pPeer)
                CWndPrivate::Send(*this, WM_TIMER, &CWnd::OnTimer, nIDEvent);
        });
    }
    // A request for 1 ms runs at 10 ms.
    timer->start(int(std::max(nElapse, kMinimumTimerPeriodMs)));
    return nIDEvent;
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent)
{
    auto it = m_timers.find(nIDEvent);
    // A timer killed earlier is still in the map, so being found is not enough to report success.
    if (it == m_timers.end() || !it->second->isActive())
        return FALSE;
    // Stopped, not deleted: KillTimer may be called from the timer's own tick.
    it->second->stop();
    return TRUE;
}

void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase)
{
    // Counted before the peer is tested, so requests on a window without one are recorded too.
    ++m_nInvalidations;
    m_bLastErase = bErase;
    if (!m_pPeer)
        return;
    // Peers never erase: views paint their whole area, so bErase asks for nothing more.
    const std::optional<QRect> rect =
        lpRect ? std::optional(QRect(lpRect->left, lpRect->top, lpRect->right - lpRect->left,
                                     lpRect->bottom - lpRect->top))
               : std::nullopt;
    if (auto* link = dynamic_cast<WndPeerLink*>(m_pPeer))
        link->Invalidate(rect ? &*rect : nullptr);
    else if (rect)
        m_pPeer->update(*rect);
    else
        m_pPeer->update();
}

void CWnd::UpdateWindow()
{
    // repaint paints before it returns, while update, used by InvalidateRect, only asks for a
    // later paint.
    if (m_pPeer && m_pPeer->isVisible())
        m_pPeer->repaint();
}

void CWnd::GetClientRect(LPRECT lpRect) const
{
    if (!lpRect)
        return;
    *lpRect = RECT{};
    if (m_pPeer) {
        // The client area starts at 0,0, so right and bottom are its width and height.
        lpRect->right = m_pPeer->width();
        lpRect->bottom = m_pPeer->height();
    }
}

void CWnd::GetWindowRect(LPRECT lpRect) const
{
    if (!lpRect)
        return;
    *lpRect = RECT{};
    if (!m_pPeer)
        return;
    // A top-level window is measured with its frame, a child by its widget alone. Edges are built
    // from width and height because QRect::right() is one less: left 100 and width 50 give 150
    // here, where right() gives 149.
    QRect r = m_pPeer->isWindow() ? m_pPeer->frameGeometry()
                                   : QRect(m_pPeer->mapToGlobal(QPoint(0, 0)), m_pPeer->size());
    *lpRect = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

void CWnd::ScreenToClient(LPPOINT lpPoint) const
{
    if (!lpPoint || !m_pPeer)
        return;
    const QPoint p = m_pPeer->mapFromGlobal(QPoint(lpPoint->x, lpPoint->y));
    *lpPoint = POINT{p.x(), p.y()};
}

void CWnd::ClientToScreen(LPPOINT lpPoint) const
{
    if (!lpPoint || !m_pPeer)
        return;
    const QPoint p = m_pPeer->mapToGlobal(QPoint(lpPoint->x, lpPoint->y));
    *lpPoint = POINT{p.x(), p.y()};
}

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint)
{
    if (!m_pPeer)
        return;
    QSize size(nWidth, nHeight);
    // For example, an outer size of 400 x 300 with a frame taking 10 x 30 leaves the widget 390 x
    // 270. A frame larger than the request leaves 0, not a negative size.
    if (m_pPeer->isWindow()) {
        // The rectangle is the outer one: the window manager's frame is part of it.
        const QSize frame = m_pPeer->frameGeometry().size() - m_pPeer->size();
        size -= frame;
        size = size.expandedTo(QSize(0, 0));
    }
    // resize alone would be held to the old fixed size, so the limits move with it.
    if (!(m_dwStyle & WS_THICKFRAME) && m_pPeer->isWindow())
        m_pPeer->setFixedSize(size);
    else
        m_pPeer->resize(size);
    m_pPeer->move(x, y);  // for a top-level window, where its frame starts
    // The frame's size may not be known before the window is shown, so the outer rectangle is kept
    // and PeerShown applies it again.
    if (m_pPeer->isWindow() && !m_pPeer->isVisible())
        m_pendingOuterRect = RECT{x, y, x + nWidth, y + nHeight};
    if (bRepaint)
        m_pPeer->update();
}

void CWndPrivate::PeerShown(CWnd& wnd)
{
    if (!wnd.m_pendingOuterRect)
        return;
    const RECT outer = *wnd.m_pendingOuterRect;
    // Cleared before the move, so that a rectangle MoveWindow stores anew is not lost.
    wnd.m_pendingOuterRect.reset();
    wnd.MoveWindow(outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top, TRUE);
}

BOOL CWnd::ShowWindow(int nCmdShow)
{
    if (!m_pPeer)
        return FALSE;
    // The result tells whether the window was visible before, not whether the command worked.
    const BOOL wasVisible = m_pPeer->isVisible();
    switch (nCmdShow) {
    case SW_HIDE:
        m_pPeer->hide();
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
        m_pPeer->showMinimized();
        break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
        m_pPeer->showNormal();
        break;
    default:
        m_pPeer->show();
        break;
    }
    return wasVisible;
}

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT)
{
    const DWORD old = m_dwStyle;
    m_dwStyle = (m_dwStyle & ~dwRemove) | dwAdd;
    // Applying flags can re-create the native window, so an unchanged style is left alone.
    if (m_dwStyle != old)
        ApplyStyle();
    return m_dwStyle != old;
}

DWORD CWnd::GetStyle() const
{
    return m_dwStyle | (m_pPeer && m_pPeer->isVisible() ? DWORD(WS_VISIBLE) : 0);
}

void CWnd::SetWindowText(LPCTSTR lpszString)
{
    if (m_pPeer)
        m_pPeer->setWindowTitle(ToQString(lpszString));
}

CString CWnd::GetWindowText() const
{
    return m_pPeer ? CString(m_pPeer->windowTitle().toStdString()) : CString();
}

BOOL CWnd::EnableWindow(BOOL bEnable)
{
    if (!m_pPeer)
        return FALSE;
    // The result is the earlier state: TRUE when the window was disabled before the call.
    const BOOL wasDisabled = !m_pPeer->isEnabled();
    m_pPeer->setEnabled(bEnable != FALSE);
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const
{
    return m_pPeer && m_pPeer->isEnabled();
}

BOOL CWnd::IsWindowVisible() const
{
    return m_pPeer && m_pPeer->isVisible();
}

BOOL CWnd::SendMessage(UINT message)
{
    if (message != WM_CLOSE || !m_pPeer)
        return FALSE;
    // Goes through the message table, so a derived handler may keep the window open; TRUE says
    // only that the message was sent.
    CWndPrivate::Send(*this, WM_CLOSE, &CWnd::OnClose);
    return TRUE;
}

int CWnd::OnCreate(LPCREATESTRUCT)
{
    // Any result but -1 lets CreatePeer go on.
    return 0;
}

void CWnd::OnDestroy()
{
}

void CWnd::OnTimer(UINT_PTR)
{
}

void CWnd::OnMouseMove(UINT, CPoint)
{
}

void CWnd::OnMove(int, int)
{
}

void CWnd::OnActivate(UINT, CWnd*, BOOL)
{
}

void CWnd::OnPaint()
{
    // Qt paints a peer the framework does not draw itself.
}

void CWnd::OnClose()
{
    // Closing destroys the window unless a derived class overrides this and does not call it.
    DestroyWindow();
}

void CWnd::Default()
{
    // Qt carries out its own default handling after the peer's event handler.
}

BOOL GetCursorPos(LPPOINT lpPoint)
{
    if (!lpPoint)
        return FALSE;
    *lpPoint = CursorWatch::Position();
    return TRUE;
}
