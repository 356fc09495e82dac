// The program as a native client of KDE's compositor, used from the keyboard
// as a user would: it connects, and once sampling it keeps plotting.
#include "GraphChecks.h"
#include "KwinDesktop.h"
#include "KwinServer.h"
#include "OstrelSession.h"
#include "PortDeviceOf.h"
#include "SimulatorProcess.h"
#include "TestPause.h"

#include <sys/stat.h>
#include <unistd.h>

using namespace graph_checks;

namespace {

constexpr char kMainWindowName[] = "^(Ostrel - For Zorvik|.+ - Ostrel2$)";
constexpr int kWatchMs = 5000;  // how long the plotting is watched
constexpr int kLookEveryMs = 500;

}  // namespace

class KwinSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!ToolInstalled("kwin_wayland"))
            GTEST_SKIP() << "kwin is not installed (scripts/setup installs it)";
        ASSERT_TRUE(m_server.Start()) << m_server.error();
        if (m_server.uid() != static_cast<uid_t>(-1)) {
            ASSERT_TRUE(RunAsNobody(m_server.sharedFolder(), m_user)) << "cannot give kwin's user a copy of the program";
        }
        m_desktop = std::make_unique<CKwinDesktop>(m_server);
        std::string error;
        ASSERT_TRUE(m_desktop->Start(error)) << error;
        m_app = std::make_unique<COstrelSession>(*m_desktop);
    }

    void TearDown() override
    {
        if (HasFailure() && m_app)
            m_app->LeaveEvidenceOfFailedTest();
        m_app.reset();
        m_desktop.reset();
        m_server.Stop();
    }

    // The board's port is opened by the program as kwin's user.
    ::testing::AssertionResult StartBoard()
    {
        if (!m_board.Start(m_ports.path(), {}))
            return ::testing::AssertionFailure() << "zorvik-sim did not start (exit " << m_board.exitCode() << ")";
        if (m_user.uid != static_cast<uid_t>(-1) &&
            (::chmod(m_ports.path().c_str(), 0755) != 0 ||
             ::chown(DeviceOf(m_ports.path() + "/COM1").c_str(), m_user.uid, m_user.gid) != 0))
            return ::testing::AssertionFailure() << "cannot hand the board's port to kwin's user";
        return ::testing::AssertionSuccess();
    }

    // Alt alone puts the menu bar under the keyboard, where Right moves
    // along the titles without a menu open and Return opens one. kwin 5.27
    // leaves the keyboard with no window for a moment when a menu closes,
    // and Qt then closes the menu that Right opened from it, so going from
    // one open menu to the next does not reach Commands there.
    ::testing::AssertionResult StartSamplingFromMenuBar()
    {
        const std::vector<WindowId> main = m_desktop->FindWindows(kMainWindowName);
        if (main.empty() || !m_desktop->Focus(main.front()) ||
            !m_desktop->PressKeys({"alt", "Right", "Right", "Return", "Return"}))
            return ::testing::AssertionFailure() << "cannot type into the main window";
        return ::testing::AssertionSuccess();
    }

    CKwinServer m_server;
    RunAs m_user;
    TempFolder m_ports;
    SimulatorProcess m_board;
    std::unique_ptr<CKwinDesktop> m_desktop;
    std::unique_ptr<COstrelSession> m_app;
};

TEST_F(KwinSessionTest, ConnectsAndKeepsPlottingWhileSampling)
{
    ASSERT_TRUE(StartBoard());
    ASSERT_TRUE(m_app->Start(m_ports.path(), m_user));
    const std::optional<CGraphPicture> idle = m_app->Look();
    ASSERT_TRUE(idle);
    const std::vector<Rgb> notConnected = idle->Pixels(kConnectionLine);

    ASSERT_TRUE(m_app->Connect());
    ASSERT_TRUE(StartSamplingFromMenuBar());
    std::optional<CGraphPicture> previous = m_app->LookUntil(
        [&](const CGraphPicture& p) { return PlotsChannelZeroConnected(p, notConnected); }, kTraceTimeoutMs);
    ASSERT_TRUE(previous) << "no sine of channel 0 in the newest columns, or still \"Not Connected\"";

    for (int watched = 0; watched < kWatchMs; watched += kLookEveryMs) {
        SleepMs(kLookEveryMs);
        std::optional<CGraphPicture> now = m_app->Look();
        ASSERT_TRUE(now) << "no picture of kwin's output";
        EXPECT_NE(now->Pixels(kConnectionLine), notConnected) << "\"Not Connected\" shown after " << watched << " ms";
        EXPECT_TRUE(PlotDiffers(*previous, *now)) << "the picture did not change in " << kLookEveryMs << " ms";
        previous = std::move(now);
    }

    ASSERT_TRUE(m_app->Exit());
    ASSERT_TRUE(m_app->process().WaitForExit(5000)) << "the program did not end within 5 s of Exit";
    EXPECT_EQ(m_app->process().exitStatus(), 0) << m_app->Output();
}
