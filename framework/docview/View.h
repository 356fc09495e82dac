#pragma once
// A window that shows a document: draws itself in OnDraw and takes commands
// before its document does.
#include "framework/docview/CreateContext.h"
#include "framework/windows/Wnd.h"

class CDC;
class CDocument;
class CFrameWnd;

class CView : public CWnd {
    DECLARE_DYNAMIC(CView)
public:
    CView();
    ~CView() override;

    virtual void OnDraw(CDC* pDC) = 0;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // Without a parent the view is a top-level window of the rectangle's size.
    virtual BOOL Create(CWnd* pParentWnd, const RECT& rect, UINT nID = AFX_IDW_PANE_FIRST,
                        CCreateContext* pContext = nullptr);

    CDocument* GetDocument() const { return m_pDocument; }
    CFrameWnd* GetParentFrame() const;

    // Called once the view and its document are ready; by default as OnUpdate.
    virtual void OnInitialUpdate();
    // The document changed; by default the whole view is repainted.
    virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);

    // The view first, then its document.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra) override;
    // Draws the view through a CPaintDC.
    void OnPaint();

    // Joins the document named by the creation context.
    int OnCreate(LPCREATESTRUCT lpCreateStruct);

protected:
    void PostNcDestroy() override;

    CDocument* m_pDocument = nullptr;
    DECLARE_MESSAGE_MAP()

private:
    friend class CDocument;
    CCreateContext* m_pCreateContext = nullptr;  // only while Create runs
};
