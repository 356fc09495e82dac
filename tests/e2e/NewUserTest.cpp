// A new user's first run: no port folder, one board on a serial/by-id link.
#include "E2eFixture.h"
#include "GraphChecks.h"
#include "PrivateDeviceTree.h"

using namespace graph_checks;

// Adds a device tree of the test's own, so that the program finds its board there and not in the
// port folder.
class NewUserTest : public E2eTest {
protected:
    PrivateDeviceTree m_devices;
};

TEST_F(NewUserTest, BoardOnAByIdLinkIsListedAsComOneAndTheConnectPresetsPlotIt)
{
    ASSERT_FALSE(m_devices.Path().empty());
    const std::string board = m_devices.ByIdPath("usb-Zorvik_Board_0001-if00");
    ASSERT_TRUE(m_board.StartAt(board, m_ports.path() + "/board.log", {}));
    app().UseDevices(m_devices.Path());
    const std::string folder = app().Home() + "/.config/ostrel2/ports";

    std::string listing;
    EXPECT_EQ(app().RunToEnd({"--ports"}, "", listing), 0);
    EXPECT_EQ(listing.rfind("COM1  " + folder + "/COM1 -> " + board + " (", 0), 0u) << listing;
    EXPECT_NE(listing.find("you may open it"), std::string::npos) << listing;

    ASSERT_TRUE(app().Start(""));
    ASSERT_TRUE(app().Connect());  // the dialog accepted as it opens: COM1, 19200
    ASSERT_TRUE(app().StartSampling());
    EXPECT_TRUE(app().LookUntil([](const CGraphPicture& p) { return SineOfChannelZero(p, kNewestColumns); },
                                kTraceTimeoutMs))
        << "no sine of channel 0 in the newest columns";

    // Asked again while connected: the port is this Ostrel2's, no stranger's.
    listing.clear();
    EXPECT_EQ(app().RunToEnd({"--ports"}, "", listing), 0);
    EXPECT_NE(listing.find(": in use by Ostrel2 (pid " + std::to_string(app().pid()) + ")\n"), std::string::npos)
        << listing;
    ASSERT_TRUE(app().Exit());
    ASSERT_TRUE(app().process().WaitForExit(5000));
    EXPECT_EQ(app().process().exitStatus(), 0);
}
