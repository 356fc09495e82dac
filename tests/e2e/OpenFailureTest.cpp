// Ports that cannot be opened: the error box, and nothing held afterwards.
#include "E2eFixture.h"
#include "ProcessProbe.h"

#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The reasons for which opening the port fails; each needs its own preparation and its own
// clean-up in the test.
enum class PortFault { HeldByAnotherProgram, NotATerminal, NoReadPermission };

struct OpenFailureCase {
    const char* name;
    PortFault fault;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const OpenFailureCase& failure, std::ostream* out)
{
    *out << failure.name;
}

const OpenFailureCase kOpenFailures[] = {
    {"HeldByAnotherProgram", PortFault::HeldByAnotherProgram},
    {"NotATerminal", PortFault::NotATerminal},
    {"NoReadPermission", PortFault::NoReadPermission},
};

constexpr char kRegularFileContent[] = "notes that are not a serial port\n";

// A file that cannot be opened reads as an empty string.
std::string ReadWhole(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace

class OpenFailureTest : public E2eTest, public ::testing::WithParamInterface<OpenFailureCase> {};

TEST_P(OpenFailureTest, ShowsTheErrorAndHoldsNothing)
{
    const PortFault fault = GetParam().fault;
    RunAs user;
    // Lives outside the branch below so that the port stays held until it is released near the
    // end.
    std::unique_ptr<CPortHolder> holder;
    if (fault == PortFault::NotATerminal) {
        // The temporary stream is closed at the end of this statement, so the content is on file
        // before the program starts.
        std::ofstream(PortPath()) << kRegularFileContent;
    } else {
        ASSERT_TRUE(StartBoard({}));
    }
    // Resolved only now, because the port entry has to exist before it can be followed.
    const std::string device = DeviceOf(PortPath());
    if (fault == PortFault::HeldByAnotherProgram) {
        holder = std::make_unique<CPortHolder>(PortPath());
        ASSERT_TRUE(holder->holding());
    }
    if (fault == PortFault::NoReadPermission) {
        // Root may open a file whatever its mode, so the program has to run as another user for
        // the missing permission to count.
        if (::geteuid() == 0 && !RunAsNobody(m_ports.path(), user))
            GTEST_SKIP() << "running as root, and the program cannot be run as a user \"nobody\" who lacks the permission";
        // Mode 0222 leaves write permission only, for the owner too, so opening the device for
        // reading fails.
        ASSERT_EQ(::chmod(device.c_str(), 0222), 0);
    }
    ASSERT_TRUE(StartProgram(user));

    ASSERT_TRUE(app().OpenConnectDialogAndAccept());
    ASSERT_TRUE(app().MessageBoxShown(3000)) << "no message box \"Ostrel2\" after a port that cannot be opened";
    EXPECT_FALSE(process_probe::HoldsFile(app().pid(), device)) << "the port is open while the error shows";
    ASSERT_TRUE(app().DismissMessageBox());
    EXPECT_FALSE(process_probe::HoldsFile(app().pid(), device));
    ExpectResponsive();

    if (fault == PortFault::NotATerminal) {
        EXPECT_EQ(ReadWhole(PortPath()), kRegularFileContent) << "the file was changed";
    } else {
        // Not even the identify byte may reach a board whose port could not be opened.
        EXPECT_TRUE(m_board.ReceivedBytes().empty()) << "bytes reached a port that was not opened";
    }
    // The release check below takes the port itself and would fail while the holder has it.
    if (holder)
        holder->Release();
    // Gives the owner read and write permission back, which the release check needs to open the
    // port.
    if (fault == PortFault::NoReadPermission)
        ::chmod(device.c_str(), 0620);
    ExpectPortReleased(device);

    ASSERT_TRUE(app().Exit());
    ASSERT_TRUE(app().process().WaitForExit(5000));
    EXPECT_EQ(app().process().exitStatus(), 0);
}

// The name becomes the end of the test's name, as in
// Ports/OpenFailureTest.ShowsTheErrorAndHoldsNothing/NotATerminal.
INSTANTIATE_TEST_SUITE_P(Ports, OpenFailureTest, ::testing::ValuesIn(kOpenFailures),
                         [](const ::testing::TestParamInfo<OpenFailureCase>& info) { return info.param.name; });
