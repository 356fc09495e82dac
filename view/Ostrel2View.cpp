/*
 * Routes window messages and menu commands to the view and runs its sampling cycle. Starting sets
 * a timer; each tick shifts the history by one sample, asks the board for the newest and
 * invalidates the window, so the next paint shows it. m_bSampling follows the timer and
 * m_bConnected the link, and the menu update handlers read both flags to grey the sampling
 * commands. Each tick ends by checking for a lost port, which stops the cycle.
 */
#include "view/Ostrel2View.h"

#include "link/BoardSession.h"
#include "res/resource.h"

#include <cstring>

namespace {
constexpr UINT_PTR kSamplingTimer = 1;
// As fast as the timer goes: the window holds any period to its 10 ms
// minimum, so sampling runs at 100 ticks a second.
constexpr UINT kAsFastAsTheTimerGoesMs = 1;
}  // namespace

IMPLEMENT_DYNCREATE(COstrel2View, CView)

BEGIN_MESSAGE_MAP(COstrel2View, CView)
    ON_WM_MOUSEMOVE()
    ON_WM_TIMER()
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_COMMAND(ID_COMMANDS_STARTSAMPLING, OnStartSampling)
    ON_UPDATE_COMMAND_UI(ID_COMMANDS_STARTSAMPLING, OnUpdateStartSampling)
    ON_COMMAND(ID_COMMANDS_PAUSESAMPLING, OnPauseSampling)
    ON_UPDATE_COMMAND_UI(ID_COMMANDS_PAUSESAMPLING, OnUpdatePauseSampling)
    ON_COMMAND(ID_CONNECTION_CONNECT, OnConnect)
    ON_UPDATE_COMMAND_UI(ID_CONNECTION_CONNECT, OnUpdateConnect)
    ON_COMMAND(ID_CONNECTION_DISCONNECT, OnDisconnect)
    ON_UPDATE_COMMAND_UI(ID_CONNECTION_DISCONNECT, OnUpdateDisconnect)
    ON_COMMAND(ID_CHANNELS_0, OnChannel0)
    ON_COMMAND(ID_CHANNELS_1, OnChannel1)
    ON_COMMAND(ID_CHANNELS_2, OnChannel2)
    ON_COMMAND(ID_CHANNELS_3, OnChannel3)
    ON_COMMAND(ID_CHANNELS_4, OnChannel4)
    ON_COMMAND(ID_CHANNELS_5, OnChannel5)
    ON_COMMAND(ID_CHANNELS_6, OnChannel6)
    ON_COMMAND(ID_CHANNELS_7, OnChannel7)
END_MESSAGE_MAP()

COstrel2View::COstrel2View()
{
    m_brushBlack.CreateSolidBrush(ColourRef(plot::kBackground));
    m_penGrid.CreatePen(PS_SOLID, 1, ColourRef(plot::kGrid));
    m_penTrace.CreatePen(PS_SOLID, 1, ColourRef(plot::kTrace));
    m_penCursor.CreatePen(PS_SOLID, 1, ColourRef(plot::kCrosshair));

    // A ramp fills the plot until samples push it out: 0 to 255 twice, then 0 to 127 in columns
    // 512 to 639.
    for (int i = 0; i < kHistoryLength; ++i)
        SampleHistory[i] = BYTE(i % 256);

    m_nCursorValue = 0;
    m_strText.Format("Value = %u", unsigned(m_nCursorValue));
    m_nCursorX = 0;
    m_bSampling = FALSE;
    m_bConnected = FALSE;
    m_nChannel = 0;
    m_nPort = 0;
}

COstrel2View::~COstrel2View() = default;

BOOL COstrel2View::PreCreateWindow(CREATESTRUCT& cs)
{
    return CView::PreCreateWindow(cs);
}

int COstrel2View::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CView::OnCreate(lpCreateStruct) == -1)
        return -1;
    return 0;
}

// A window closed while sampling or connected does not pass through OnDisconnect, so the timer and
// the port are released here.
void COstrel2View::OnDestroy()
{
    CView::OnDestroy();
    if (m_bSampling)
        KillTimer(kSamplingTimer);
    if (m_bConnected) {
        m_bConnected = FALSE;
        m_link.Close();
    }
}

// The column under the pointer is read at paint time, so a move only has to ask for a repaint.
void COstrel2View::OnMouseMove(UINT nFlags, CPoint point)
{
    // While sampling, every tick repaints and picks up the cursor anyway.
    if (!m_bSampling)
        InvalidateRect(nullptr, FALSE);
    CView::OnMouseMove(nFlags, point);
}

void COstrel2View::OnTimer(UINT_PTR nIDEvent)
{
    // Drops the oldest sample and leaves the last slot as it was: an ending of 7, 9 becomes 9, 9
    // until the answer overwrites the final 9.
    std::memmove(SampleHistory, SampleHistory + 1, kHistoryLength - 1);

    // A silent board repeats the newest value: a flat line, never a false spike.
    // Answers that piled up are skipped to the newest, so the plot stays live.
    unsigned char sample = SampleHistory[kHistoryLength - 1];
    BoardSession(m_link).RequestNewestSample(sample);
    SampleHistory[kHistoryLength - 1] = sample;

    // Requested before the port check, which may close the link and show a message box.
    InvalidateRect(nullptr, FALSE);
    CView::OnTimer(nIDEvent);
    LeaveIfPortLost();
}

void COstrel2View::OnStartSampling()
{
    if (m_bSampling)
        return;
    m_bSampling = TRUE;
    SetTimer(kSamplingTimer, kAsFastAsTheTimerGoesMs, nullptr);
}

void COstrel2View::OnPauseSampling()
{
    if (!m_bSampling)
        return;
    StopSamplingTimer();
}

// Also used by Disconnect and by a lost port. With the flag cleared, mouse moves ask for repaints
// again.
void COstrel2View::StopSamplingTimer()
{
    m_bSampling = FALSE;
    KillTimer(kSamplingTimer);
}

// OnStartSampling checks only m_bSampling; the need for a connection is enforced here, by greying
// the command.
void COstrel2View::OnUpdateStartSampling(CCmdUI* pCmdUI)
{
    if (m_bSampling || !m_bConnected)
        pCmdUI->Enable(FALSE);
}

void COstrel2View::OnUpdatePauseSampling(CCmdUI* pCmdUI)
{
    if (!m_bSampling || !m_bConnected)
        pCmdUI->Enable(FALSE);
}
