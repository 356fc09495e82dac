#pragma once

#include "OstrelSession.h"
#include "PortDeviceOf.h"
#include "SimulatorProcess.h"
#include "TempFolder.h"
#include "TestPause.h"
#include "XDesktop.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Each test: a private port folder, at most one simulated board in it as
// COM1, and the program on the binary's own X server. Everything started
// here is stopped when the test ends, pass or fail.
class E2eTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    ::testing::AssertionResult StartBoard(const std::vector<std::string>& options);
    ::testing::AssertionResult StartProgram(RunAs user = {}, const std::vector<std::string>& arguments = {});

    std::string PortPath() const { return m_ports.path() + "/COM1"; }
    COstrelSession& app() { return *m_app; }
    const CXDesktop& desktop() const { return *m_desktop; }

    // The end of every fault: a menu still opens within a second.
    void ExpectResponsive();
    // The program no longer holds the port and another program can take it.
    void ExpectPortReleased(const std::string& device);

    TempFolder m_ports;
    SimulatorProcess m_board;
    std::unique_ptr<CXDesktop> m_desktop;
    std::unique_ptr<COstrelSession> m_app;
};

// The screen's scale for every test of the binary, set before the tests run
// (at static initialisation): the program then shows each of its pixels as a
// scale x scale block, and the tests read the screen so. Returns true.
bool UseScreenScale(int scale);
