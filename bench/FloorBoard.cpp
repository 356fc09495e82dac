/*
 * Opens the port, checks that a board identifies itself and selects the lowest channel, stopping
 * with a report and false at the first failure.
 */
#include "FloorBoard.h"

#include "base/TerminalReport.h"
#include "link/BoardSession.h"
#include "link/SerialLink.h"

#include <string>

bool ConnectFloorBoard(CSerialLink& link, int port, int baud)
{
    const bool opened = link.Open(port, baud);
    // Said before the result is looked at, so the warnings also appear when opening failed, ahead
    // of the reason.
    for (const std::string& warning : link.PortMapWarnings())
        ReportOnce(warning);
    if (!opened) {
        Report(link.OpenFailure());
        return false;
    }
    BoardSession board(link);
    if (board.Identify() != IdentifyResult::Identified) {
        Report("the board on COM" + std::to_string(port) + " did not identify itself");
        return false;
    }
    board.SelectChannel(BoardSession::kLowestChannel);
    return true;
}
