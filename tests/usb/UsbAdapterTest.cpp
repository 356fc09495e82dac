// The whole program on the kernel's own USB serial driver: one guest runs
// every case of GuestTests.cpp in turn (a boot under TCG costs as much as a
// case), its FTDI adapter's line leading to zorvik-sim here on the host.
// Each case here reports the guest's case of the same name.
#include "GuestMachine.h"
#include "SimulatorProcess.h"
#include "TempFolder.h"

#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

// Five cases take about two and a half minutes on two cores.
constexpr int kGuestTimeoutMs = 220000;

// The guest's whole run, made by the first case that asks for it.
struct GuestSession {
    std::string skipReason;
    std::string failure;  // of the rig itself: no case could run
    std::string output;   // the guest test's
    std::string console;
};

// The cases chosen here, by the guest's names, so that a run of one case
// boots a guest for that one alone.
std::string GuestFilter()
{
    std::string filter = ::testing::GTEST_FLAG(filter);
    const std::string host = "UsbAdapterTest.", guest = "UsbAdapter.";
    for (std::size_t at = 0; (at = filter.find(host, at)) != std::string::npos; at += guest.size())
        filter.replace(at, host.size(), guest);
    return filter;
}

GuestSession RunGuest()
{
    GuestSession session;
    if (!ToolInstalled("qemu-system-x86_64")) {
        session.skipReason = "qemu-system-x86_64 is not installed (scripts/setup installs it)";
        return session;
    }
    for (const char* file : {"/vmlinuz", "/initramfs.cpio.gz"}) {
        if (::access((std::string(OSTREL2_USB_GUEST_IMAGE) + file).c_str(), R_OK) != 0) {
            session.failure = std::string("no guest image in ") + OSTREL2_USB_GUEST_IMAGE +
                              " (the test usb_guest_image makes it)";
            return session;
        }
    }
    TempFolder shared;
    SimulatorProcess board;
    if (shared.path().empty() || !board.Start(shared.path(), {})) {
        session.failure = "zorvik-sim did not start";
        return session;
    }
    const std::string line = std::filesystem::canonical(board.LinkPath()).string();
    CGuestMachine guest(shared.path());
    const std::string script = "export OSTREL2_USB_SCRATCH=" + shared.path() + "\nexec " + OSTREL2_USB_GUEST_TEST +
                               " --gtest_color=no '--gtest_filter=" + GuestFilter() + "'\n";
    if (const ::testing::AssertionResult booted = guest.Boot(line, script); !booted) {
        session.failure = booted.message();
        return session;
    }
    const ::testing::AssertionResult ended = guest.RunToEnd(kGuestTimeoutMs);
    session.output = guest.ScriptOutput();
    session.console = guest.ConsoleTail();
    if (!ended)
        session.failure = ended.message();
    return session;
}

const GuestSession& Session()
{
    static const GuestSession session = RunGuest();
    return session;
}

// What the guest printed for one case, from its start to its verdict.
std::string CaseOutput(const std::string& output, const std::string& name)
{
    const std::size_t start = output.find("[ RUN      ] " + name + "\n");
    if (start == std::string::npos)
        return {};
    const std::size_t ok = output.find("[       OK ] " + name + " (", start);
    const std::size_t failed = output.find("[  FAILED  ] " + name + " (", start);
    const std::size_t end = std::min(ok, failed);
    return output.substr(start, end == std::string::npos ? std::string::npos : output.find('\n', end) - start);
}

class UsbAdapterTest : public ::testing::Test {
protected:
    void RunInGuest(const std::string& test)
    {
        const GuestSession& session = Session();
        if (!session.skipReason.empty())
            GTEST_SKIP() << session.skipReason;
        const std::string name = "UsbAdapter." + test;
        const std::string output = CaseOutput(session.output, name);
        const bool passed = output.find("[       OK ] " + name + " (") != std::string::npos;
        EXPECT_TRUE(passed) << (session.failure.empty() ? "" : session.failure + "\n")
                            << (output.empty() ? "the guest did not run " + name + "; it said:\n" + session.output
                                               : "in the guest:\n" + output)
                            << "\nthe guest's console:\n" << session.console;
    }
};

}  // namespace

#define OSTREL2_IN_GUEST(name) \
    TEST_F(UsbAdapterTest, name) { RunInGuest(#name); }

OSTREL2_IN_GUEST(PortsNumbersTheAdapterByItsByIdNameAndGivesItsLatencyTimer)
OSTREL2_IN_GUEST(ConnectsAndSamplesAHundredTimesASecondWithTheLatencyTimerLoweredWhileConnected)
OSTREL2_IN_GUEST(ReplugKeepsTheComNumberAndSamplesAgain)
OSTREL2_IN_GUEST(UnplugWhileSamplingIsToldOnceAndTheReplugSamplesAgainOnTheSamePort)
OSTREL2_IN_GUEST(UnplugWhileConnectedIsFoundByTheNextCommand)
