#include "SwayFixture.h"

#include "PortDeviceOf.h"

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
    if (HasFailure() && m_app)
        m_app->LeaveEvidenceOfFailedTest();
}

// The board's port is opened by the program as sway's user, so that user
// reaches the port folder and owns the terminal behind it.
::testing::AssertionResult SwayTest::StartBoard()
{
    if (!m_board.Start(m_ports.path(), {}))
        return ::testing::AssertionFailure() << "zorvik-sim did not start (exit " << m_board.exitCode() << ")";
    const RunAs& user = SwayEnvironment::s_user;
    if (user.uid != static_cast<uid_t>(-1) &&
        (::chmod(m_ports.path().c_str(), 0755) != 0 ||
         ::chown(DeviceOf(m_ports.path() + "/COM1").c_str(), user.uid, user.gid) != 0))
        return ::testing::AssertionFailure() << "cannot hand the board's port to sway's user";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult SwayTest::StartProgram()
{
    if (SwayEnvironment::s_user.uid != static_cast<uid_t>(-1) && ::chmod(m_ports.path().c_str(), 0755) != 0)
        return ::testing::AssertionFailure() << "cannot open the port folder to sway's user";
    return m_app->Start(m_ports.path(), SwayEnvironment::s_user);
}

std::optional<SwayWindow> SwayTest::MainWindow() const
{
    for (const SwayWindow& window : m_desktop->Windows())
        if (window.pid == m_app->pid())
            return window;
    return std::nullopt;
}
