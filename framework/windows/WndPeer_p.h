#pragma once
// The Qt widget behind a CWnd: hands the widget's events to its window and
// tells the window when the widget goes, however it goes.
#include "framework/windows/Wnd.h"
#include "framework/windows/Wnd_p.h"

#include <QCloseEvent>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QShowEvent>
#include <QWidget>

#include <memory>
#include <utility>

class PainterSurface;
class WindowSurface;

// Marks the time a window's Qt event handler runs. A window destroyed inside
// one runs its destroy handling at once, but its widget is deleted only after
// Qt has finished with the event.
class EventScope {
public:
    EventScope();
    ~EventScope();
    EventScope(const EventScope&) = delete;
    EventScope& operator=(const EventScope&) = delete;
    static bool Active();
};

// The link from a peer widget back to the window that owns it, and the
// surface that the window's pictures are put on.
class WndPeerLink {
public:
    WndPeerLink(CWnd* pOwner, QWidget& widget);
    virtual ~WndPeerLink();
    WndPeerLink(const WndPeerLink&) = delete;
    WndPeerLink& operator=(const WndPeerLink&) = delete;
    CWnd* Owner() const { return m_pOwner; }
    void Release() { m_pOwner = nullptr; }
    // Views draw everything themselves; other peers paint as Qt does.
    void SetOwnerPaints(bool bOwnerPaints) { m_bOwnerPaints = bOwnerPaints; }
    bool OwnerPaints() const { return m_bOwnerPaints; }
    // By default pictures reach the widget through a Qt painter.
    virtual WindowSurface& Surface();
    // The window asks for a paint of rect, nullptr: of all of it; by
    // default Qt paints it when it comes to it.
    virtual void Invalidate(const QRect* rect);

private:
    CWnd* m_pOwner;
    QWidget& m_widget;
    std::unique_ptr<PainterSurface> m_pPainterSurface;  // made when first asked for
    bool m_bOwnerPaints = false;
};

UINT AfxMouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
// The position WM_MOVE reports: the client area's top-left corner.
CPoint AfxClientOrigin(const QWidget* peer);

template <class Widget>
class WndPeerOf : public Widget, public WndPeerLink {
public:
    template <class... Args>
    explicit WndPeerOf(CWnd* pOwner, Args&&... args)
        : Widget(std::forward<Args>(args)...), WndPeerLink(pOwner, *this)
    {
    }
    ~WndPeerOf() override
    {
        if (CWnd* pOwner = Owner())
            CWndPrivate::PeerDestroying(*pOwner);
    }

protected:
    bool event(QEvent* e) override
    {
        EventScope scope;
        return Widget::event(e);
    }
    void paintEvent(QPaintEvent* e) override
    {
        if (OwnerPaints() && Owner())
            CWndPrivate::Send(*Owner(), WM_PAINT, &CWnd::OnPaint);
        else
            Widget::paintEvent(e);
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        SendMouseMove(e->position().toPoint(), e->buttons(), e->modifiers());
        Widget::mouseMoveEvent(e);
    }
    // A pointer that comes in over the window is a move to where it came in:
    // Wayland may tell of it by the entry alone, with no motion after it.
    void enterEvent(QEnterEvent* e) override
    {
        if (this->hasMouseTracking())
            SendMouseMove(e->position().toPoint(), QGuiApplication::mouseButtons(),
                          QGuiApplication::keyboardModifiers());
        Widget::enterEvent(e);
    }
    void SendMouseMove(QPoint p, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
    {
        if (CWnd* pOwner = Owner())
            CWndPrivate::Send(*pOwner, WM_MOUSEMOVE, &CWnd::OnMouseMove, AfxMouseKeyFlags(buttons, modifiers),
                              CPoint(p.x(), p.y()));
    }
    void moveEvent(QMoveEvent* e) override
    {
        Widget::moveEvent(e);
        if (CWnd* pOwner = Owner()) {
            const CPoint origin = AfxClientOrigin(this);
            CWndPrivate::Send(*pOwner, WM_MOVE, &CWnd::OnMove, origin.x, origin.y);
        }
    }
    void showEvent(QShowEvent* e) override
    {
        Widget::showEvent(e);
        if (CWnd* pOwner = Owner())
            CWndPrivate::PeerShown(*pOwner);
    }
    void changeEvent(QEvent* e) override
    {
        Widget::changeEvent(e);
        if (e->type() == QEvent::ActivationChange && this->isWindow() && Owner())
            CWndPrivate::Send(*Owner(), WM_ACTIVATE, &CWnd::OnActivate,
                              UINT(this->isActiveWindow() ? WA_ACTIVE : WA_INACTIVE), static_cast<CWnd*>(nullptr),
                              BOOL(this->isMinimized() ? TRUE : FALSE));
    }
    void closeEvent(QCloseEvent* e) override
    {
        CWnd* pOwner = Owner();
        if (!pOwner) {
            Widget::closeEvent(e);
            return;
        }
        // The window decides: OnClose destroys it or leaves it standing.
        e->ignore();
        CWndPrivate::Send(*pOwner, WM_CLOSE, &CWnd::OnClose);
    }
};

using WndPeer = WndPeerOf<QWidget>;
