// The whole program on the kernel's own USB serial driver: each case of
// GuestTests.cpp runs in a guest of its own, whose FTDI adapter's line leads
// to zorvik-sim here on the host.
#include "GuestMachine.h"
#include "SimulatorProcess.h"
#include "TempFolder.h"

#include <filesystem>
#include <unistd.h>

namespace {

constexpr int kGuestTimeoutMs = 100000;

class UsbAdapterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!ToolInstalled("qemu-system-x86_64"))
            GTEST_SKIP() << "qemu-system-x86_64 is not installed (scripts/setup installs it)";
        for (const char* file : {"/vmlinuz", "/initramfs.cpio.gz"})
            ASSERT_EQ(::access((std::string(OSTREL2_USB_GUEST_IMAGE) + file).c_str(), R_OK), 0)
                << "no guest image in " << OSTREL2_USB_GUEST_IMAGE << " (the test usb_guest_image makes it)";
        ASSERT_FALSE(m_shared.path().empty());
        ASSERT_TRUE(m_board.Start(m_shared.path(), {})) << "zorvik-sim did not start";
    }

    // Boots a guest that runs the guest's test of that name, and reports what it did.
    void RunInGuest(const std::string& test);

    TempFolder m_shared;
    SimulatorProcess m_board;
};

void UsbAdapterTest::RunInGuest(const std::string& test)
{
    const std::string line = std::filesystem::canonical(m_board.LinkPath()).string();
    CGuestMachine guest(m_shared.path());
    const std::string script = std::string("export OSTREL2_USB_SCRATCH=") + m_shared.path() + "\nexec " +
                               OSTREL2_USB_GUEST_TEST + " --gtest_color=no --gtest_filter=UsbAdapter." + test +
                               "\n";
    ASSERT_TRUE(guest.Boot(line, script));
    const ::testing::AssertionResult ended = guest.RunToEnd(kGuestTimeoutMs);
    const std::string output = guest.ScriptOutput();
    const bool passed = ended && guest.ScriptStatus() == 0 && output.find("[  PASSED  ] 1 test.") != std::string::npos;
    EXPECT_TRUE(passed) << (ended ? std::string() : std::string(ended.message()) + "\n") << "the guest's test (status "
                        << guest.ScriptStatus() << "):\n" << output << "\nthe guest's console:\n" << guest.ConsoleTail();
}

}  // namespace

// Each case here is the guest's case of the same name.
#define OSTREL2_IN_GUEST(name) \
    TEST_F(UsbAdapterTest, name) { RunInGuest(#name); }

OSTREL2_IN_GUEST(PortsNumbersTheAdapterByItsByIdNameAndGivesItsLatencyTimer)
OSTREL2_IN_GUEST(ConnectsAndSamplesAHundredTimesASecondWithTheLatencyTimerLoweredWhileConnected)
OSTREL2_IN_GUEST(ReplugKeepsTheComNumberAndSamplesAgain)
OSTREL2_IN_GUEST(UnplugWhileSamplingIsToldOnceAndTheReplugSamplesAgainOnTheSamePort)
OSTREL2_IN_GUEST(UnplugWhileConnectedIsFoundByTheNextCommand)
