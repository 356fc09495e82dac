#include "link/SerialLink.h"

#include "PortFolder.h"
#include "PortProbe.h"
#include "PtyPeer.h"

#include <algorithm>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// Values a cooked line would change: NUL, LF, CR, XON, XOFF, DEL, 0xFF,
// the other control characters a terminal acts on, and bytes with the top
// bit set whose low bits are XON and XOFF.
const Bytes kTrickyBytes = {0x00, 0x0A, 0x0D, 0x11, 0x13, 0x7F, 0xFF, 0x03, 0x04, 0x08,
                            0x12, 0x15, 0x16, 0x17, 0x1A, 0x1C, 0x91, 0x93, 0x8A, 0x0D, 0x0A};

// The kernel's settings for a new terminal: canonical input with echo,
// signals, CR/NL translation, XON/XOFF and NL -> CR NL on output.
void KernelDefaults(termios& settings)
{
    settings.c_iflag = ICRNL | IXON;
    settings.c_oflag = OPOST | ONLCR;
    settings.c_cflag = (settings.c_cflag & ~CSIZE) | CS8 | CREAD | HUPCL;
    settings.c_lflag = ISIG | ICANON | ECHO | ECHOE | ECHOK | ECHOCTL | ECHOKE | IEXTEN;
}

// Every translation a port might have been left with by some other program.
void EveryTranslation(termios& settings)
{
    KernelDefaults(settings);
    settings.c_iflag |= INLCR | IGNCR | ISTRIP | PARMRK | IXOFF | IXANY | BRKINT | IUCLC;
    settings.c_oflag |= OCRNL | OLCUC | ONLRET;
    settings.c_lflag |= ECHONL | XCASE;
    settings.c_cflag = (settings.c_cflag & ~CSIZE) | CS7;
    settings.c_cc[VMIN] = 5;
    settings.c_cc[VTIME] = 10;
}

void AlreadyRaw(termios& settings)
{
    cfmakeraw(&settings);
}

bool SameLine(const termios& a, const termios& b)
{
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag
        && a.c_lflag == b.c_lflag && cfgetispeed(&a) == cfgetispeed(&b)
        && cfgetospeed(&a) == cfgetospeed(&b)
        && std::equal(std::begin(a.c_cc), std::end(a.c_cc), std::begin(b.c_cc));
}

struct StartingLine {
    const char* name;
    void (*arrange)(termios&);
};

class BytesOnTheLine : public ::testing::TestWithParam<StartingLine> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_peer.IsReady());
        ASSERT_TRUE(m_folder.LinkPort(1, m_peer.SlavePath()));
        termios settings {};
        ASSERT_TRUE(m_peer.ReadSlaveSettings(settings));
        GetParam().arrange(settings);
        ASSERT_TRUE(m_peer.WriteSlaveSettings(settings));
        ASSERT_TRUE(m_peer.ReadSlaveSettings(m_found));
        ASSERT_TRUE(m_link.Open(1, 9600));
    }

    termios m_found {};
    PtyPeer m_peer;
    PortFolder m_folder;
    CSerialLink m_link;
};

TEST_P(BytesOnTheLine, CrossUnchangedFromTheBoard)
{
    const int expected = static_cast<int>(kTrickyBytes.size());
    ASSERT_TRUE(m_peer.Send(kTrickyBytes));
    EXPECT_TRUE(WaitUntil([&] { return m_link.BytesWaiting() >= expected; }, 2000ms))
        << "waiting: " << m_link.BytesWaiting();
    Bytes received(64, 0xEE);
    received.resize(static_cast<size_t>(m_link.ReadBytes(received.data(), 64)));
    EXPECT_EQ(received, kTrickyBytes);
    EXPECT_TRUE(m_peer.Receive(1, 150ms).empty()) << "the line echoed bytes back to the board";
}

TEST_P(BytesOnTheLine, CrossUnchangedToTheBoard)
{
    const int sent = m_link.WriteBytes(kTrickyBytes.data(), static_cast<int>(kTrickyBytes.size()));
    EXPECT_EQ(sent, static_cast<int>(kTrickyBytes.size()));
    Bytes received = m_peer.Receive(kTrickyBytes.size() + 8, 500ms);
    EXPECT_EQ(received, kTrickyBytes);
}

TEST_P(BytesOnTheLine, XoffFromTheBoardDoesNotStopTheLink)
{
    ASSERT_TRUE(m_peer.Send({0x13}));
    ASSERT_TRUE(WaitUntil([&] { return m_link.BytesWaiting() == 1; }, 2000ms));
    const unsigned char request = 0x61;
    EXPECT_LT(MillisecondsTaken([&] { m_link.WriteBytes(&request, 1); }), 500);
    EXPECT_EQ(m_peer.Receive(1, 500ms), Bytes {request});
}

// The port may be a terminal that someone else uses as one: it must not be
// left raw, silent and at the board's speed.
TEST_P(BytesOnTheLine, CloseLeavesTheLineAsItWasFound)
{
    termios whileOpen {};
    ASSERT_TRUE(m_peer.ReadSlaveSettings(whileOpen));
    ASSERT_FALSE(SameLine(whileOpen, m_found)) << "Open did not set the line up";
    m_link.Close();
    termios after {};
    ASSERT_TRUE(m_peer.ReadSlaveSettings(after));
    EXPECT_TRUE(SameLine(after, m_found));
}

INSTANTIATE_TEST_SUITE_P(StartingSettings, BytesOnTheLine,
                         ::testing::Values(StartingLine {"KernelDefaults", KernelDefaults},
                                           StartingLine {"EveryTranslation", EveryTranslation},
                                           StartingLine {"AlreadyRaw", AlreadyRaw}),
                         [](const auto& info) { return std::string(info.param.name); });

// How a child that tried its own controlling terminal as the port ended.
enum ControllingTerminalOutcome {
    kRefusedAndUntouched = 0,
    kSetupFailed = 2,
    kOpened = 3,
    kSettingsChanged = 4,
};

// Runs in a forked child: makes slave its controlling terminal, as a shell's
// terminal is, and opens COM1 with the link.
int TryControllingTerminalAsPort(const std::string& slave)
{
    if (setsid() < 0)
        return kSetupFailed;
    const int terminal = open(slave.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios before {};
    if (terminal < 0 || ioctl(terminal, TIOCSCTTY, 0) != 0 || tcgetattr(terminal, &before) != 0)
        return kSetupFailed;
    CSerialLink link;
    const bool opened = link.Open(1, 19200);
    termios whileOpen {};
    tcgetattr(terminal, &whileOpen);
    link.Close();
    if (opened)
        return kOpened;
    return SameLine(before, whileOpen) ? kRefusedAndUntouched : kSettingsChanged;
}

struct ControllingTerminalCase {
    const char* name;
    bool byDevTty;  // COM1 names /dev/tty rather than the terminal's own device
};

class ControllingTerminal : public ::testing::TestWithParam<ControllingTerminalCase> {
};

TEST_P(ControllingTerminal, IsRefusedAsAPortAndLeftAlone)
{
    PtyPeer peer;
    PortFolder folder;
    ASSERT_TRUE(peer.IsReady());
    ASSERT_TRUE(folder.LinkPort(1, GetParam().byDevTty ? "/dev/tty" : peer.SlavePath()));
    const pid_t child = fork();
    if (child == 0)
        _exit(TryControllingTerminalAsPort(peer.SlavePath()));
    int status = 0;
    ASSERT_GT(child, 0);
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), kRefusedAndUntouched);
}

INSTANTIATE_TEST_SUITE_P(Names, ControllingTerminal,
                         ::testing::Values(ControllingTerminalCase {"ItsDevice", false},
                                           ControllingTerminalCase {"DevTty", true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
