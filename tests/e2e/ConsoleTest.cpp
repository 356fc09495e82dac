// The options that answer on the terminal, run as from a terminal with no display.
#include "ChildProcess.h"
#include "OstrelSession.h"
#include "PrivateDeviceTree.h"
#include "SimulatorProcess.h"
#include "TempFolder.h"

#include <filesystem>
#include <fstream>
#include <grp.h>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>
#include <fcntl.h>
#include <csignal>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What one run left behind. The status stays -1 and the output empty when the program did not
// start or did not end in time, so a check for status 0 or 1 fails then too.
struct Outcome {
    int status = -1;
    std::string output;  // standard output and standard error, as a terminal shows them
};

// Splits at newlines. A final newline adds no empty entry, so "a\n" and "a" both give one line,
// and empty text gives none; a blank line in the middle does count, which lets exact comparisons
// notice it.
std::vector<std::string> LinesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// A home without a port folder and a device tree of the test's own; the
// program sees nothing of the machine's displays or devices.
class ConsoleTest : public ::testing::Test {
protected:
    // The home starts empty and open to its owner alone, so a test that runs the program as
    // another user has to change its owner or mode first.
    void SetUp() override
    {
        ASSERT_FALSE(m_scratch.path().empty());
        ASSERT_FALSE(m_devices.Path().empty());
        ASSERT_EQ(::mkdir(Home().c_str(), 0700), 0);
    }

    std::string Home() const { return m_scratch.path() + "/home"; }
    std::string PortFolder() const { return Home() + "/.config/ostrel2/ports"; }

    // stdoutRedirect, a shell redirection such as ">/dev/full", replaces
    // standard output; the outcome then holds standard error alone.
    Outcome Run(const std::vector<std::string>& args, const std::vector<std::string>& environment = {},
                const RunAs& user = {}, const std::string& stdoutRedirect = {})
    {
        ChildLaunch launch;
        // The last "sh" becomes $0, so "$@" starts at env. The shell puts its redirection over the
        // output file for standard output only, and exec lets the program take the shell's place,
        // so the status seen is the program's own.
        if (!stdoutRedirect.empty())
            launch.argv = {"sh", "-c", "exec \"$@\" " + stdoutRedirect, "sh"};
        // env takes out the test's own variables before it sets the run's.
        launch.argv.insert(launch.argv.end(), {"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM",
                       "-u", "XDG_SESSION_TYPE", "-u", "OSTREL2_PORTS", "-u", "XDG_CONFIG_HOME",
                       "HOME=" + Home(), "OSTREL2_DEVICES=" + m_devices.Path()});
        if (!user.leakSuppressions.empty())
            launch.argv.push_back("LSAN_OPTIONS=suppressions=" + user.leakSuppressions + ":print_suppressions=0");
        // After the defaults, because env applies assignments in order and the last one for a name
        // wins: a test can replace LSAN_OPTIONS or set DISPLAY again. Before the program, because
        // env takes the first word without "=" as the command.
        launch.argv.insert(launch.argv.end(), environment.begin(), environment.end());
        launch.argv.push_back(user.program.empty() ? std::string(OSTREL2_PATH) : user.program);
        launch.argv.insert(launch.argv.end(), args.begin(), args.end());
        // A new file for each run (output-1, output-2 and so on), so a test that runs the program
        // several times never reads an earlier answer.
        const std::string outputPath = m_scratch.path() + "/output-" + std::to_string(++m_runs);
        launch.outputFile = outputPath;
        launch.uid = user.uid;
        launch.gid = user.gid;
        Outcome outcome;
        CChildProcess program;
        // On a timeout of 20 seconds the early return destroys the child object, which kills the
        // program.
        if (!program.Start(launch) || !program.WaitForExit(20000))
            return outcome;
        outcome.status = program.exitStatus();
        // Read only after the program has ended, when all it wrote is in the file.
        std::ifstream output(outputPath);
        outcome.output.assign(std::istreambuf_iterator<char>(output), std::istreambuf_iterator<char>());
        return outcome;
    }

    // Members are destroyed in reverse order, so the boards go before the device tree and the
    // scratch folder that hold their links and logs.
    TempFolder m_scratch;
    PrivateDeviceTree m_devices;
    SimulatorProcess m_board;
    SimulatorProcess m_otherBoard;
    int m_runs = 0;
};

TEST_F(ConsoleTest, VersionAndHelpAnswerWithoutADisplay)
{
    const struct {
        const char* option;
        const char* firstLine;
    } cases[] = {
        {"--version", "ostrel2 (Ostrel2) " OSTREL2_PROJECT_VERSION},
        {"--help", "Usage: ostrel2 [FILE]"},
    };
    for (const auto& option : cases) {
        const Outcome outcome = Run({option.option});
        EXPECT_EQ(outcome.status, 0) << option.option << ":\n" << outcome.output;
        const std::vector<std::string> lines = LinesOf(outcome.output);
        ASSERT_FALSE(lines.empty()) << option.option;
        EXPECT_EQ(lines[0], option.firstLine);
    }
}

// As the GNU tools: output that cannot be written is an error, said on stderr.
TEST_F(ConsoleTest, OutputThatCannotBeWrittenEndsWithOneLineAndStatusOne)
{
    // Gives --ports a board to list, so that it too has output to write.
    ASSERT_TRUE(m_board.StartAt(m_devices.ByIdPath("usb-Zorvik_Board_0001-if00"), m_scratch.path() + "/board.log", {}));
    const struct {
        const char* what;
        const char* redirect;
        const char* reason;
    } outputs[] = {
        {"a full device", ">/dev/full", "No space left on device"},
        {"a closed standard output", ">&-", "Bad file descriptor"},
    };
    for (const auto& output : outputs) {
        for (const char* option : {"--version", "--help", "--ports"}) {
            // With standard output redirected the outcome holds standard error alone, so the exact
            // comparison below also shows that nothing but the one error line was said there.
            const Outcome outcome = Run({option}, {}, {}, output.redirect);
            EXPECT_EQ(outcome.status, 1) << option << " to " << output.what << ":\n" << outcome.output;
            EXPECT_EQ(LinesOf(outcome.output), std::vector<std::string>{std::string("ostrel2: write error: ") +
                                                                        output.reason})
                << option << " to " << output.what;
        }
    }
}

TEST_F(ConsoleTest, FlagsThatOpenNoWindowSayWhyInOneLineAndEndWithStatusOne)
{
    const struct {
        const char* flag;
        const char* reason;
    } cases[] = {
        {"-p", "ostrel2: printing (-p, -pt) is not offered here, so no window was opened"},
        {"-dde", "ostrel2: no DDE service is offered here (-dde), so no window was opened"},
    };
    const std::string runtime = m_scratch.path() + "/runtime";  // else Qt says it had to choose one
    // Mode 0700 because Qt also warns about a runtime folder open to others, and that would be a
    // second line in the output.
    ASSERT_EQ(::mkdir(runtime.c_str(), 0700), 0);
    for (const auto& c : cases) {
        // Qt is started and ended here: what its libraries keep is no finding.
        const Outcome outcome = Run({c.flag}, {"QT_QPA_PLATFORM=offscreen", "XDG_RUNTIME_DIR=" + runtime,
                                               "LSAN_OPTIONS=suppressions=" OSTREL2_LSAN_SUPPRESSIONS
                                               ":print_suppressions=0"});
        EXPECT_EQ(outcome.status, 1) << c.flag << ":\n" << outcome.output;
        EXPECT_EQ(LinesOf(outcome.output), std::vector<std::string>{c.reason}) << c.flag;
    }
}

// An X display number that no server answers on this machine.
std::string UnservedDisplay()
{
    // X server N listens on /tmp/.X11-unix/XN and keeps /tmp/.XN-lock. Both must be absent, so a
    // leftover of either kind moves the search on; with none in the way the answer is ":571".
    for (int number = 571;; ++number) {
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
        if (::access(socket.c_str(), F_OK) != 0 && ::access(("/tmp/.X" + std::to_string(number) + "-lock").c_str(), F_OK) != 0)
            return ":" + std::to_string(number);
    }
}

TEST_F(ConsoleTest, WithoutAWindowSystemTheProgramSaysWhyInOneLineAndEnds)
{
    const std::string display = UnservedDisplay();
    // The reasons may stand anywhere in the line and in any order here; the next test is the one
    // that checks order. An empty environment means no display at all, since Run takes out the
    // variables of the test's own session.
    const struct {
        const char* what;
        std::vector<std::string> environment;
        std::vector<std::string> reasons;
    } cases[] = {
        {"no display at all", {}, {"no X11 display (DISPLAY is not set)", "no Wayland display (WAYLAND_DISPLAY is not set)"}},
        {"a Wayland session whose compositor and Xwayland do not answer",
         {"WAYLAND_DISPLAY=ostrel2-no-compositor", "XDG_RUNTIME_DIR=" + m_scratch.path(), "DISPLAY=" + display},
         {"no Wayland display (could not connect to ostrel2-no-compositor",
          "and no X11 display (could not connect to display " + display + ")"}},
        {"X11 asked for, and a DISPLAY that no server answers",
         {"QT_QPA_PLATFORM=xcb", "WAYLAND_DISPLAY=ostrel2-no-compositor", "DISPLAY=" + display},
         {"could not connect to display " + display}},
        {"a platform plugin that does not exist", {"QT_QPA_PLATFORM=no-such-platform", "DISPLAY=" + display},
         {"no-such-platform"}},
    };
    for (const auto& run : cases) {
        const Outcome outcome = Run({}, run.environment);
        EXPECT_EQ(outcome.status, 1) << run.what << ":\n" << outcome.output;
        const std::vector<std::string> lines = LinesOf(outcome.output);
        // Stops the test here if the count is wrong, since lines[0] is read next.
        ASSERT_EQ(lines.size(), 1u) << run.what << ":\n" << outcome.output;
        // rfind with position 0 can match only at the start, so this asks whether the line begins
        // with the text.
        EXPECT_EQ(lines[0].rfind("ostrel2: cannot open a window: ", 0), 0u) << lines[0];
        for (const std::string& reason : run.reasons)
            EXPECT_NE(lines[0].find(reason), std::string::npos) << run.what << ": " << lines[0];
    }
}

// The session's own window system is named first, and X11 asked for by name
// without a display ends before Qt starts.
TEST_F(ConsoleTest, WithoutAWindowSystemTheLineNamesTheSessionsOwnFirst)
{
    const std::string display = UnservedDisplay();
    const struct {
        const char* what;
        std::vector<std::string> environment;
        std::vector<std::string> inOrder;
    } cases[] = {
        {"no session", {}, {"no X11 display (DISPLAY is not set) and no Wayland display (WAYLAND_DISPLAY is not set)"}},
        {"an X11 session", {"DISPLAY=" + display},
         {"no X11 display (could not connect to display " + display + ") and no Wayland display"}},
        {"a Wayland session", {"WAYLAND_DISPLAY=ostrel2-no-compositor", "XDG_RUNTIME_DIR=" + m_scratch.path()},
         {"no Wayland display (could not connect to ostrel2-no-compositor", " and no X11 display (DISPLAY is not set)"}},
        {"X11 asked for without DISPLAY", {"QT_QPA_PLATFORM=xcb", "WAYLAND_DISPLAY=ostrel2-no-compositor"},
         {"DISPLAY is not set (no X11 display to show the window on)"}},
    };
    for (const auto& run : cases) {
        const Outcome outcome = Run({}, run.environment);
        EXPECT_EQ(outcome.status, 1) << run.what << ":\n" << outcome.output;
        const std::vector<std::string> lines = LinesOf(outcome.output);
        ASSERT_EQ(lines.size(), 1u) << run.what << ":\n" << outcome.output;
        const std::string prefix = "ostrel2: cannot open a window: ";
        EXPECT_EQ(lines[0].rfind(prefix, 0), 0u) << lines[0];
        // The search starts behind the prefix, at 31, and moves past each part it finds, so the
        // parts must follow one another without overlap. Text between them is free: in the Wayland
        // case the rest of the connection error may stand between the compositor's name and " and
        // no X11 display".
        std::size_t at = prefix.size();
        for (const std::string& part : run.inOrder) {
            const std::size_t found = lines[0].find(part, at);
            ASSERT_NE(found, std::string::npos) << run.what << ": " << part << " after " << at << " in " << lines[0];
            at = found + part.size();
        }
    }
}

TEST_F(ConsoleTest, PortsListsANewUsersBoardAsComOneAndKeepsItWhenAnotherComes)
{
    const std::string board = m_devices.ByIdPath("usb-Zorvik_Board_0001-if00");
    ASSERT_TRUE(m_board.StartAt(board, m_scratch.path() + "/board.log", {}));
    // Resolved only once the board runs, because canonical needs the link and its target to exist.
    // The listing shows both the link and the device it leads to.
    const std::string device = std::filesystem::canonical(board).string();

    Outcome outcome = Run({"--ports"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(LinesOf(outcome.output),
              std::vector<std::string> {"COM1  " + PortFolder() + "/COM1 -> " + board + " (" + device +
                                        "): you may open it"});

    // This name sorts before the first board's, so numbering by name alone would make it COM1. The
    // first run in the same home must have recorded COM1 for the other board, which is why --ports
    // runs once before this board appears.
    const std::string other = m_devices.ByIdPath("usb-Another-if00");
    ASSERT_TRUE(m_otherBoard.StartAt(other, m_scratch.path() + "/other.log", {}));
    outcome = Run({"--ports"});
    const std::vector<std::string> lines = LinesOf(outcome.output);
    ASSERT_EQ(lines.size(), 2u) << outcome.output;
    EXPECT_EQ(lines[0].rfind("COM1  " + PortFolder() + "/COM1 -> " + board + " (", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("COM2  " + PortFolder() + "/COM2 -> " + other + " (", 0), 0u) << lines[1];
}

// A home whose configuration folder is a file: the numbers hold for this
// run, and one line says why before the list.
TEST_F(ConsoleTest, PortsWhereTheFolderCannotBeMadeSaysWhyAndListsTheNumbersOfThisRun)
{
    // The temporary stream closes at the end of the statement, so the file is in place before the
    // program runs. No folder can be made below a plain file, not even by root.
    std::ofstream(Home() + "/.config") << "a file where the configuration folder would be\n";
    const std::string board = m_devices.ByIdPath("usb-Zorvik_Board_0001-if00");
    ASSERT_TRUE(m_board.StartAt(board, m_scratch.path() + "/board.log", {}));

    const Outcome outcome = Run({"--ports"});
    EXPECT_EQ(outcome.status, 0);
    const std::vector<std::string> lines = LinesOf(outcome.output);
    ASSERT_EQ(lines.size(), 2u) << outcome.output;
    // Matched up to the opening bracket only, which leaves the wording of the system's reason
    // open.
    EXPECT_EQ(lines[0].rfind("ostrel2: cannot make the port folder " + PortFolder() + " (", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("COM numbers hold for this run only"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1].rfind("COM1  (for this run only) -> " + board + " (", 0), 0u) << lines[1];
}

TEST_F(ConsoleTest, PortsTellsAUserOutsideTheDeviceGroupHowToGetIn)
{
    RunAs nobody;
    const group* dialout = ::getgrnam("dialout");
    // RunAsNobody comes last, so it is called only when the test is root and the group exists; it
    // fills in the user that Run takes below.
    if (::geteuid() != 0 || !dialout || !RunAsNobody(m_scratch.path(), nobody))
        GTEST_SKIP() << "needs root and a group dialout, to run the program as \"nobody\" beside a device of that group";
    const std::string board = m_devices.ByIdPath("usb-Zorvik_Board_0001-if00");
    ASSERT_TRUE(m_board.StartAt(board, m_scratch.path() + "/board.log", {}));
    const std::string device = std::filesystem::canonical(board).string();
    // Owned by root and group dialout with mode 0660, the device refuses anyone who is neither.
    // This has to follow StartAt, which brings the device into being.
    ASSERT_EQ(::chown(device.c_str(), 0, dialout->gr_gid), 0);
    ASSERT_EQ(::chmod(device.c_str(), 0660), 0);
    // The home was made by root with mode 0700; as its owner, nobody can enter it and have the
    // port folder made there. The device tree only has to be readable, hence 0755.
    ASSERT_EQ(::chown(Home().c_str(), nobody.uid, nobody.gid), 0);
    ASSERT_EQ(::chmod(m_devices.Path().c_str(), 0755), 0);

    const Outcome outcome = Run({"--ports"}, {}, nobody);
    // A port the user may not open is still a listed port, so the status stays 0.
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    EXPECT_EQ(LinesOf(outcome.output),
              std::vector<std::string> {"COM1  " + PortFolder() + "/COM1 -> " + board + " (" + device +
                                        "): you may not open it (permission denied; add yourself to the dialout "
                                        "group: sudo adduser $USER dialout, then log in again)"});
}

// Another program, known to the system by command, that takes the device
// with the lock an Ostrel2 would take and keeps it until it is stopped.
class NamedHolder {
public:
    // Forks a child that opens and locks the device, then waits for its one-byte answer. When the
    // constructor returns the lock is either held or known to have failed, so callers need no
    // pause before they check holding().
    NamedHolder(const std::string& device, const std::string& command)
    {
        // Without a pipe no child is started: m_pid stays -1 and holding() false.
        int taken[2];
        if (::pipe2(taken, O_CLOEXEC) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::prctl(PR_SET_NAME, command.c_str());
            // O_NOCTTY keeps the device from becoming the child's controlling terminal, and
            // O_NONBLOCK keeps the open from waiting for a carrier.
            const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
            // 'y' only if both the open and the exclusive lock succeeded. LOCK_NB makes a device
            // locked elsewhere answer 'n' at once instead of blocking parent and child.
            const char done = (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) ? 'y' : 'n';
            (void)!::write(taken[1], &done, 1);
            // The child must never return into the test code it was forked from. Sleeping here
            // keeps the descriptor open, and with it the lock.
            for (;;)
                ::pause();
        }
        ::close(taken[1]);
        // The parent has closed its own writing end, so if the child dies before it answers, read
        // returns 0 instead of hanging, and the holder counts as not holding.
        char done = 'n';
        m_holding = m_pid > 0 && ::read(taken[0], &done, 1) == 1 && done == 'y';
        ::close(taken[0]);
    }
    ~NamedHolder()
    {
        // The guard matters: kill with pid -1 would signal every process the test may reach.
        // Waiting for the child ensures that it has ended and its lock is gone before the next
        // holder tries the same device.
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    // A copy would kill and wait for the same pid a second time.
    NamedHolder(const NamedHolder&) = delete;
    NamedHolder& operator=(const NamedHolder&) = delete;

    bool holding() const { return m_holding; }
    pid_t pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
    bool m_holding = false;
};

TEST_F(ConsoleTest, PortsNamesWhoHoldsAPortAndShowsControlBytesEscaped)
{
    // The link's name holds a newline, terminal escape sequences and a bell. Printed raw, the
    // newline alone would split the entry into two lines.
    const std::string board = m_devices.ByIdPath("usb-Zorvik\n\x1b[2J\x1b]0;x\a-if00");
    ASSERT_TRUE(m_board.StartAt(board, m_scratch.path() + "/board.log", {}));
    const std::string device = std::filesystem::canonical(board).string();
    // The same name as it must be shown: newline and bell as \n and \a, the escape byte as \x1b.
    const std::string shown = m_devices.ByIdPath("usb-Zorvik\\n\\x1b[2J\\x1b]0;x\\a-if00");
    const std::string line = "COM1  " + PortFolder() + "/COM1 -> " + shown + " (" + device + "): ";

    // First with nobody holding the port, so that the answers below are due to the holders.
    EXPECT_EQ(LinesOf(Run({"--ports"}).output), std::vector<std::string>{line + "you may open it"});
    const struct {
        const char* command;
        std::string words;  // before " (pid N)"
    } holders[] = {
        {"ModemManager", "held by ModemManager"},
        {"ostrel2", "in use by Ostrel2"},
        {"probe\x1b[2J", "held by probe\\x1b[2J"},
    };
    for (const auto& h : holders) {
        // Lives for one turn of the loop, so the device is free again before the next holder takes
        // it. A command named ostrel2 is reported as Ostrel2 itself, the others as "held by".
        NamedHolder holder(device, h.command);
        ASSERT_TRUE(holder.holding()) << h.command;
        EXPECT_EQ(LinesOf(Run({"--ports"}).output),
                  std::vector<std::string>{line + h.words + " (pid " + std::to_string(holder.pid()) + ")"});
    }
}

// A folder another owner keeps to himself hides its entries: a number given
// beside them could be one of them.
TEST_F(ConsoleTest, PortsNumbersNothingInAPortFolderThatCannotBeRead)
{
    RunAs nobody;
    if (::geteuid() != 0 || !RunAsNobody(m_scratch.path(), nobody))
        GTEST_SKIP() << "needs root, to run the program as \"nobody\" beside a folder of root's";
    const std::string board = m_devices.ByIdPath("usb-Zorvik_Board_0001-if00");
    ASSERT_TRUE(m_board.StartAt(board, m_scratch.path() + "/board.log", {}));
    std::filesystem::create_directories(PortFolder());
    // The entry that nobody cannot see. If the program took the unreadable folder for an empty
    // one, it would hand out COM1 a second time.
    ASSERT_EQ(::symlink("/dev/null", (PortFolder() + "/COM1").c_str()), 0);
    ASSERT_EQ(::chmod(PortFolder().c_str(), 0700), 0);
    // Opens the way down to the port folder, so that the folder itself, still 0700 and root's, is
    // what refuses.
    for (const std::string& folder : {Home(), Home() + "/.config", Home() + "/.config/ostrel2", m_devices.Path()})
        ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);

    const Outcome outcome = Run({"--ports"}, {}, nobody);
    // Unlike a folder that cannot be made, where numbers for this run are listed with status 0, an
    // unreadable one ends in an error and no list.
    EXPECT_EQ(outcome.status, 1) << outcome.output;
    EXPECT_EQ(LinesOf(outcome.output),
              std::vector<std::string> {"ostrel2: the port folder " + PortFolder() +
                                        " cannot be read (Permission denied), so no COM port is numbered"});
    // Looked at as root after the run: the old entry is untouched and no new one was added.
    EXPECT_EQ(std::filesystem::read_symlink(PortFolder() + "/COM1"), "/dev/null");
    EXPECT_FALSE(std::filesystem::exists(PortFolder() + "/COM2"));
}

} // namespace
