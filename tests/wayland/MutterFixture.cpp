/*
 * Gives each test a mutter of its own, a desktop that types and looks on it, and a session for the
 * program. SetUp builds them in that order because the desktop is made from the server and the
 * session from the desktop, and TearDown takes them down the other way round. A test then starts
 * the board and the program, connects and samples, and may change the monitor's scale before or
 * after the program starts. Checks on the graph's picture need a whole scale; between whole scales
 * ScreenPlots only looks for change on the screen.
 */
#include "MutterFixture.h"

#include "CompositorFolders.h"
#include "GraphChecks.h"
#include "ScreenBoxes.h"
#include "TestPause.h"

#include <fstream>
#include <iostream>

using namespace graph_checks;

namespace {

constexpr int kDialogMs = 1500;  // mutter names no windows: a dialog is given time to open or close

}  // namespace

void MutterTest::SetUp()
{
    if (!ToolInstalled("mutter"))
        GTEST_SKIP() << "mutter is not installed (scripts/setup installs it)";
    ASSERT_TRUE(m_server.Start(m_fractionalScales)) << m_server.error();
    // Asked after Start, which settles the user; -1 means that mutter runs as the test's own user,
    // who needs no copy.
    if (m_server.uid() != static_cast<uid_t>(-1)) {
        ASSERT_TRUE(RunAsNobody(m_server.sharedFolder(), m_user)) << "cannot give mutter's user a copy of the program";
    }
    ASSERT_FALSE(m_ports.path().empty());
    m_desktop = std::make_unique<CMutterDesktop>(m_server);
    std::string error;
    ASSERT_TRUE(m_desktop->Start(error)) << error;
    m_app = std::make_unique<COstrelSession>(*m_desktop);
}

void MutterTest::TearDown()
{
    // gtest calls TearDown even when SetUp skipped or failed halfway, so the session and the
    // desktop may still be null here.
    if (HasFailure() && m_app)
        m_app->LeaveEvidenceOfFailedTest();
    // The screen as it is now, where the program's window was never found.
    const std::optional<CScreenshot> now = HasFailure() && m_desktop ? m_desktop->Capture() : std::nullopt;
    if (now && now->WritePpm("mutter-screen-at-failure.ppm"))
        std::cerr << "mutter's screen at the end of the failed test: mutter-screen-at-failure.ppm\n";
    if (HasFailure())
        std::cerr << "the input client's log:\n" << std::ifstream(m_server.sharedFolder() + "/input.log").rdbuf() << "\n";
    m_app.reset();
    m_desktop.reset();
    m_server.Stop();
}

::testing::AssertionResult MutterTest::StartBoard()
{
    return StartBoardFor(m_user, m_board, m_ports.path());
}

::testing::AssertionResult MutterTest::StartProgram()
{
    return m_app->Start(m_ports.path(), m_user);
}

::testing::AssertionResult MutterTest::ConnectAndSample()
{
    // 0 between whole scales: 1.5 cuts to 1, which differs from 1.5. No idle picture is taken
    // then, and ScreenPlots decides at the end.
    const int scale = m_desktop->wholeScale();
    const std::optional<CGraphPicture> idle = scale ? m_app->Look() : std::nullopt;
    if (scale && !idle)
        return ::testing::AssertionFailure() << "no picture from mutter's screen cast";
    using Keys = std::vector<std::string>;
    for (const Keys& keys : {Keys{"alt+c", "Return"}, Keys{"Return"}, Keys{"Return"}}) {
        if (!m_desktop->PressKeys(keys))
            return ::testing::AssertionFailure() << "mutter took no keys";
        SleepMs(kDialogMs);
    }
    if (auto started = m_app->StartSampling(); !started)
        return started;
    if (!scale)
        return ScreenPlots(*m_desktop);
    // mutter at times places the main window anew while its dialogs come and go.
    if (auto found = m_app->Rescale(scale); !found)
        return found;
    // Taken before Connect, so these pixels show the line as it reads while not connected; idle is
    // set here, as a whole scale without a picture has already returned.
    const std::vector<Rgb> notConnected = idle->Pixels(kConnectionLine);
    if (!m_app->LookUntil([&](const CGraphPicture& p) { return PlotsChannelZeroConnected(p, notConnected); },
                          kTraceTimeoutMs))
        return ::testing::AssertionFailure() << "no sine of channel 0 in the newest columns, or still \"Not Connected\"";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult MutterTest::ChangeScale(double scale)
{
    if (!m_desktop->ChangeScale(scale))
        return ::testing::AssertionFailure() << "mutter did not take the monitor's scale " << scale;
    // Only a session without a running program may be replaced, since the new one knows nothing of
    // the old one's process.
    if (m_app->pid() <= 0) {  // not started yet: it starts at the scale
        m_app = std::make_unique<COstrelSession>(*m_desktop, m_desktop->wholeScale());
        return ::testing::AssertionSuccess();
    }
    return m_app->Rescale(m_desktop->wholeScale());
}

::testing::AssertionResult ScreenPlots(const CMutterDesktop& desktop)
{
    const std::optional<CScreenshot> before = desktop.Capture();
    SleepMs(kPlotStepMs);
    const std::optional<CScreenshot> after = desktop.Capture();
    if (!before || !after)
        return ::testing::AssertionFailure() << "no picture from mutter's screen cast";
    const ScreenBox plot = PlotBox(*after);
    if (plot.Empty())
        return ::testing::AssertionFailure() << "no graph on the screen";
    // Only change inside the plot's box counts, so a repainted menu or status bar does not pass
    // for plotting.
    if (Changed(*before, *after, plot).Empty())
        return ::testing::AssertionFailure() << "the plot stands still for " << kPlotStepMs << " ms";
    return ::testing::AssertionSuccess();
}
