// Connect, Disconnect and the eight channel commands.
#include "view/Ostrel2View.h"

#include "app/ConnectDlg.h"
#include "base/EscapedText.h"
#include "base/TerminalReport.h"
#include "framework/dialogs/MessageBox.h"
#include "link/BoardSession.h"
#include "res/ConnectLists.h"

#include <string>

namespace {

std::string LostPortReason(int port)
{
    return "COM" + std::to_string(port) +
           " went away: its device was unplugged or switched off. Connect opens it again once it is back.";
}

}  // namespace

void COstrel2View::OnConnect()
{
    if (m_link.IsOpen()) {
        AfxMessageBox("Already connected !!!", MB_OK);
        return;
    }

    CConnectDlg dlg;
    dlg.m_nPortIndex = 0;
    dlg.m_nBaudIndex = 1;
    if (dlg.DoModal() != IDOK)
        return;
    // A position outside the lists cannot name a port; treat it as a cancel.
    if (dlg.m_nPortIndex < 0 || dlg.m_nPortIndex >= kPortCount || dlg.m_nBaudIndex < 0 ||
        dlg.m_nBaudIndex >= kBaudRateCount)
        return;

    const int port = dlg.m_nPortIndex + 1;
    const int baudRate = kBaudRates[dlg.m_nBaudIndex];
    const bool opened = m_link.Open(port, baudRate);
    // Found anew on every Connect, so said once a run.
    for (const std::string& warning : m_link.PortMapWarnings())
        ReportOnce(warning);
    if (!opened) {
        // The box keeps its fixed text and gives the reason below it, for a
        // user started from the desktop's menu, whose terminal is the journal.
        Report("cannot open port COM" + std::to_string(port) + ": " + m_link.OpenFailure());
        CString message;
        message.Format("Cannot open port ! COM%d", port);
        AfxMessageBoxWithDetail(message, EscapedText(m_link.OpenFailure()).c_str(), MB_ICONERROR);
        return;
    }

    BoardSession board(m_link);
    switch (board.Identify()) {
    case IdentifyResult::NoReply:
        AfxMessageBox("No response from device !", MB_ICONERROR);
        m_link.Close();
        return;
    case IdentifyResult::WrongReply:
        AfxMessageBox("Cannot find Zorvik on specified port", MB_ICONERROR);
        m_link.Close();
        return;
    case IdentifyResult::Identified:
        AfxMessageBox("Connected with Zorvik", MB_ICONINFORMATION);
        board.SelectChannel(0);
        m_nChannel = 0;
        m_nPort = port;
        m_bConnected = TRUE;
        LeaveIfPortLost();
        return;
    }
}

// The timer is stopped before the link is closed, so that no tick asks a closed link for a sample.
void COstrel2View::OnDisconnect()
{
    if (!m_bConnected) {
        AfxMessageBox("Already Disconnected !!!", MB_OK);
        return;
    }
    m_bConnected = FALSE;
    if (m_bSampling)
        StopSamplingTimer();
    m_link.Close();
}

// A port that the system has taken away is left as Disconnect leaves it, and
// at once: the descriptor held would keep a replugged adapter from coming
// back under its old device name. A board that is merely silent never gets
// here.
bool COstrel2View::LeaveIfPortLost()
{
    if (!m_link.IsLost())
        return false;
    m_bConnected = FALSE;
    if (m_bSampling)
        StopSamplingTimer();
    m_link.Close();
    InvalidateRect(nullptr, FALSE);
    const std::string reason = LostPortReason(m_nPort);
    Report(reason);
    CString message;
    message.Format("Connection lost ! COM%d", m_nPort);
    AfxMessageBoxWithDetail(message, reason.c_str(), MB_ICONERROR);
    return true;
}

// Goes by the identified connection, whereas OnConnect itself tests whether the port is open.
void COstrel2View::OnUpdateConnect(CCmdUI* pCmdUI)
{
    if (m_bConnected)
        pCmdUI->Enable(FALSE);
}

void COstrel2View::OnUpdateDisconnect(CCmdUI* pCmdUI)
{
    if (!m_bConnected)
        pCmdUI->Enable(FALSE);
}

void COstrel2View::SelectBoardChannel(int channel)
{
    if (!m_bConnected)
        return;
    BoardSession(m_link).SelectChannel(channel);
    if (LeaveIfPortLost())
        return;
    m_nChannel = channel;
    InvalidateRect(nullptr, FALSE);
}

// A command handler takes no argument, so each menu entry has its own and passes its number on.
void COstrel2View::OnChannel0() { SelectBoardChannel(0); }
void COstrel2View::OnChannel1() { SelectBoardChannel(1); }
void COstrel2View::OnChannel2() { SelectBoardChannel(2); }
void COstrel2View::OnChannel3() { SelectBoardChannel(3); }
void COstrel2View::OnChannel4() { SelectBoardChannel(4); }
void COstrel2View::OnChannel5() { SelectBoardChannel(5); }
void COstrel2View::OnChannel6() { SelectBoardChannel(6); }
void COstrel2View::OnChannel7() { SelectBoardChannel(7); }
