// Answers to the identify command that are not quite the board's.
#include "E2eFixture.h"
#include "GraphChecks.h"
#include "ProcessProbe.h"

namespace {

// One answer of the simulated board and the outcome the program must reach with it.
struct IdentityCase {
    const char* name;
    std::vector<std::string> boardOptions;
    bool connects;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// IdentityCase.
void PrintTo(const IdentityCase& identity, std::ostream* out)
{
    *out << identity.name;
}

// Three answers are refused; the one with extra bytes still connects.
const IdentityCase kIdentities[] = {
    {"WrongCase", {"--wrong-case"}, false},
    {"Partial", {"--partial"}, false},
    {"NoZero", {"--no-zero"}, false},
    {"OverLong", {"--extra", "100"}, true},
};

const std::vector<std::uint8_t> kIdentify{0x64};
// What the board has received once connected: the identify byte, then 0x63 with channel number 0.
const std::vector<std::uint8_t> kIdentifyThenChannel0{0x64, 0x63, 0x00};

}  // namespace

class IdentityTest : public E2eTest, public ::testing::WithParamInterface<IdentityCase> {};

TEST_P(IdentityTest, ReportsTheOutcomeAndClosesThePortUnlessConnected)
{
    const IdentityCase& identity = GetParam();
    ASSERT_TRUE(StartBoard(identity.boardOptions));
    ASSERT_TRUE(StartProgram());
    const std::string device = DeviceOf(PortPath());
    const std::optional<CGraphPicture> idle = app().Look();
    ASSERT_TRUE(idle);
    // The line's pixels before connecting are the reference for both outcomes, so no text has to
    // be recognised.
    const std::vector<Rgb> notConnected = idle->Pixels(kConnectionLine);

    // Connect() would also dismiss the message box, and the state while it is open is what the
    // next checks look at.
    ASSERT_TRUE(app().OpenConnectDialogAndAccept());
    ASSERT_TRUE(app().MessageBoxShown(3000)) << "no message box \"Ostrel2\" after the identification";
    // Until the box is dismissed the port stays open and nothing follows the identify command.
    EXPECT_TRUE(process_probe::HoldsFile(app().pid(), device));
    EXPECT_EQ(m_board.ReceivedBytes(), kIdentify);
    ASSERT_TRUE(app().DismissMessageBox());

    ASSERT_TRUE(app().PointAt(200, 200));
    // Gives the program time to act on the dismissal before the picture is taken.
    SleepMs(300);
    const std::optional<CGraphPicture> after = app().Look();
    ASSERT_TRUE(after);
    if (identity.connects) {
        EXPECT_NE(after->Pixels(kConnectionLine), notConnected) << "not shown as connected";
        EXPECT_EQ(m_board.ReceivedBytes(), kIdentifyThenChannel0);
        EXPECT_FALSE(PortIsFree(PortPath())) << "connected, yet the port is not held";
        // Disconnecting here lets the release check below hold for both outcomes.
        ASSERT_TRUE(app().Disconnect());
    } else {
        EXPECT_EQ(after->Pixels(kConnectionLine), notConnected) << "shown as connected";
        EXPECT_EQ(m_board.ReceivedBytes(), kIdentify) << "the board was spoken to after the error";
    }
    ExpectResponsive();
    // The program is still running, so this proves that it let go of the port by itself and not by
    // exiting.
    ExpectPortReleased(device);

    ASSERT_TRUE(app().Exit());
    ASSERT_TRUE(app().process().WaitForExit(5000));
    EXPECT_EQ(app().process().exitStatus(), 0);
}

INSTANTIATE_TEST_SUITE_P(Answers, IdentityTest, ::testing::ValuesIn(kIdentities),
                         [](const ::testing::TestParamInfo<IdentityCase>& info) { return info.param.name; });
