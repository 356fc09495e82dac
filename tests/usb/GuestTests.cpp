// Run inside the guest (see UsbAdapterTest.cpp): the built program on the
// kernel's own ftdi_sio driver, behind QEMU's emulated FT232, whose line
// leads to zorvik-sim on the host.
#include "AdapterInGuest.h"
#include "GraphChecks.h"
#include "GuestFixture.h"

#include <filesystem>
#include <functional>

using namespace graph_checks;

// The whole line is compared, so the entry, the by-id link, the device and the product name are
// checked along with the timer. No program has the port open here, hence 16 ms.
TEST_F(UsbAdapter, PortsNumbersTheAdapterByItsByIdNameAndGivesItsLatencyTimer)
{
    EXPECT_EQ(PortsLine(), AdapterPortsLine("you may open it; latency timer 16 ms; Ostrel2 sets 1 ms while connected"));
    std::error_code error;
    // read_symlink follows one step only, so this sees the by-id name itself and not the ttyUSB
    // node behind it. On an error it gives an empty path, which fails the comparison.
    EXPECT_EQ(std::filesystem::read_symlink(PortEntry(), error), m_byIdLink) << "the port folder's entry";
}

// Follows the timer from 16 ms to 1 ms and back twice, because the program gives the port up in
// two ways: by Disconnect and by Exit.
TEST_F(UsbAdapter, ConnectsAndSamplesAHundredTimesASecondWithTheLatencyTimerLoweredWhileConnected)
{
    ASSERT_TRUE(app().Start(""));
    const std::vector<Rgb> notConnected = NotConnectedLine();
    ASSERT_TRUE(app().Connect(kAdapterPort)) << app().Output();
    // BoardReceived returns whatever came since the case began, so a byte too many that is already
    // logged fails this as well as one too few.
    EXPECT_EQ(BoardReceived(3), (std::vector<std::uint8_t>{0x64, 0x63, 0x00})) << "identify, select channel 0";
    ExpectLatencyLowered(true, "while connected");
    // This runs the program a second time, with --ports, while the first still holds the adapter;
    // the pid must be that of the first.
    EXPECT_EQ(PortsLine(),
              AdapterPortsLine("in use by Ostrel2 (pid " + std::to_string(app().pid()) + "); latency timer 1 ms"));

    ASSERT_TRUE(app().PointAt(20, 258));
    ASSERT_TRUE(app().StartSampling());
    ExpectSamplingAHundredTimesASecond(notConnected);
    ExpectLatencyLowered(true, "while sampling");

    ASSERT_TRUE(app().Disconnect());
    // The window has to show the change before the timer is read, or the check could come while
    // the port is still being closed.
    EXPECT_TRUE(app().LookUntil([&](const CGraphPicture& p) { return p.Pixels(kConnectionLine) == notConnected; },
                                3000))
        << "Disconnect did not take effect";
    ExpectLatencyLowered(false, "after Disconnect");

    ASSERT_TRUE(app().Connect(kAdapterPort)) << app().Output();
    ExpectLatencyLowered(true, "connected again");
    ASSERT_TRUE(app().Exit());
    // The timer and the exit status are settled only once the process has ended, so both checks
    // wait for it.
    ASSERT_TRUE(app().process().WaitForExit(5000));
    EXPECT_EQ(app().process().exitStatus(), 0) << app().Output();
    ExpectLatencyLowered(false, "after Exit");
}

// Unplugged while no program holds it, the adapter comes back as the same
// device under the same by-id name, so under the same COM number.
TEST_F(UsbAdapter, ReplugKeepsTheComNumberAndSamplesAgain)
{
    ASSERT_TRUE(app().Start(""));
    const std::vector<Rgb> notConnected = NotConnectedLine();
    ASSERT_TRUE(app().Connect(kAdapterPort)) << app().Output();
    ASSERT_TRUE(app().Disconnect());
    // Taken after Disconnect: while connected the line would say that the port is in use, and
    // could not equal the one after the replug.
    const std::string before = PortsLine();

    ASSERT_TRUE(Unplug());
    ASSERT_TRUE(Replug());
    EXPECT_EQ(PortsLine(), before);

    ASSERT_TRUE(app().Connect(kAdapterPort)) << app().Output();
    ASSERT_TRUE(app().PointAt(20, 258));
    ASSERT_TRUE(app().StartSampling());
    ExpectSamplingAHundredTimesASecond(notConnected);
    ExpectResponsive();
}

TEST_F(UsbAdapter, UnplugWhileSamplingIsToldOnceAndTheReplugSamplesAgainOnTheSamePort)
{
    ASSERT_TRUE(app().Start(""));
    const std::vector<Rgb> notConnected = NotConnectedLine();
    // Read before Connect, so it describes a free port. The same line after the replug also shows
    // that the running program no longer holds the adapter.
    const std::string before = PortsLine();
    ASSERT_TRUE(app().Connect(kAdapterPort)) << app().Output();
    ASSERT_TRUE(app().PointAt(20, 258));
    ASSERT_TRUE(app().StartSampling());
    // Sampling must be seen to work before the unplug, or the loss might be met by the start
    // command and not by a tick.
    ASSERT_TRUE(app().LookUntil([&](const CGraphPicture& p) { return PlotsChannelZeroConnected(p, notConnected); },
                                kTraceTimeoutMs))
        << "no trace of channel 0 after Start Sampling";

    ASSERT_TRUE(Unplug());
    ExpectLossTold(notConnected, 1, "after the unplug while sampling");

    ASSERT_TRUE(Replug()) << "while the program runs";
    EXPECT_EQ(PortsLine(), before);
    ASSERT_TRUE(app().Connect(kAdapterPort)) << app().Output();
    ASSERT_TRUE(app().PointAt(20, 258));
    ASSERT_TRUE(app().StartSampling());
    ExpectSamplingAHundredTimesASecond(notConnected);
}

// Connected and not sampling, the program has no tick to find the loss
// with: the next command that reaches the board does.
TEST_F(UsbAdapter, UnplugWhileConnectedIsFoundByTheNextCommand)
{
    ASSERT_TRUE(app().Start(""));
    const std::vector<Rgb> notConnected = NotConnectedLine();
    // The commands are kept as functions so that each is given inside the loop, after its own
    // unplug.
    const struct {
        const char* command;
        std::function<::testing::AssertionResult()> give;
    } commands[] = {
        {"Channel 3", [this] { return app().ChooseChannel(3); }},
        {"Start Sampling", [this] { return app().StartSampling(); }},
    };
    // One program runs through both rounds and its output grows, so the loss line is expected once
    // after the first and twice after the second.
    int losses = 0;
    for (const auto& next : commands) {
        SCOPED_TRACE(next.command);
        ASSERT_TRUE(app().Connect(kAdapterPort)) << app().Output();
        ASSERT_TRUE(Unplug());
        // Leaves a box that comes without a command time to appear before it is ruled out.
        SleepMs(500);
        EXPECT_FALSE(app().MessageBoxShown(0)) << "a box before any command";
        ASSERT_TRUE(next.give());
        ExpectLossTold(notConnected, ++losses, "at the first command after the unplug");
        // The next round begins with Connect, which needs the adapter back; after the last round
        // this leaves it plugged in for the case that follows.
        ASSERT_TRUE(Replug());
    }
}
