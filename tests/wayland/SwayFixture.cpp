/*
 * Runs one sway for the whole test binary and gives each test its own desktop, port folder and
 * program session on it. The test environment starts the server before the first test and keeps
 * the outcome in static strings, which each test's set-up turns into a skip or a failure. The
 * setup has to be stored before the environment runs, since the server starts with it. A test may
 * change the shared output's scale, so its end puts the stored one back.
 */
#include "SwayFixture.h"

#include "CompositorFolders.h"

#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

SwaySetup g_setup;
std::string g_platform = "wayland";

// One sway for the whole test binary, shared by its tests in turn.
class SwayEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        for (const char* tool : {"sway", "swaymsg", "grim"}) {
            if (!ToolInstalled(tool)) {
                s_skipReason = std::string(tool) + " is not installed (scripts/setup installs it)";
                return;
            }
        }
        // A server uid of -1 means no separate user: s_user then keeps its defaults, and later
        // checks of its uid take the same meaning.
        if (!s_server.Start(g_setup))
            s_startError = s_server.error();
        else if (s_server.uid() != static_cast<uid_t>(-1) && !RunAsNobody(s_server.sharedFolder(), s_user))
            s_startError = "cannot give sway's user a copy of the program";
    }
    void TearDown() override { s_server.Stop(); }

    static inline CSwayServer s_server;
    static inline RunAs s_user;
    static inline std::string s_skipReason;
    static inline std::string s_startError;
};

// GoogleTest owns and deletes the environment.
[[maybe_unused]] ::testing::Environment* const g_sway = ::testing::AddGlobalTestEnvironment(new SwayEnvironment);

}  // namespace

bool UseSway(SwaySetup setup, std::string programPlatform)
{
    g_setup = setup;
    g_platform = std::move(programPlatform);
    return true;
}

const CSwayServer& SwayTest::sway() const
{
    return SwayEnvironment::s_server;
}

void SwayTest::SetUp()
{
    if (!SwayEnvironment::s_skipReason.empty())
        GTEST_SKIP() << SwayEnvironment::s_skipReason;
    ASSERT_TRUE(SwayEnvironment::s_startError.empty()) << SwayEnvironment::s_startError;
    ASSERT_FALSE(m_ports.path().empty());
    m_desktop = std::make_unique<CSwayDesktop>(sway(), g_platform);
    std::string error;
    ASSERT_TRUE(m_desktop->Start(error)) << error;
    m_app = std::make_unique<COstrelSession>(*m_desktop, sway().scale());
}

void SwayTest::TearDown()
{
    // GoogleTest calls this after a skipped or failed SetUp too, when m_app may still be null.
    // Evidence is taken before the scale is set back, while the screen still shows the failure.
    if (HasFailure() && m_app)
        m_app->LeaveEvidenceOfFailedTest();
    if (SwayEnvironment::s_server.scale() != g_setup.scale) {
        EXPECT_TRUE(SwayEnvironment::s_server.ChangeScale(g_setup.scale)) << "the output's scale is not set back";
    }
}

::testing::AssertionResult SwayTest::ChangeScale(double scale)
{
    if (!SwayEnvironment::s_server.ChangeScale(scale))
        return ::testing::AssertionFailure() << "sway did not set the output's scale " << scale;
    // At a fractional scale such as 1.5 scale() is 0: FollowScale would refuse it, so the pointer
    // keeps its former extent.
    if (sway().scale() == 0)
        return ::testing::AssertionSuccess();
    if (!m_desktop->FollowScale())
        return ::testing::AssertionFailure() << "the pointer does not follow the scale " << scale;
    return m_app->Rescale(sway().scale());
}

::testing::AssertionResult SwayTest::StartBoard()
{
    return StartBoardFor(SwayEnvironment::s_user, m_board, m_ports.path());
}

::testing::AssertionResult SwayTest::StartProgram()
{
    // The program runs as sway's user, who must be able to enter and read this folder.
    if (SwayEnvironment::s_user.uid != static_cast<uid_t>(-1) && ::chmod(m_ports.path().c_str(), 0755) != 0)
        return ::testing::AssertionFailure() << "cannot open the port folder to sway's user";
    return m_app->Start(m_ports.path(), SwayEnvironment::s_user);
}

std::optional<SwayWindow> SwayTest::MainWindow() const
{
    // With several windows of the program, the first in the tree's order is taken.
    for (const SwayWindow& window : m_desktop->Windows())
        if (window.pid == m_app->pid())
            return window;
    return std::nullopt;
}
