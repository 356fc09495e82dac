// COM numbers given to devices that the map does not hold yet, and kept.
#include "link/PortMap.h"
#include "link/SerialLink.h"

#include "EnvironmentOverride.h"
#include "PortFolder.h"
#include "PrivateDeviceTree.h"
#include "PtyPeer.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <fcntl.h>
#include <iterator>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>
#include <unistd.h>

namespace {

using Entries = std::map<int, std::string>;

// The folder's entries COMn, each with its link text ("" for no link).
Entries EntriesOf(const std::string& folder)
{
    Entries entries;
    // Just the valid numbers are looked at; other files in the folder do not show up in the
    // result.
    for (int port = 1; port <= 15; ++port) {
        const std::string path = folder + "/COM" + std::to_string(port);
        std::error_code error;
        // Asked before exists, which follows links: an entry whose device is unplugged would count
        // as absent there, yet it has to appear with its link text.
        if (std::filesystem::is_symlink(path, error))
            entries[port] = std::filesystem::read_symlink(path).string();
        else if (std::filesystem::exists(path, error))
            entries[port] = "";
    }
    return entries;
}

// The warnings as a caller's lines would show them, one a line.
template <typename Texts>
std::string Lines(const Texts& texts)
{
    std::string lines;
    for (const std::string& text : texts)
        lines += text + "\n";
    return lines;
}

// Compares inode and device after following links, so two different paths to one terminal are
// equal. A path that leads nowhere equals nothing, not even itself.
bool SameFile(const std::string& first, const std::string& second)
{
    struct stat a {}, b {};
    return stat(first.c_str(), &a) == 0 && stat(second.c_str(), &b) == 0 && a.st_ino == b.st_ino &&
           a.st_dev == b.st_dev;
}

// A new user's machine: a home without a port folder, and a device tree of
// the test's own whose devices are pseudo-terminals.
class NewUserPorts : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_devices.Path().empty());
        for (const PtyPeer& board : m_boards)
            ASSERT_TRUE(board.IsReady());
    }

    std::string Folder() const { return m_home.path() + "/.config/ostrel2/ports"; }
    std::string Slave(int board) const { return m_boards[board].SlavePath(); }

    TempFolder m_home;
    PrivateDeviceTree m_devices;
    // The variables have to be set before m_place reads them, and the two folders have to exist
    // before the variables can name them; the order of declaration ensures both.
    EnvironmentOverride m_homeVariable {"HOME", m_home.path()};
    EnvironmentOverride m_configVariable {"XDG_CONFIG_HOME", std::nullopt};
    EnvironmentOverride m_portsVariable {"OSTREL2_PORTS", std::nullopt};
    EnvironmentOverride m_devicesVariable {"OSTREL2_DEVICES", m_devices.Path()};
    PortPlaceOverride m_place {PortPlaceFromEnvironment()};
    PtyPeer m_boards[3];
};

// Resolving a single port numbers every device found, so COM2 appears although just COM1 was asked
// for.
TEST_F(NewUserPorts, ByIdDevicesAreNumberedInNameOrderAndSerialSlotsWithoutUartGetNone)
{
    for (int index = 0; index < 4; ++index)
        ASSERT_TRUE(m_devices.LinkBuiltIn(index, Slave(2)));  // a terminal, but no UART
    // B is plugged in before A, so numbering by arrival would give the opposite map.
    ASSERT_TRUE(m_devices.PlugIn("usb-Zorvik_B-if00", Slave(1)));
    ASSERT_TRUE(m_devices.PlugIn("usb-Zorvik_A-if00", Slave(0)));

    EXPECT_EQ(ResolvePortDevice(1), Folder() + "/COM1");
    EXPECT_EQ(EntriesOf(Folder()), (Entries {{1, m_devices.ByIdPath("usb-Zorvik_A-if00")},
                                             {2, m_devices.ByIdPath("usb-Zorvik_B-if00")}}));

    // The map's text alone does not prove where COM1 leads; a byte written through it has to come
    // out at board 0, the one behind usb-Zorvik_A-if00.
    CSerialLink link;
    ASSERT_TRUE(link.Open(1, 19200));
    const unsigned char identify = 0x64;
    ASSERT_EQ(link.WriteBytes(&identify, 1), 1);
    EXPECT_EQ(m_boards[0].Receive(1, std::chrono::milliseconds(1000)), Bytes {0x64});
}

// Each step changes the devices, then resolves a port and looks at the map.
TEST_F(NewUserPorts, NumbersAreKeptWhileDevicesComeAndGo)
{
    // "usb-0" sorts before "usb-A" but arrives later. It gets 2, since a number once given is not
    // handed out again for the sake of name order.
    const std::string a = m_devices.ByIdPath("usb-A"), b = m_devices.ByIdPath("usb-B"),
                      zero = m_devices.ByIdPath("usb-0");
    struct Step {
        const char* what;
        std::function<bool()> change;
        Entries expected;
    };
    // Unplugging leaves A's entry dangling and its number reserved, so B gets 3 and not the
    // apparently idle 1. When A returns under the same name its old link works again and nothing
    // has to be written.
    const Step steps[] = {
        {"A plugged in", [&] { return m_devices.PlugIn("usb-A", Slave(0)); }, {{1, a}}},
        {"a device that sorts first", [&] { return m_devices.PlugIn("usb-0", Slave(1)); }, {{1, a}, {2, zero}}},
        {"A unplugged", [&] { return m_devices.Unplug("usb-A"); }, {{1, a}, {2, zero}}},
        {"B plugged in", [&] { return m_devices.PlugIn("usb-B", Slave(2)); }, {{1, a}, {2, zero}, {3, b}}},
        {"A back", [&] { return m_devices.PlugIn("usb-A", Slave(0)); }, {{1, a}, {2, zero}, {3, b}}},
    };
    for (const Step& step : steps) {
        ASSERT_TRUE(step.change()) << step.what;
        // Called for its effect on the folder; the path it returns does not matter here.
        ResolvePortDevice(1);
        EXPECT_EQ(EntriesOf(Folder()), step.expected) << "after " << step.what;
    }
    EXPECT_TRUE(SameFile(ResolvePortDevice(1), Slave(0)));
}

TEST_F(NewUserPorts, RealUartKeepsTheNumberOfItsSerialSlot)
{
    // Looks for the first of ttyS0 to ttyS3 whose type in sysfs is not 0, the value of a slot
    // without a UART. The test depends on the machine's hardware and is skipped where there is
    // none.
    int uart = -1;
    for (int index = 0; index < 4 && uart < 0; ++index) {
        std::ifstream type("/sys/class/tty/ttyS" + std::to_string(index) + "/type");
        int value = 0;
        if (type >> value && value != 0)
            uart = index;
    }
    if (uart < 0)
        GTEST_SKIP() << "this machine has no UART at ttyS0 to ttyS3";
    // Only the slot found gets the real device; the others lead to a pseudo-terminal and must stay
    // without a number.
    for (int index = 0; index < 4; ++index)
        ASSERT_TRUE(m_devices.LinkBuiltIn(index, index == uart ? "/dev/ttyS" + std::to_string(uart) : Slave(2)));
    ASSERT_TRUE(m_devices.PlugIn("usb-A", Slave(0)));

    ResolvePortDevice(1);
    // The serial slot's number is fixed at index + 1, and the USB device takes the lowest one
    // left: a UART at ttyS0 is COM1 and pushes usb-A to COM2, while one at ttyS2 is COM3 and
    // leaves COM1 to usb-A.
    const int byIdNumber = uart == 0 ? 2 : 1;
    EXPECT_EQ(EntriesOf(Folder()),
              (Entries {{uart + 1, m_devices.BuiltInPath(uart)}, {byIdNumber, m_devices.ByIdPath("usb-A")}}));
}

TEST_F(NewUserPorts, FolderThatCannotBeMadeGivesNumbersForThisRunAndSaysWhyOnce)
{
    // A plain file as the parent makes creating the folder fail for any user, root included, which
    // removing permissions would not achieve.
    const std::string notAFolder = m_home.path() + "/config-file";
    std::ofstream(notAFolder) << "a file where a folder would have to be\n";
    EnvironmentOverride unmakeable("OSTREL2_PORTS", notAFolder + "/ports");
    const PortPlaceOverride place(PortPlaceFromEnvironment());
    ASSERT_TRUE(m_devices.PlugIn("usb-A", Slave(0)));

    std::vector<std::string> warnings;
    // With no folder to hold entries, the device's own path is returned in place of an entry's.
    EXPECT_EQ(ResolvePortDevice(1, &warnings), m_devices.ByIdPath("usb-A"));
    EXPECT_EQ(ResolvePortDevice(2, &warnings), "");
    ASSERT_TRUE(m_devices.PlugIn("usb-B", Slave(1)));
    // usb-B takes 2 and usb-A still has 1 afterwards, so the numbers given are remembered between
    // calls in the same process.
    EXPECT_EQ(ResolvePortDevice(2, &warnings), m_devices.ByIdPath("usb-B"));
    EXPECT_EQ(ResolvePortDevice(1, &warnings), m_devices.ByIdPath("usb-A"));
    CSerialLink link;
    EXPECT_TRUE(link.Open(1, 19200));
    // The link resolves the port too. Its warnings join the same list, so the single line expected
    // below also shows that Open did not repeat the message.
    warnings.insert(warnings.end(), link.PortMapWarnings().begin(), link.PortMapWarnings().end());
    const std::string told = Lines(warnings);

    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
    EXPECT_NE(told.find(notAFolder + "/ports"), std::string::npos) << told;
    EXPECT_NE(told.find("this run only"), std::string::npos) << told;
    // Nothing was created at the place that failed, and the message has to name that very path.
    EXPECT_FALSE(std::filesystem::exists(notAFolder + "/ports"));
}

// The links go into the port folder, where a relative path would be read
// against the port folder instead of where the program was started.
TEST_F(NewUserPorts, RelativeDeviceTreeIsTakenFromTheWorkingFolder)
{
    ASSERT_TRUE(m_devices.PlugIn("usb-A", Slave(0)));
    // The tree's absolute path is noted first, because the working folder is about to change.
    const std::filesystem::path tree = m_devices.Path();
    const std::filesystem::path started = std::filesystem::current_path();
    std::filesystem::current_path(tree.parent_path());
    // The value has a leading "./" and a trailing slash, yet the link text expected below is the
    // plain absolute path, so both have to disappear.
    EnvironmentOverride relative("OSTREL2_DEVICES", "./" + tree.filename().string() + "/");
    const PortPlaceOverride place(PortPlaceFromEnvironment());

    const std::string device = ResolvePortDevice(1);
    // The working folder belongs to the whole process, so it is put back before the checks. COM1
    // is then followed from a different folder than the one it was resolved in.
    std::filesystem::current_path(started);

    EXPECT_EQ(device, Folder() + "/COM1");
    EXPECT_EQ(EntriesOf(Folder()), (Entries {{1, m_devices.ByIdPath("usb-A")}}));
    EXPECT_TRUE(SameFile(Folder() + "/COM1", Slave(0))) << "COM1 leads to the device from any working folder";
}

// Several programs started at once on a machine without a port folder (a
// desktop session starting them, a script): each must see the one folder
// that won, with the device numbered in it, and none say a word.
TEST_F(NewUserPorts, ProgramsStartedTogetherAgreeOnTheFolderThatWasMade)
{
    // A race shows itself only now and then, so the start is repeated: 30 rounds of 8 processes,
    // 240 in all.
    constexpr int kRounds = 30;
    constexpr int kPrograms = 8;
    ASSERT_TRUE(m_devices.PlugIn("usb-A", Slave(0)));
    const std::string told = m_home.path() + "/told";
    for (int round = 0; round < kRounds; ++round) {
        // Each round begins without a port folder, so making it is contested again.
        std::filesystem::remove_all(m_home.path() + "/.config");
        // The pipe is a starting gate. A read on it blocks while any write end is open and returns
        // at once when the last one closes, which releases all the children together.
        int start[2];
        ASSERT_EQ(pipe(start), 0);
        std::vector<pid_t> programs;
        for (int program = 0; program < kPrograms; ++program) {
            const pid_t child = fork();
            if (child == 0) {
                // All children write to one file, and O_APPEND keeps one message from overwriting
                // another.
                const int log = open(told.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
                dup2(log, STDERR_FILENO);
                // The child inherited a write end as well; keeping it open would hold the gate
                // shut for itself and the others.
                close(start[1]);
                char go;
                (void)!read(start[0], &go, 1);  // all begin when the parent lets go
                const PortMap map = CurrentPortMap();
                // The map must list exactly one port, numbered 1, with its entry in the final
                // folder. A program that saw a half-made folder, or gave numbers for itself alone,
                // fails one of these conditions.
                const bool agreed = map.warnings.empty() && map.ports.size() == 1 && map.ports[0].port == 1 &&
                                    map.ports[0].entry == Folder() + "/COM1" &&
                                    map.ports[0].target == m_devices.ByIdPath("usb-A");
                // Leaves without running destructors, which in a forked copy would act on the
                // parent's folders and terminals.
                _exit(agreed ? 0 : 1);
            }
            programs.push_back(child);
        }
        close(start[0]);
        // Closing the parent's write end is what lets the children go, so it comes after the last
        // fork.
        close(start[1]);
        for (pid_t child : programs) {
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round << ": a program's map "
                                                                          "was not the folder's";
        }
        // Read after every child has been waited for, so nothing can still be written to it.
        std::ifstream log(told);
        const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
        ASSERT_EQ(text, "") << "round " << round;
        EXPECT_EQ(EntriesOf(Folder()), (Entries {{1, m_devices.ByIdPath("usb-A")}})) << "round " << round;
    }
}

// A folder the user made: what is in it stays exactly as it is.
class UsersPortFolder : public ::testing::Test {
protected:
    PortFolder m_folder;
    PrivateDeviceTree m_devices;
    // PortFolder installs a place with an empty device tree. This later override keeps its folder
    // but puts the private tree in use, and so has to be declared after both.
    PortPlaceOverride m_place {m_folder.Path(), m_devices.Path()};
    PtyPeer m_boards[2];
};

// A number is taken as soon as an entry exists, whatever it is: a link to something that is no
// serial port, a plain file or a dangling link. With 1, 2, 3 and 5 in use, usb-Y gets 4.
TEST_F(UsersPortFolder, NewDeviceTakesTheLowestFreeNumberAndNoEntryChanges)
{
    ASSERT_TRUE(m_folder.LinkPort(1, "/dev/null"));
    ASSERT_TRUE(m_folder.MakeRegularFileEntry(2));
    ASSERT_TRUE(m_folder.LinkPort(3, m_folder.Path() + "/unplugged"));
    ASSERT_TRUE(m_folder.LinkPort(5, m_boards[0].SlavePath()));
    // The same terminal under another name. Devices are compared by what they lead to, so usb-X
    // gets no second number.
    ASSERT_TRUE(m_devices.PlugIn("usb-X", m_boards[0].SlavePath()));  // what COM5 names already
    ASSERT_TRUE(m_devices.PlugIn("usb-Y", m_boards[1].SlavePath()));

    EXPECT_EQ(ResolvePortDevice(4), m_folder.EntryPath(4));
    EXPECT_EQ(EntriesOf(m_folder.Path()), (Entries {{1, "/dev/null"}, {2, ""}, {3, m_folder.Path() + "/unplugged"},
                                                    {4, m_devices.ByIdPath("usb-Y")},
                                                    {5, m_boards[0].SlavePath()}}));
}

// A full map is no failure for the existing ports: they still resolve, and the device left over is
// reported by its path.
TEST_F(UsersPortFolder, DeviceFindsNoFreeNumberAndIsToldOnce)
{
    for (int port = 1; port <= 15; ++port)
        ASSERT_TRUE(m_folder.LinkPort(port, "/dev/null"));
    ASSERT_TRUE(m_devices.PlugIn("usb-X", m_boards[0].SlavePath()));

    std::vector<std::string> warnings;
    EXPECT_EQ(ResolvePortDevice(1, &warnings), m_folder.EntryPath(1));
    EXPECT_EQ(ResolvePortDevice(2, &warnings), m_folder.EntryPath(2));
    // Each resolution finds it anew, in the same words, which the caller says once.
    const std::string told = Lines(std::set<std::string>(warnings.begin(), warnings.end()));

    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
    EXPECT_NE(told.find(m_devices.ByIdPath("usb-X")), std::string::npos) << told;
    // None of the fifteen entries was replaced to make room for the new device.
    for (const auto& [port, text] : EntriesOf(m_folder.Path()))
        EXPECT_EQ(text, "/dev/null") << "COM" << port;
}

} // namespace
