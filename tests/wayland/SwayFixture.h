#pragma once

#include "OstrelSession.h"
#include "SimulatorProcess.h"
#include "SwayDesktop.h"
#include "SwayServer.h"
#include "TempFolder.h"
#include "TestPause.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// What every test of a binary runs under, set before the tests run (at
// static initialisation): sway's setup, and the program's QT_QPA_PLATFORM
// (empty: none, the program chooses). Returns true.
bool UseSway(SwaySetup setup, std::string programPlatform);

// Each test: the binary's sway, our keyboard and pointer on it, a private
// port folder with at most one simulated board as COM1, and the program as
// sway's user. Everything started here is stopped when the test ends.
class SwayTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    ::testing::AssertionResult StartBoard();
    ::testing::AssertionResult StartProgram();

    COstrelSession& app() { return *m_app; }
    CSwayDesktop& desktop() { return *m_desktop; }
    const CSwayServer& sway() const;
    int scale() const { return sway().scale(); }
    // The program's main window as sway knows it.
    std::optional<SwayWindow> MainWindow() const;
    // The output's scale changed while the program runs; at a whole scale,
    // once the program's graph shows at it. The test's end sets the
    // binary's own scale again.
    ::testing::AssertionResult ChangeScale(double scale);

    TempFolder m_ports;
    SimulatorProcess m_board;
    std::unique_ptr<CSwayDesktop> m_desktop;
    std::unique_ptr<COstrelSession> m_app;
};
