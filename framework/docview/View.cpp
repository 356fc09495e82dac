#include "framework/docview/View.h"

#include "framework/docview/Document.h"
#include "framework/docview/FrameWnd.h"
#include "framework/docview/ViewPeer_p.h"
#include "framework/gdi/DC.h"
#include "framework/windows/LoggingCategories_p.h"

IMPLEMENT_DYNAMIC(CView, CWnd)

BEGIN_MESSAGE_MAP(CView, CWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
END_MESSAGE_MAP()

CView::CView() = default;

CView::~CView()
{
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

BOOL CView::PreCreateWindow(CREATESTRUCT& cs)
{
    return CWnd::PreCreateWindow(cs);
}

BOOL CView::Create(CWnd* pParentWnd, const RECT& rect, UINT nID, CCreateContext* pContext)
{
    if (m_pPeer)
        return FALSE;
    CREATESTRUCT cs =
        CreateStructFor(WS_VISIBLE | (pParentWnd ? DWORD(WS_CHILD) : DWORD(WS_OVERLAPPEDWINDOW)), rect);
    if (!PreCreateWindow(cs))
        return FALSE;
    QWidget* parentPeer = pParentWnd ? pParentWnd->GetPeer() : nullptr;
    auto* peer = new ViewPeer(this, parentPeer);
    peer->setMouseTracking(true);
    peer->setFocusPolicy(Qt::StrongFocus);
    if (!parentPeer)
        cs.style &= ~DWORD(WS_VISIBLE);  // a top-level view is shown by its user
    m_pCreateContext = pContext;
    const BOOL created = CreatePeer(peer, cs, pParentWnd, nID);
    if (created)
        m_pCreateContext = nullptr;
    return created;
}

int CView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (m_pCreateContext && m_pCreateContext->m_pCurrentDoc)
        m_pCreateContext->m_pCurrentDoc->AddView(this);
    return 0;
}

CFrameWnd* CView::GetParentFrame() const
{
    for (CWnd* pWnd = GetParent(); pWnd; pWnd = pWnd->GetParent()) {
        if (pWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
            return static_cast<CFrameWnd*>(pWnd);
    }
    return nullptr;
}

void CView::OnInitialUpdate()
{
    OnUpdate(nullptr, 0, nullptr);
}

void CView::OnUpdate(CView*, LPARAM, CObject*)
{
    Invalidate(TRUE);
}

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra)
{
    if (CWnd::OnCmdMsg(nID, nCode, pExtra))
        return TRUE;
    return m_pDocument && m_pDocument->OnCmdMsg(nID, nCode, pExtra);
}

void CView::OnPaint()
{
    CPaintDC dc(this);
    OnDraw(&dc);
    qCDebug(lcPaint, "view drawn");
}

void CView::PostNcDestroy()
{
    if (m_bAutoDelete)
        delete this;
}
