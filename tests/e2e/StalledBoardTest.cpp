// The board stops reading: the line fills up and every write has to wait.
#include "E2eFixture.h"
#include "GraphChecks.h"
#include "ProcessProbe.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kChannelCommandStallMs = 2000;  // two bytes of 1000 ms each
constexpr int kSampleTickStallMs = 1000;      // one sample request
constexpr int kSlackMs = 1200;                // xdotool, the X server and the repaint

// Fills what the line can hold towards the board, through a descriptor of
// our own on the port, so the program's next write finds no room.
class CLineFiller {
public:
    explicit CLineFiller(const std::string& port)
        : m_fd(::open(port.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC))
    {
    }
    ~CLineFiller() { Close(); }
    CLineFiller(const CLineFiller&) = delete;
    CLineFiller& operator=(const CLineFiller&) = delete;

    bool open() const { return m_fd >= 0; }
    // Bytes written until the line refused more; -1 on an error other than a full line.
    long Fill()
    {
        static const char zeros[4096] = {};  // the board ignores zero bytes
        long total = 0;
        for (int round = 0; round < 1024; ++round) {
            const ssize_t written = ::write(m_fd, zeros, sizeof zeros);
            if (written > 0) {
                total += written;
                continue;
            }
            if (written < 0 && errno == EINTR)
                continue;
            return written < 0 && errno == EAGAIN ? total : -1;
        }
        return -1;  // a line that never fills up is no stalled board
    }
    void Close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
};

}  // namespace

class StalledBoardTest : public E2eTest {};

TEST_F(StalledBoardTest, StallsStayWithinTheWriteWaitsAndDisconnectWorks)
{
    ASSERT_TRUE(StartBoard({"--stop-reading"}));
    CLineFiller filler(PortPath());  // opened before the program takes the port exclusively
    ASSERT_TRUE(filler.open());
    ASSERT_TRUE(StartProgram());
    const std::string device = DeviceOf(PortPath());
    const std::optional<CGraphPicture> idle = app().Look();
    ASSERT_TRUE(idle);
    const std::vector<Rgb> notConnected = idle->Pixels(kConnectionLine);

    ASSERT_TRUE(app().Connect());  // the board stops reading after the channel it is given
    SleepMs(200);
    const long filled = filler.Fill();
    ASSERT_GT(filled, 0) << "the line to the board did not fill up";
    RecordProperty("line_bytes_filled", std::to_string(filled));

    // The menu asked for right after the command opens once the command's writes have given up.
    ASSERT_TRUE(app().ChooseChannel(5));
    const std::optional<int> menu = app().MillisecondsUntilMenuOpens(kChannelCommandStallMs + kSlackMs);
    ASSERT_TRUE(menu) << "the program did not answer within " << kChannelCommandStallMs + kSlackMs
                      << " ms after a channel command to a stalled board";
    RecordProperty("channel_command_stall_ms", std::to_string(*menu));

    ASSERT_TRUE(app().StartSampling());
    SleepMs(1500);
    const std::optional<int> whileSampling = app().MillisecondsUntilMenuOpens(kSampleTickStallMs + kSlackMs);
    EXPECT_TRUE(whileSampling) << "a menu took longer than one sample request's wait while sampling";

    ASSERT_TRUE(app().Disconnect());
    ASSERT_TRUE(app().PointAt(200, 200));
    EXPECT_TRUE(app().LookUntil([&](const CGraphPicture& p) { return p.Pixels(kConnectionLine) == notConnected; },
                                kSampleTickStallMs + 3000))
        << "Disconnect did not take effect with the line full";
    EXPECT_FALSE(process_probe::HoldsFile(app().pid(), device)) << "the port is still open after Disconnect";
    ExpectResponsive();

    filler.Close();
    ExpectPortReleased(device);
    ASSERT_TRUE(app().Exit());
    ASSERT_TRUE(app().process().WaitForExit(5000));
    EXPECT_EQ(app().process().exitStatus(), 0);
}
