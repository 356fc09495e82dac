// Ctrl+N while the view samples a simulated board: New leaves the view alone.
#include "AppShell.h"

#include "PortPlaceOverride.h"
#include "SimulatorProcess.h"
#include "framework/windows/TestSeams_p.h"

#include <QMenu>
#include <QTest>

#include <cstdlib>
#include <cstring>

namespace {

class SamplingNewTest : public AppShellTest {
protected:
    void SetUp() override
    {
        AppShellTest::SetUp();
        ASSERT_FALSE(ports.path().empty());
        // Set before Start(), so that the application runs with the private ports folder and the
        // simulator in place from the beginning.
        place.emplace(ports.path(), PortPlaceFromEnvironment().devices);
        ASSERT_TRUE(sim.Start(ports.path(), {}, 19200));
        ASSERT_TRUE(Start());
        ASSERT_NE(View(), nullptr);
    }

    void TearDown() override
    {
        // The application shuts down first, while the simulator and the port place it uses still
        // exist.
        AppShellTest::TearDown();
        sim.Stop();
        place.reset();
    }

    // Opens the popup at index, highlights item and chooses it with Enter.
    void Choose(int popup, const char* item)
    {
        // A failed ASSERT returns from Choose() only and the calling test runs on, so the caller
        // checks the resulting state itself.
        ASSERT_NE(OpenPopup(popup), nullptr);
        ASSERT_TRUE(HighlightItem(item));
        Key(Qt::Key_Return);
    }

    std::vector<BYTE> History() const
    {
        return std::vector<BYTE>(std::begin(View()->SampleHistory), std::end(View()->SampleHistory));
    }

    TempFolder ports;
    std::optional<PortPlaceOverride> place;
    SimulatorProcess sim;
};

TEST_F(SamplingNewTest, CtrlNLeavesSamplingAndTheHistoryAlone)
{
    Then([](CModalRequest&) -> INT_PTR { return IDOK; });  // the connect dialog, as preset: COM1, 19200
    Then([](CModalRequest&) -> INT_PTR { return IDOK; });  // "Connected with Zorvik"
    Choose(0, "Connect");
    ASSERT_EQ(Requests().size(), 2u);
    EXPECT_EQ(Requests()[1].text, "Connected with Zorvik");
    ASSERT_TRUE(View()->m_bConnected);

    Choose(2, "Start Sampling");
    ASSERT_TRUE(View()->m_bSampling);
    // The baseline for the wait: a single byte that differs from it ends the wait, which gives up
    // after 2000 ms.
    const std::vector<BYTE> ramp = History();
    ASSERT_TRUE(WaitFor([&] { return History() != ramp; }, 2000)) << "samples arrive";

    Doc()->SetTitle("before");
    // Taken right before the key with no wait in between, so the equality check below cannot be
    // upset by a sample arriving meanwhile.
    const std::vector<BYTE> before = History();
    Key(Qt::Key_N, Qt::ControlModifier);  // no tick can run inside the key's handling
    EXPECT_EQ(Doc()->GetTitle(), "Untitled") << "New ran";
    EXPECT_EQ(History(), before);
    EXPECT_TRUE(View()->m_bSampling);
    EXPECT_TRUE(View()->m_bConnected);
    EXPECT_TRUE(CWndTestSeams::IsTimerRunning(*View(), 1));
    EXPECT_EQ(View()->m_nChannel, 0);
    EXPECT_TRUE(WaitFor([&] { return History() != before; }, 2000)) << "sampling goes on";
    // Still the two from connecting: New asked nothing, neither to save nor to confirm.
    EXPECT_EQ(Requests().size(), 2u);
}

}  // namespace
