#pragma once

#include "MutterDesktop.h"
#include "MutterServer.h"
#include "OstrelSession.h"
#include "SimulatorProcess.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// Each test: its own headless mutter (with scales between whole ones where
// the fixture is made so), our keyboard, pointer and eyes on it, a private
// port folder with at most one simulated board as COM1, and the program as
// mutter's user. Everything started here is stopped when the test ends.
class MutterTest : public ::testing::Test {
protected:
    explicit MutterTest(bool fractionalScales = false) : m_fractionalScales(fractionalScales) {}

    void SetUp() override;
    void TearDown() override;

    ::testing::AssertionResult StartBoard();
    ::testing::AssertionResult StartProgram();
    // Connect, OK in its dialog (COM1 is offered first), OK in the box that
    // tells of success, then Start Sampling; true once channel 0's sine
    // shows, and "Not Connected" no more, at a whole scale (between whole
    // scales, once the view changes).
    ::testing::AssertionResult ConnectAndSample();
    // The monitor's scale, before the program starts or while it runs; at a
    // whole scale, true once the program's graph shows at it.
    ::testing::AssertionResult ChangeScale(double scale);

    COstrelSession& app() { return *m_app; }
    CMutterDesktop& desktop() { return *m_desktop; }

private:
    bool m_fractionalScales;
    CMutterServer m_server;
    RunAs m_user;
    TempFolder m_ports;
    SimulatorProcess m_board;
    std::unique_ptr<CMutterDesktop> m_desktop;
    std::unique_ptr<COstrelSession> m_app;
};

// At most this long between two pictures of a view that plots.
inline constexpr int kPlotStepMs = 500;
// The picture of the screen within the plot's box changes within kPlotStepMs.
::testing::AssertionResult ScreenPlots(const CMutterDesktop& desktop);
