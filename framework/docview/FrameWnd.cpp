/*
 * Builds a frame window on a QMainWindow from one resource id: title, menu bar, accelerators and,
 * through a creation context, its view. LoadFrame prepares the peer and menus, then creates the
 * window, during which OnCreate makes the view; InitialUpdateFrame later initialises the views,
 * shows the frame and sets its title. Menu items and accelerators meet in RunCommandFromUser,
 * which checks that the command is enabled and then routes it to the active view, the frame and
 * the application in turn. The active view is the shared state behind command routing, the title
 * and closing. Menu events also drive the prompt in the first pane of the status bar.
 */
#include "framework/docview/FrameWnd.h"

#include "framework/core/Resources.h"
#include "framework/docview/Document.h"
#include "framework/docview/MenuBarStyle_p.h"
#include "framework/docview/View.h"
#include "framework/docview/WinApp.h"
#include "framework/windows/Accelerators_p.h"
#include "framework/windows/StatusBar.h"
#include "framework/windows/WndPeer_p.h"
#include "framework/windows/Wnd_p.h"

#include <QAction>
#include <QApplication>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QStatusBar>

#include <functional>

IMPLEMENT_DYNAMIC(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_WM_CREATE()
END_MESSAGE_MAP()

namespace {

// Asks an item's enabling rule while its menu opens and greys it accordingly.
class MenuItemCmdUI : public CCmdUI {
public:
    explicit MenuItemCmdUI(QAction* pAction) : m_pAction(pAction) {}
    void Enable(BOOL bOn) override
    {
        CCmdUI::Enable(bOn);
        m_pAction->setEnabled(bOn != FALSE);
    }

private:
    QAction* m_pAction;
};

// Tells the frame when the menu bar leaves menu mode without a popup closing,
// as when Esc leaves a highlighted popup title.
class MenuBarWatcher : public QObject {
public:
    // The bar becomes the watcher's parent, so Qt deletes the watcher with it and the caller keeps
    // no pointer.
    MenuBarWatcher(QMenuBar* pBar, std::function<void()> onLeave)
        : QObject(pBar), m_pBar(pBar), m_onLeave(std::move(onLeave))
    {
        pBar->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // Both events can also occur while a popup is open, so the callback has to check for menu
        // mode itself. Returning false lets the bar still handle the event.
        if (watched == m_pBar && (e->type() == QEvent::FocusOut || e->type() == QEvent::Leave))
            m_onLeave();
        return false;
    }

private:
    QMenuBar* m_pBar;
    std::function<void()> m_onLeave;
};

// Tells the frame when the mouse has left every item of an open menu (on a
// separator, or outside it): Qt then highlights nothing and says nothing.
class MenuHighlightWatcher : public QObject {
public:
    MenuHighlightWatcher(QMenu* pMenu, std::function<void()> onNoHighlight)
        : QObject(pMenu), m_pMenu(pMenu), m_onNoHighlight(std::move(onNoHighlight))
    {
        pMenu->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // A filter runs before the menu itself, so activeAction() is still the old item here. The
        // queued call reads it afterwards, and having the menu as its context drops the call if
        // the menu is destroyed first.
        if (watched == m_pMenu && (e->type() == QEvent::MouseMove || e->type() == QEvent::Leave)) {
            // Looked at once the menu has handled the event.
            QMetaObject::invokeMethod(
                m_pMenu,
                [this] {
                    if (m_pMenu->isVisible() && !m_pMenu->activeAction())
                        m_onNoHighlight();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    QMenu* m_pMenu;
    std::function<void()> m_onNoHighlight;
};

// A menu is open, or the bar is in keyboard menu mode.
bool InMenuMode(const QMenuBar* pBar)
{
    // The popup may be one of the application's others; the test does not ask whether it belongs
    // to this bar.
    return QApplication::activePopupWidget() != nullptr || pBar->hasFocus();
}

// Key under which FillMenu stores a command id on its action and CommandOf reads it back; an
// action without it counts as command 0.
constexpr const char* kCommandProperty = "afxCommandId";

UINT CommandOf(const QAction* pAction)
{
    const QVariant id = pAction->property(kCommandProperty);
    return id.isValid() ? id.toUInt() : 0;
}

// The first line of a command's string: what the status bar shows for it.
QString PromptOf(UINT nID)
{
    // Given "Open a file\nOpen" this yields "Open a file". Without a newline find() returns npos
    // and substr takes the whole string.
    const std::string* text = nID ? AfxFindString(nID) : nullptr;
    if (!text)
        return QString();
    return QString::fromStdString(text->substr(0, text->find('\n')));
}

}  // namespace

CFrameWnd::CFrameWnd() = default;
CFrameWnd::~CFrameWnd() = default;

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    return CWnd::PreCreateWindow(cs);
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    // A frame that already has its window is refused, before the title or resource id is changed.
    if (m_pPeer)
        return FALSE;
    m_nIDResource = nIDResource;
    // The title is the first field of the resource's document string.
    if (const std::string* docString = AfxFindString(nIDResource))
        m_strTitle = CString(docString->substr(0, docString->find('\n')));

    CREATESTRUCT cs;
    cs.style = dwDefaultStyle;
    cs.lpszName = m_strTitle;
    cs.cx = 640;  // the platform's default placement; frames usually place themselves
    cs.cy = 480;
    // The last chance to change style, size or caption in cs before the window is made; a FALSE
    // here leaves no peer behind.
    if (!PreCreateWindow(cs))
        return FALSE;
    AfxPrepareMenuBars();
    // GetMainWindowPeer casts the peer to QMainWindow unchecked, so the peer made here must be
    // one.
    auto* peer = new WndPeerOf<QMainWindow>(this, pParentWnd ? pParentWnd->GetPeer() : nullptr);
    peer->setWindowFlag(Qt::Window);
    AttachPeer(peer, pParentWnd);
    BuildMenuBar(nIDResource);
    BuildAccelerators(nIDResource);
    // Set before CreatePeer because OnCreate has no other way to learn which view to make.
    m_pCreateContext = pContext;
    cs.style &= ~DWORD(WS_VISIBLE);  // shown by InitialUpdateFrame or the application
    const BOOL created = CreatePeer(peer, cs, pParentWnd, 0);
    // Cleared on success alone: an auto-delete frame deletes itself in PostNcDestroy, so after a
    // failed creation this object may no longer exist.
    if (created)
        m_pCreateContext = nullptr;
    return created;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // Without a context or a view class the frame is created with no view, which is not a failure.
    if (m_pCreateContext && m_pCreateContext->m_pNewViewClass) {
        if (!CreateView(m_pCreateContext, AFX_IDW_PANE_FIRST))
            return -1;
    }
    return 0;
}

CView* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID)
{
    if (!pContext || !pContext->m_pNewViewClass || !m_pPeer)
        return nullptr;
    CObject* pObject = pContext->m_pNewViewClass->CreateObject();
    if (!pObject)
        return nullptr;
    if (!pObject->IsKindOf(RUNTIME_CLASS(CView))) {
        delete pObject;
        return nullptr;
    }
    auto* pView = static_cast<CView*>(pObject);
    CWndPrivate::SetAutoDelete(*pView, true);  // it goes with its window
    // The empty rectangle does not matter, since the main window sizes its central widget. If
    // Create fails with a window already made, destroying that window takes the auto-delete view
    // along; without a window nothing else would free it, so it is deleted directly.
    if (!pView->Create(this, CRect(0, 0, 0, 0), nID, pContext)) {
        if (pView->HasPeer())
            pView->DestroyWindow();
        else
            delete pView;
        return nullptr;
    }
    GetMainWindowPeer()->setCentralWidget(pView->GetPeer());
    // The first view created becomes the active one; later ones do not displace it.
    if (!m_pViewActive)
        m_pViewActive = pView;
    return pView;
}

void CFrameWnd::BuildMenuBar(UINT nIDResource)
{
    const auto& menus = AfxGetResources().menus;
    auto it = menus.find(nIDResource);
    if (it == menus.end())
        return;
    QMenuBar* bar = GetMainWindowPeer()->menuBar();
    bar->setNativeMenuBar(false);  // the bar belongs to the window, as on the original platform
    QObject::connect(bar, &QMenuBar::hovered, bar, [this, bar](QAction* pAction) {
        if (InMenuMode(bar))  // the mouse passing over the bar highlights nothing on its own
            ShowPrompt(pAction);
    });
    // Moving from the bar into an open popup also raises Leave, so the idle message returns only
    // once menu mode is really over.
    new MenuBarWatcher(bar, [this, bar] {
        if (!InMenuMode(bar))
            SetMessageText(AFX_IDS_IDLEMESSAGE);
    });
    for (const MenuItemResource& popup : it->second.popups) {
        if (popup.kind != MenuItemResource::Kind::Popup)
            continue;
        FillMenu(bar->addMenu(QString::fromStdString(popup.text)), popup);
    }
}

// Calls itself for nested popups, so a submenu gets its own handlers and brings its items up to
// date when it opens itself.
void CFrameWnd::FillMenu(QMenu* pMenu, const MenuItemResource& popup)
{
    QObject::connect(pMenu, &QMenu::aboutToShow, pMenu, [this, pMenu] {
        SetMessageText("");
        UpdateMenuItems(pMenu);
    });
    QObject::connect(pMenu, &QMenu::aboutToHide, pMenu, [this] { SetMessageText(AFX_IDS_IDLEMESSAGE); });
    QObject::connect(pMenu, &QMenu::hovered, pMenu, [this](QAction* pAction) { ShowPrompt(pAction); });
    new MenuHighlightWatcher(pMenu, [this] { SetMessageText(""); });
    for (const MenuItemResource& item : popup.items) {
        switch (item.kind) {
        case MenuItemResource::Kind::Separator:
            pMenu->addSeparator();
            break;
        case MenuItemResource::Kind::Popup:
            FillMenu(pMenu->addMenu(QString::fromStdString(item.text)), item);
            break;
        case MenuItemResource::Kind::Item: {
            QAction* pAction = pMenu->addAction(QString::fromStdString(item.text));
            pAction->setProperty(kCommandProperty, item.nID);
            // Copied so that the lambda holds the number and not a reference to the loop's item.
            const UINT nID = item.nID;
            QObject::connect(pAction, &QAction::triggered, pAction, [this, nID] { RunCommandFromUser(nID); });
            break;
        }
        }
    }
}

void CFrameWnd::UpdateMenuItems(QMenu* pMenu)
{
    for (QAction* pAction : pMenu->actions()) {
        const UINT nID = CommandOf(pAction);
        // Submenu titles have no command of their own and stay as they are.
        if (pAction->isSeparator() || pAction->menu() || nID == 0)
            continue;
        MenuItemCmdUI state(pAction);
        state.m_nID = nID;
        state.DoUpdate(this, TRUE);
        // Applies the final state as well, in case DoUpdate settled m_bEnabled without calling
        // Enable.
        pAction->setEnabled(state.m_bEnabled != FALSE);
    }
}

void CFrameWnd::ShowPrompt(const QAction* pAction)
{
    // Popup titles, separators and items without a string leave the line empty.
    if (!pAction || pAction->isSeparator() || pAction->menu())
        SetMessageText("");
    else
        SetMessageText(PromptOf(CommandOf(pAction)).toStdString().c_str());
}

void CFrameWnd::BuildAccelerators(UINT nIDResource)
{
    const auto& tables = AfxGetResources().accelerators;
    auto it = tables.find(nIDResource);
    if (it == tables.end())
        return;
    for (const AccelResource& accel : it->second) {
        // An entry that gives no key sequence is skipped and the rest of the table still loads.
        const QKeySequence keys = AfxAccelKeySequence(accel);
        if (keys.isEmpty())
            continue;
        auto* shortcut = new QShortcut(keys, m_pPeer);
        // The shortcut fires while this frame's window is the active one, not across the whole
        // application.
        shortcut->setContext(Qt::WindowShortcut);
        const UINT nID = accel.cmd;
        QObject::connect(shortcut, &QShortcut::activated, shortcut, [this, nID] { RunCommandFromUser(nID); });
    }
}

void CFrameWnd::RunCommandFromUser(UINT nID)
{
    // The command may destroy this frame: Qt is still inside the menu or shortcut.
    EventScope scope;
    ExecuteCommand(nID);
}

BOOL CFrameWnd::IsCommandEnabled(UINT nID)
{
    // A plain CCmdUI is tied to no menu item, so asking changes nothing on screen.
    CCmdUI state;
    state.m_nID = nID;
    state.DoUpdate(this, TRUE);
    return state.m_bEnabled;
}

BOOL CFrameWnd::ExecuteCommand(UINT nID)
{
    // Asked afresh at the moment of running: an accelerator does not pass through a menu, and an
    // item's greying dates from when its menu opened.
    if (!IsCommandEnabled(nID))
        return FALSE;
    return OnCmdMsg(nID, CN_COMMAND, nullptr);
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra)
{
    // The first target that returns TRUE ends the search, so a view's handler takes precedence
    // over the frame's, and the frame's over the application's.
    if (m_pViewActive && m_pViewActive->OnCmdMsg(nID, nCode, pExtra))
        return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra))
        return TRUE;
    CWinApp* pApp = AfxGetApp();
    return pApp && pApp->OnCmdMsg(nID, nCode, pExtra);
}

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL)
{
    // Null is accepted and leaves the frame with no active view, and so with no active document.
    m_pViewActive = pViewNew;
    if (pViewNew && pViewNew->GetPeer())
        pViewNew->GetPeer()->setFocus();
}

CDocument* CFrameWnd::GetActiveDocument() const
{
    return m_pViewActive ? m_pViewActive->GetDocument() : nullptr;
}

void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible)
{
    // Takes the first CView in the window with the first pane's id. FromPeer gives null for
    // widgets that belong to no CWnd, hence the check.
    if (!m_pViewActive && m_pPeer) {
        for (QWidget* child : m_pPeer->findChildren<QWidget*>()) {
            CWnd* pWnd = FromPeer(child);
            if (pWnd && pWnd->IsKindOf(RUNTIME_CLASS(CView)) && pWnd->GetDlgCtrlID() == AFX_IDW_PANE_FIRST) {
                m_pViewActive = static_cast<CView*>(pWnd);
                break;
            }
        }
    }
    if (pDoc) {
        for (CView* pView : pDoc->GetViews()) {
            // A document may have views in other frames; those are left alone.
            if (pView->GetParentFrame() == this)
                pView->OnInitialUpdate();
        }
    } else if (m_pViewActive) {
        m_pViewActive->OnInitialUpdate();
    }
    // Shown after the views are initialised, so that the frame does not appear with views still
    // unprepared.
    if (bMakeVisible)
        ShowWindow(SW_SHOW);
    OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::RecalcLayout(BOOL)
{
    // Carries out a pending layout now instead of waiting for the event loop.
    if (m_pPeer && m_pPeer->layout())
        m_pPeer->layout()->activate();
}

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    CDocument* pDoc = GetActiveDocument();
    if (bAddToTitle && (m_dwStyle & FWS_ADDTOTITLE) && pDoc)
        UpdateFrameTitleForDocument(pDoc->GetTitle());
    else
        UpdateFrameTitleForDocument(nullptr);
}

void CFrameWnd::UpdateFrameTitleForDocument(LPCTSTR lpszDocName)
{
    // With document "Report" and frame title "Editor" the caption reads "Report - Editor"; a null
    // or empty name leaves "Editor".
    if (lpszDocName && *lpszDocName)
        SetWindowText(CString(lpszDocName) + " - " + m_strTitle);
    else
        SetWindowText(m_strTitle);
}

CStatusBar* CFrameWnd::GetMessageBar() const
{
    if (!m_pPeer)
        return nullptr;
    // Searched for on each call, so no pointer to the bar is kept that could outlive it. Without a
    // bar SetMessageText does nothing.
    for (QWidget* child : m_pPeer->findChildren<QWidget*>()) {
        CWnd* pWnd = FromPeer(child);
        if (pWnd && pWnd->GetDlgCtrlID() == AFX_IDW_STATUS_BAR && pWnd->IsKindOf(RUNTIME_CLASS(CStatusBar)))
            return static_cast<CStatusBar*>(pWnd);
    }
    return nullptr;
}

void CFrameWnd::SetMessageText(LPCTSTR lpszText)
{
    if (CStatusBar* pBar = GetMessageBar())
        pBar->SetPaneText(0, lpszText);
}

void CFrameWnd::SetMessageText(UINT nID)
{
    const std::string* text = AfxFindString(nID);
    // An id without a string empties the pane instead of leaving the old text.
    SetMessageText(text ? text->c_str() : "");
}

void CFrameWnd::OnClose()
{
    if (CDocument* pDoc = GetActiveDocument()) {
        pDoc->OnCloseDocument();  // destroys every frame that shows it, this one too
        return;
    }
    DestroyWindow();
}

void CFrameWnd::PostNcDestroy()
{
    m_pViewActive = nullptr;
    // Must stay the last step, as no member may be touched afterwards. A frame with auto-delete on
    // must therefore come from new; with it off, its owner frees it.
    if (m_bAutoDelete)
        delete this;
}

QMainWindow* CFrameWnd::GetMainWindowPeer() const
{
    // Valid because LoadFrame attaches a QMainWindow; without a peer the result is null.
    return static_cast<QMainWindow*>(m_pPeer);
}

QMenuBar* CFrameWnd::GetMenuBarPeer() const
{
    // QMainWindow::menuBar() makes an empty bar when there is none, so a frame with a window gets
    // a bar even if its resource has no menu.
    return m_pPeer ? GetMainWindowPeer()->menuBar() : nullptr;
}

QStatusBar* CFrameWnd::GetStatusBarPeer() const
{
    CStatusBar* pBar = GetMessageBar();
    return pBar ? pBar->GetStatusBarPeer() : nullptr;
}
