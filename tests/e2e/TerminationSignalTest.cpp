// Told to end by a signal while sampling, the program ends as Exit ends it.
#include "E2eFixture.h"
#include "EnvironmentOverride.h"
#include "PortPlaceOverride.h"

#include "framework/core/Profile_p.h"
#include "link/SerialLink.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

constexpr std::uint8_t kSampleRequest = 0x61;
constexpr int kSamplesBeforeSignal = 20;
// About a second, with room for the sanitizers' exit checks.
#ifdef OSTREL2_E2E_SANITIZED
constexpr int kExitTimeoutMs = 8000;
#else
constexpr int kExitTimeoutMs = 1500;
#endif

// What the program is doing when the signal lands.
enum class Moment {
    Sampling,
    SamplingUnderAboutBox,  // a modal box over the main window
    IdentifyPause,          // Connect's blocking wait for the board's answer
};

struct SignalCase {
    const char* name;
    int signal;
    Moment moment;
};

void PrintTo(const SignalCase& c, std::ostream* out)
{
    *out << c.name;
}

const SignalCase kSignalCases[] = {
    {"Terminate", SIGTERM, Moment::Sampling},
    {"Interrupt", SIGINT, Moment::Sampling},
    {"HangUp", SIGHUP, Moment::Sampling},
    {"TerminateOverAboutBox", SIGTERM, Moment::SamplingUnderAboutBox},
    {"TerminateDuringIdentify", SIGTERM, Moment::IdentifyPause},
};

}  // namespace

class TerminationSignalTest : public E2eTest, public ::testing::WithParamInterface<SignalCase> {
protected:
    bool WaitForSamples(int count, int timeoutMs)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        do {
            const std::vector<std::uint8_t> received = m_board.ReceivedBytes();
            if (std::count(received.begin(), received.end(), kSampleRequest) >= count)
                return true;
            SleepMs(50);
        } while (std::chrono::steady_clock::now() < deadline);
        return false;
    }

    // What the next program that connects to COM1 finds.
    bool NextProgramOpensThePort()
    {
        const EnvironmentOverride ports("OSTREL2_PORTS", m_ports.path());
        const PortPlaceOverride place(PortPlaceFromEnvironment());
        CSerialLink link;
        return link.Open(1, 19200);
    }

    TempFolder m_files;
};

TEST_P(TerminationSignalTest, EndsWithStatusZeroThePortGivenBackAndTheProfileWritten)
{
    const SignalCase& c = GetParam();
    ASSERT_FALSE(m_files.path().empty());
    const std::string document = std::filesystem::canonical(m_files.path()).string() + "/notes.txt";
    std::ofstream(document) << "notes\n";
    ASSERT_TRUE(StartBoard({}));
    ASSERT_TRUE(StartProgram({}, {document}));
    if (c.moment == Moment::IdentifyPause) {
        // The dialog closes just before the port is opened and the 500 ms pause begins.
        ASSERT_TRUE(app().OpenConnectDialogAndAccept());
    } else {
        ASSERT_TRUE(app().Connect());
        ASSERT_TRUE(app().StartSampling());
        ASSERT_TRUE(WaitForSamples(kSamplesBeforeSignal, 5000)) << "sampling did not start";
    }
    if (c.moment == Moment::SamplingUnderAboutBox) {
        ASSERT_TRUE(app().OpenAboutBox());
    }

    ASSERT_EQ(::kill(app().pid(), c.signal), 0);

    ASSERT_TRUE(app().process().WaitForExit(kExitTimeoutMs)) << "still running after the signal";
    EXPECT_EQ(app().process().exitStatus(), 0) << app().Output();
    EXPECT_TRUE(NextProgramOpensThePort()) << "the port is still marked for the program that ended";
    CProfile profile(app().ConfigFolder() + "/Local AppWizard-Generated Applications/Ostrel2.ini");
    ASSERT_TRUE(profile.Load());
    EXPECT_EQ(profile.GetString("Recent File List", "File1"), document) << "the profile was not written";
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminationSignalTest, ::testing::ValuesIn(kSignalCases),
                         [](const auto& info) { return std::string(info.param.name); });
