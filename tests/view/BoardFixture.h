#pragma once
// A view beside a simulated board on COM1 of a private port folder, with every
// modal dialog and message box answered by the test.
#include "PortPlaceOverride.h"
#include "SimulatorProcess.h"
#include "TempFolder.h"
#include "ViewFixture.h"
#include "dialogs/ConnectDlg.h"
#include "framework/dialogs/MessageBox.h"
#include "framework/dialogs/TestSeams_p.h"

#include <chrono>
#include <optional>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

struct ShownBox {
    std::string text;
    UINT icon;
    std::vector<std::uint8_t> bytesSoFar;  // what the board had received when the box showed
    bool portHeld;                         // whether another program was kept out of COM1 then
    std::string detail;                    // the informative text below the text
    bool linkOpen;                         // whether the view still held a port then
};

class BoardFixture : public ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        ASSERT_FALSE(ports.path().empty());
        place.emplace(ports.path(), ports.path() + "/no-devices");  // none of the machine's devices
        AfxSetModalHook([this](CModalRequest& r) { return Answer(r); });
    }

    void TearDown() override
    {
        AfxSetModalHook({});
        ViewFixture::TearDown();
        sim.Stop();
        place.reset();
    }

    void StartBoard(const std::vector<std::string>& args = {}, int baud = 19200)
    {
        ASSERT_TRUE(sim.Start(ports.path(), args, baud));
    }

    // Another program's attempt to open the port; it lets go at once.
    static bool PortIsFree(int port = 1)
    {
        CSerialLink other;
        const bool opened = other.Open(port, 19200);
        other.Close();
        return opened;
    }

    // The board's log catches up with what was written a moment ago.
    std::vector<std::uint8_t> BytesReceivedAfterSettling(std::size_t atLeast)
    {
        for (int i = 0; i < 100 && sim.ReceivedBytes().size() < atLeast; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        return sim.ReceivedBytes();
    }

    void Connect(int portIndex = 0, int baudIndex = 1)
    {
        dialogPort = portIndex;
        dialogBaud = baudIndex;
        view->OnConnect();
    }

    INT_PTR Answer(CModalRequest& r)
    {
        if (r.kind == CModalRequest::Kind::Dialog) {
            ++dialogsShown;
            auto* dlg = dynamic_cast<CConnectDlg*>(r.pDialog);
            if (dlg && dialogResult == IDOK) {
                dlg->m_nPortIndex = dialogPort;
                dlg->m_nBaudIndex = dialogBaud;
            }
            presetsSeen = dlg ? std::make_pair(dlg->m_nPortIndex, dlg->m_nBaudIndex) : std::make_pair(-9, -9);
            return dialogResult;
        }
        boxes.push_back({r.text.str(), r.nIcon, sim.ReceivedBytes(), !PortIsFree(dialogPort + 1), r.detail.str(),
                         view->m_link.IsOpen()});
        return IDOK;
    }

    TempFolder ports;
    std::optional<PortPlaceOverride> place;
    SimulatorProcess sim;
    int dialogResult = IDOK;
    int dialogPort = 0;
    int dialogBaud = 1;
    int dialogsShown = 0;
    std::pair<int, int> presetsSeen{-9, -9};
    std::vector<ShownBox> boxes;
};

using Bytes = std::vector<std::uint8_t>;
