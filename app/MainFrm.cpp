/*
 * Sets up the main window and keeps its caption. PreCreateWindow leaves the creation data to the
 * base class, then OnCreate adds the status bar, places the frame and fixes its size. Later moves
 * come to OnMove, which writes the caption again.
 */
#include "app/MainFrm.h"

#include "res/Maker.h"
#include "view/PlotLook.h"

namespace {
const UINT kIndicators[] = {ID_SEPARATOR};
constexpr DWORD kStatusBarStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM;
}  // namespace

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_WM_MOVE()
    ON_WM_ACTIVATE()
END_MESSAGE_MAP()

CString MainFrameCaption()
{
    return CString("Ostrel - For Zorvik - ") + CString(kMakerWebAddress);
}

CMainFrame::CMainFrame() = default;
CMainFrame::~CMainFrame() = default;

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    return CFrameWnd::PreCreateWindow(cs) ? TRUE : FALSE;
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // The base class goes first, since the status bar needs a created parent. A -1 from here or
    // below makes window creation fail.
    if (CFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (!m_wndStatusBar.Create(this, kStatusBarStyle, AFX_IDW_STATUS_BAR))
        return -1;
    if (!m_wndStatusBar.SetIndicators(kIndicators, 1))
        return -1;
    const plot::Placement& place = plot::kFramePlacement;
    MoveWindow(place.x, place.y, place.width, place.height, TRUE);
    // Without the sizing border and the maximize box the user cannot change the size set just
    // above.
    ModifyStyle(WS_THICKFRAME | WS_MAXIMIZEBOX, 0, 0);
    return 0;
}

void CMainFrame::OnMove(int, int)
{
    // Lets the framework's default handling of the move run before the caption is replaced.
    Default();
    SetWindowText(MainFrameCaption());
}

void CMainFrame::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    CFrameWnd::OnActivate(nState, pWndOther, bMinimized);
}
