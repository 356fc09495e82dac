#pragma once
// The main frame: a window with the menu bar and accelerators of its resource
// id, a status bar, and the view in the rest; it routes commands view,
// document, frame, application.
#include "framework/docview/CreateContext.h"
#include "framework/windows/Wnd.h"

class CDocument;
class CStatusBar;
class CView;
class QMainWindow;
class QMenu;
class QMenuBar;
class QStatusBar;
class QAction;
struct MenuItemResource;

class CFrameWnd : public CWnd {
    DECLARE_DYNAMIC(CFrameWnd)
public:
    CFrameWnd();
    ~CFrameWnd() override;

    virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    // Creates the view of the creation context's view class in the client area.
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    // Closes the document (never asking to save), which destroys the frame.
    void OnClose() override;

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra) override;
    // Carries out a command as a menu item or accelerator does: only when its
    // enabling rule leaves it enabled. TRUE when a handler ran.
    BOOL ExecuteCommand(UINT nID);
    // What the enabling rules on the route say of the command now.
    BOOL IsCommandEnabled(UINT nID);

    CView* GetActiveView() const { return m_pViewActive; }
    void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
    CDocument* GetActiveDocument() const;
    CView* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);
    void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);
    virtual void RecalcLayout(BOOL bNotify = TRUE);

    // The caption: "<document> - <title>" while FWS_ADDTOTITLE, else the title.
    virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
    void UpdateFrameTitleForDocument(LPCTSTR lpszDocName);
    void SetTitle(LPCTSTR lpszTitle) { m_strTitle = lpszTitle; }
    CString GetTitle() const { return m_strTitle; }

    // The status bar's message line; "Ready" when idle.
    void SetMessageText(LPCTSTR lpszText);
    void SetMessageText(UINT nID);
    CStatusBar* GetMessageBar() const;

    // The widgets behind the frame; for the framework and tests.
    QMainWindow* GetMainWindowPeer() const;
    QMenuBar* GetMenuBarPeer() const;
    QStatusBar* GetStatusBarPeer() const;

protected:
    void PostNcDestroy() override;

    CString m_strTitle;
    UINT m_nIDResource = 0;
    DECLARE_MESSAGE_MAP()

private:
    void BuildMenuBar(UINT nIDResource);
    void BuildAccelerators(UINT nIDResource);
    void FillMenu(QMenu* pMenu, const MenuItemResource& popup);
    void UpdateMenuItems(QMenu* pMenu);
    void ShowPrompt(const QAction* pAction);
    void RunCommandFromUser(UINT nID);

    CView* m_pViewActive = nullptr;
    CCreateContext* m_pCreateContext = nullptr;  // only while LoadFrame runs
};
