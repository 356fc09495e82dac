/*
 * Gives the end-to-end tests one shared Xvfb server, started before the first test and stopped
 * after the last. Its outcome is kept in static members that E2eTest::SetUp reads: a missing tool
 * skips the test, a server that did not start fails it. Each test then gets a desktop and a
 * program session of its own, made with the same screen scale as the server.
 */
#include "E2eFixture.h"

#include "ChildProcess.h"
#include "ProcessProbe.h"
#include "XvfbServer.h"

#include <iostream>

namespace {

int g_screenScale = 1;

// One X server for the whole test binary, shared by its tests in turn.
class XServerEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        for (const char* tool : {"Xvfb", "xdotool", "xdpyinfo", "import"}) {
            if (!ToolInstalled(tool)) {
                s_skipReason = std::string(tool) + " is not installed (scripts/setup installs it)";
                return;
            }
        }
        if (!s_server.Start(g_screenScale))
            s_startError = s_server.error();
    }
    void TearDown() override { s_server.Stop(); }

    static inline CXvfbServer s_server;
    static inline std::string s_skipReason;
    static inline std::string s_startError;
};

// Registered during static initialisation, before the tests run; GoogleTest owns the object and
// deletes it.
[[maybe_unused]] ::testing::Environment* const g_xServer =
    ::testing::AddGlobalTestEnvironment(new XServerEnvironment);

}  // namespace

void E2eTest::SetUp()
{
    if (!XServerEnvironment::s_skipReason.empty())
        GTEST_SKIP() << XServerEnvironment::s_skipReason;
    ASSERT_TRUE(XServerEnvironment::s_startError.empty()) << XServerEnvironment::s_startError;
    ASSERT_FALSE(m_ports.path().empty());
    const std::string display = XServerEnvironment::s_server.display();
    m_desktop = std::make_unique<CXDesktop>(display, g_screenScale);
    m_app = std::make_unique<COstrelSession>(*m_desktop, g_screenScale);
}

void E2eTest::TearDown()
{
    // m_app is still null when SetUp ended early.
    if (HasFailure() && m_app)
        m_app->LeaveEvidenceOfFailedTest();
}

::testing::AssertionResult E2eTest::StartBoard(const std::vector<std::string>& options)
{
    if (!m_board.Start(m_ports.path(), options))
        return ::testing::AssertionFailure() << "zorvik-sim did not start (exit " << m_board.exitCode() << ")";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult E2eTest::StartProgram(RunAs user, const std::vector<std::string>& arguments)
{
    return m_app->Start(m_ports.path(), user, arguments);
}

void E2eTest::ExpectResponsive()
{
    EXPECT_TRUE(m_app->MenuOpensPromptly()) << m_app->Output();
}

void E2eTest::ExpectPortReleased(const std::string& device)
{
    // A program that has already ended has no open files to look at, so only the second check
    // applies.
    if (m_app->process().IsRunning()) {
        EXPECT_FALSE(process_probe::HoldsFile(m_app->pid(), device)) << "the program still holds " << device;
    }
    EXPECT_TRUE(PortIsFree(PortPath())) << "another program cannot take the port";
}

bool UseScreenScale(int scale)
{
    // g_screenScale starts from a constant, so it has its 1 before any dynamic initialiser runs
    // and cannot overwrite a scale set from another file.
    g_screenScale = scale;
    return true;
}

