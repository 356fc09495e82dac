// The reason a refused Open gives, naming the port's entry and its device.
#include "link/SerialLink.h"

#include "PortFolder.h"
#include "PtyPeer.h"

#include <filesystem>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kPort = 3;

// Refusals are provoked by what stands at the entry for kPort, and the expected texts are built
// from the same paths.
class OpenFailureReason : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_peer.IsReady()); }

    std::string Entry() const { return m_folder.EntryPath(kPort); }
    std::string Socket() const { return m_folder.Path() + "/socket"; }

    // Leaves a socket file behind: bind creates it and closing the descriptor does not remove it.
    // False means that no socket was made or bound, for instance because the path exists already.
    static bool MakeSocket(const std::string& path)
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // copy writes no terminator. The zeroed address and the one byte held back supply it.
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        if (fd >= 0)
            ::close(fd);
        return bound;
    }
    // A new link for every call, so a reason cannot come from an earlier attempt.
    std::string Reason(int baudRate = 19200)
    {
        CSerialLink link;
        EXPECT_FALSE(link.Open(kPort, baudRate));
        return link.OpenFailure();
    }

    PortFolder m_folder;
    PtyPeer m_peer;
};

// The cases run in order and build on each other, since all of them share one entry and one
// holder.
TEST_F(OpenFailureReason, EachRefusalSaysWhatStoodInTheWay)
{
    // Declared outside the loop because its hold has to last from one case's arrangement to the
    // attempt that follows. The next case closes it, or the port would still be held when the line
    // settings are tried.
    CSerialLink holder;
    // The plain-file case first removes the dangling link left by the case before it; otherwise
    // writing the file would follow that link and create its target. The link cases need no such
    // step, as LinkPort replaces whatever entry is there.
    const struct {
        const char* what;
        std::function<bool()> arrange;
        int baudRate;
        std::string reason;
    } cases[] = {
        {"no entry", [] { return true; }, 19200, "no entry COM3 in " + m_folder.Path()},
        {"a link to nothing", [&] { return m_folder.LinkPort(kPort, m_folder.Path() + "/unplugged"); }, 19200,
         Entry() + " is a link to " + m_folder.Path() + "/unplugged, which leads to nothing (is the device plugged in?)"},
        {"a file", [&] { return std::filesystem::remove(Entry()) && m_folder.MakeRegularFileEntry(kPort); }, 19200,
         Entry() + " is not a terminal"},
        {"a device that is no terminal", [&] { return m_folder.LinkPort(kPort, "/dev/null"); }, 19200,
         Entry() + " (/dev/null) is not a terminal"},
        {"held by another program",
         [&] { return m_folder.LinkPort(kPort, m_peer.SlavePath()) && holder.Open(kPort, 19200); }, 19200,
         Entry() + " (" + m_peer.SlavePath() + ") is held by another program"},
        {"line settings refused", [&] { return holder.Close() && m_folder.LinkPort(kPort, m_peer.SlavePath()); },
         12345, Entry() + " (" + m_peer.SlavePath() + ") refused the line settings (12345 baud, 8 data bits)"},
        // Opening a socket fails as a node without a driver does: ENXIO.
        {"nothing behind the node", [&] { return MakeSocket(Socket()) && m_folder.LinkPort(kPort, Socket()); }, 19200,
         Entry() + " (" + Socket() + "): no device answers there; it is gone or unplugged (plug it in again, or "
                                     "choose the port it has now)"},
    };
    for (const auto& c : cases) {
        // An arrangement that fails ends the test, because the later cases depend on the state it
        // should have left.
        ASSERT_TRUE(c.arrange()) << c.what;
        EXPECT_EQ(Reason(c.baudRate), c.reason) << c.what;
    }
}

// The same link fails first and then succeeds, which shows that a successful Open clears the
// earlier reason.
TEST_F(OpenFailureReason, OpenThatSucceedsLeavesNoReason)
{
    CSerialLink link;
    EXPECT_FALSE(link.Open(kPort, 19200));
    EXPECT_FALSE(link.OpenFailure().empty());
    ASSERT_TRUE(m_folder.LinkPort(kPort, m_peer.SlavePath()));
    ASSERT_TRUE(link.Open(kPort, 19200));
    EXPECT_EQ(link.OpenFailure(), "");
}

// Root opens any device, so the refusal is seen by "nobody", in a child.
TEST_F(OpenFailureReason, PermissionDeniedNamesTheGroupToJoin)
{
    const passwd* nobody = getpwnam("nobody");
    const group* dialout = getgrnam("dialout");
    if (geteuid() != 0 || !nobody || !dialout)
        GTEST_SKIP() << "needs root, a user nobody and a group dialout";
    ASSERT_TRUE(m_folder.LinkPort(kPort, m_peer.SlavePath()));
    // Owner root, group dialout and mode 0660 leave no access to anyone else. The folder is opened
    // up to 0755 so that the refusal comes from the device and not from the way to its entry.
    ASSERT_EQ(chown(m_peer.SlavePath().c_str(), 0, dialout->gr_gid), 0);
    ASSERT_EQ(chmod(m_peer.SlavePath().c_str(), 0660), 0);
    ASSERT_EQ(chmod(m_folder.Path().c_str(), 0755), 0);

    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        // The order matters: once setuid has given up root, the groups can no longer be changed.
        // Supplementary groups are emptied because one of them could be dialout.
        if (setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0)
            _exit(2);
        CSerialLink link;
        const bool opened = link.Open(kPort, 19200);
        const std::string reason = link.OpenFailure();
        (void)!write(pipeFds[1], reason.data(), reason.size());
        // _exit ends the child without running the fixture's destructors or the test framework's
        // exit work. Status 0 means refused, 1 opened, and 2 that the user could not be changed.
        _exit(opened ? 1 : 0);
    }
    // The parent's copy of the write end has to go, or the read loop below would never see the end
    // of the data.
    close(pipeFds[1]);
    std::string reason;
    char chunk[512];
    // Read to the end before waiting for the child, so a child blocked on a full pipe cannot hang
    // the test.
    for (ssize_t got; (got = read(pipeFds[0], chunk, sizeof chunk)) > 0;)
        reason.append(chunk, static_cast<size_t>(got));
    close(pipeFds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the port opened for nobody, or no child ran";
    EXPECT_EQ(reason, Entry() + " (" + m_peer.SlavePath() + "): permission denied; add yourself to the dialout group: "
                      "sudo adduser $USER dialout, then log in again");
}

} // namespace
