// The driver's low-latency flag: asked for while the link is open, and put
// back as it was found.
#include "link/LowLatency.h"
#include "link/SerialLink.h"

#include "PortFolder.h"
#include "PtyPeer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// A serial driver's flags as a test holds them: what the ioctls would read
// and write, whether it takes them at all, and how often it was written.
struct FakeDriver {
    bool readable = true;
    bool writable = true;
    serial_struct flags{};
    int writes = 0;
};
FakeDriver g_driver;

const LowLatency::SerialFlags kFakeDriver{
    [](int, serial_struct& flags) {
        flags = g_driver.flags;
        return g_driver.readable;
    },
    [](int, const serial_struct& flags) {
        if (!g_driver.writable)
            return false;
        g_driver.flags = flags;
        ++g_driver.writes;
        return true;
    },
};

constexpr int kOtherFlags = ASYNC_SPD_HI | ASYNC_SKIP_TEST;

struct DriverCase {
    const char* what;
    bool readable;
    bool writable;
    int flagsFound;
    int flagsWhileOpen;
    int writes;  // by Request and Restore together
};

class LowLatencyRequest : public ::testing::TestWithParam<DriverCase> {
protected:
    void SetUp() override
    {
        g_driver = FakeDriver{GetParam().readable, GetParam().writable, {}, 0};
        g_driver.flags.flags = GetParam().flagsFound;
        g_driver.flags.xmit_fifo_size = 16;
    }
};

TEST_P(LowLatencyRequest, SetsTheFlagWhereTheDriverTakesItAndPutsBackWhatItFound)
{
    const DriverCase& c = GetParam();
    const LowLatency::Found found = LowLatency::Request(3, kFakeDriver);
    EXPECT_EQ(g_driver.flags.flags, c.flagsWhileOpen);
    g_driver.flags.xmit_fifo_size = 64;  // another program's change meanwhile

    LowLatency::Restore(3, found, kFakeDriver);
    EXPECT_EQ(g_driver.flags.flags, c.flagsFound);
    EXPECT_EQ(g_driver.flags.xmit_fifo_size, 64) << "only the flag is put back";
    EXPECT_EQ(g_driver.writes, c.writes);
}

INSTANTIATE_TEST_SUITE_P(
    Drivers, LowLatencyRequest,
    ::testing::Values(DriverCase{"TakesIt", true, true, kOtherFlags, kOtherFlags | ASYNC_LOW_LATENCY, 2},
                      DriverCase{"HasItAlready", true, true, kOtherFlags | ASYNC_LOW_LATENCY,
                                 kOtherFlags | ASYNC_LOW_LATENCY, 0},
                      DriverCase{"RefusesTheIoctl", false, false, kOtherFlags, kOtherFlags, 0},
                      DriverCase{"RefusesTheChange", true, false, kOtherFlags, kOtherFlags, 0}),
    [](const ::testing::TestParamInfo<DriverCase>& info) { return std::string(info.param.what); });

// A pseudo-terminal has no serial flags: the link opens it as before.
TEST(LowLatencyOnAPty, NothingChangesAndTheLinkOpens)
{
    PtyPeer peer;
    ASSERT_TRUE(peer.IsReady());
    const int fd = ::open(peer.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const LowLatency::Found found = LowLatency::Request(fd);
    EXPECT_FALSE(found.changed);
    ::close(fd);

    PortFolder folder;
    ASSERT_TRUE(folder.LinkPort(1, peer.SlavePath()));
    CSerialLink link;
    EXPECT_TRUE(link.Open(1, 19200));
    EXPECT_TRUE(link.Close());
}

}  // namespace
