/*
 * Drives the view's command handlers directly against a simulated board and checks what the user,
 * the port and the board each notice. The fixture's modal hook answers the connect dialog with
 * dialogPort and dialogBaud and records each message box in boxes, so no test waits for a person.
 * The board's log of received bytes grows over a whole test, so an expected list begins with the
 * bytes of the first connect. Port indexes in the dialog count from 0, COM numbers from 1.
 */
#include "BoardFixture.h"
#include "framework/windows/TestSeams_p.h"
#include "res/resource.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// The identify is a single byte, while a select is followed by the channel number: 0x63 0x05
// chooses channel 5.
constexpr std::uint8_t kIdentify = 0x64;
constexpr std::uint8_t kSelect = 0x63;

class ViewCommandsTest : public BoardFixture {
protected:
    // PortIsFree really opens the port, so this checks that the view has let go of it and not only
    // that its flags are down.
    void ExpectIdleAndFree()
    {
        EXPECT_FALSE(view->m_bConnected);
        EXPECT_FALSE(view->m_bSampling);
        EXPECT_FALSE(view->m_link.IsOpen());
        EXPECT_TRUE(PortIsFree(dialogPort + 1));
    }

    // Waits for the three bytes a connect sends, the identify and the select of channel 0, and
    // drops the success box, so that a test finds boxes empty and a known start of the log.
    void ConnectToBoard()
    {
        StartBoard();
        Connect();
        ASSERT_TRUE(view->m_bConnected);
        BytesReceivedAfterSettling(3);
        boxes.clear();
    }
};

TEST_F(ViewCommandsTest, SuccessfulConnectSelectsChannelZeroOnlyAfterTheBox)
{
    StartBoard();
    // Any channel but 0 would do: it shows that Connect itself goes back to 0.
    view->m_nChannel = 4;
    Connect();

    EXPECT_EQ(presetsSeen, std::make_pair(0, 1)) << "the dialog opens on COM1 and 19200";
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Connected with Zorvik");
    EXPECT_EQ(boxes[0].icon, UINT(MB_ICONINFORMATION));
    EXPECT_EQ(boxes[0].bytesSoFar, Bytes{kIdentify}) << "nothing but the identify before the box";
    EXPECT_EQ(BytesReceivedAfterSettling(3), (Bytes{kIdentify, kSelect, 0x00}));
    EXPECT_TRUE(view->m_bConnected);
    EXPECT_EQ(view->m_nChannel, 0);
    EXPECT_TRUE(view->m_link.IsOpen());
}

// The switch that makes the simulator answer badly, and the text the box has to show for it.
struct FailedIdentify {
    const char* mode;
    const char* message;
};

class ViewConnectFailureTest : public ViewCommandsTest, public ::testing::WithParamInterface<FailedIdentify> {};

TEST_P(ViewConnectFailureTest, ShowsTheMessageThenClosesThePort)
{
    StartBoard({GetParam().mode});
    const auto start = std::chrono::steady_clock::now();
    Connect();
    const auto elapsed = std::chrono::steady_clock::now() - start;

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, GetParam().message);
    EXPECT_EQ(boxes[0].icon, UINT(MB_ICONERROR));
    EXPECT_TRUE(boxes[0].portHeld) << "the port stays open until the box is dismissed";
    // The hook dismisses the box at once, so this is the time Connect itself takes. The lower
    // bound holds for the wrong answers as well as for silence: a reply that does not fit must not
    // cut the wait short.
    EXPECT_GE(elapsed, std::chrono::milliseconds(490));
    EXPECT_LT(elapsed, std::chrono::milliseconds(1500));
    EXPECT_EQ(sim.ReceivedBytes(), Bytes{kIdentify});
    ExpectIdleAndFree();

    // Connect can be tried again at once.
    boxes.clear();
    Connect();
    EXPECT_EQ(boxes.size(), 1u);
    ExpectIdleAndFree();
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ViewConnectFailureTest,
    ::testing::Values(FailedIdentify{"--silent", "No response from device !"},
                      FailedIdentify{"--wrong-case", "Cannot find Zorvik on specified port"},
                      FailedIdentify{"--no-zero", "Cannot find Zorvik on specified port"},
                      FailedIdentify{"--partial", "Cannot find Zorvik on specified port"}),
    [](const ::testing::TestParamInfo<FailedIdentify>& info) {
        // gtest allows no dashes in a test's name, so "--wrong-case" becomes "wrongcase".
        std::string name;
        for (const char* p = info.param.mode; *p; ++p)
            if (std::isalnum(static_cast<unsigned char>(*p)))
                name += *p;
        return name;
    });

TEST_F(ViewCommandsTest, PortThatCannotBeOpenedNamesTheChosenNumber)
{
    StartBoard();
    struct Case {
        const char* what;
        int portIndex;
        const char* message;
    };
    // Lives outside the loop, so that its hold on COM1 outlasts the last case and can be checked
    // after it.
    CSerialLink holder;
    for (const Case& c : {Case{"no entry for COM10", 9, "Cannot open port ! COM10"},
                          Case{"no entry for COM15", 14, "Cannot open port ! COM15"},
                          Case{"COM1 held by another program", 0, "Cannot open port ! COM1"}}) {
        if (c.portIndex == 0) {
            ASSERT_TRUE(holder.Open(1, 19200));
        }
        boxes.clear();
        Connect(c.portIndex, 0);
        ASSERT_EQ(boxes.size(), 1u) << c.what;
        EXPECT_EQ(boxes[0].text, c.message) << c.what;
        EXPECT_EQ(boxes[0].icon, UINT(MB_ICONERROR));
        EXPECT_FALSE(view->m_bConnected);
        EXPECT_FALSE(view->m_link.IsOpen());
    }
    EXPECT_TRUE(holder.IsOpen()) << "the other program keeps its hold";
    // Not even an identify went out: holder only opens the port, and the view never got it.
    EXPECT_TRUE(sim.ReceivedBytes().empty());
}

TEST_F(ViewCommandsTest, PortThatCannotBeOpenedKeepsItsBoxAndTellsWhyOnStandardError)
{
    ::testing::internal::CaptureStderr();
    // Index 9 is COM10, which has no entry in the folder; the test needs no board for that.
    Connect(9, 1);
    const std::string told = ::testing::internal::GetCapturedStderr();

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Cannot open port ! COM10");
    EXPECT_EQ(told, "ostrel2: cannot open port COM10: no entry COM10 in " + ports.path() + "\n");
}

// The port map finds it anew on every Connect; the user hears it once a run.
TEST_F(ViewCommandsTest, DeviceWithoutAFreeNumberIsToldOnceOverConnects)
{
    StartBoard();
    // The board has COM1 and these links take COM2 to COM15, so no number is left for the adapter
    // made below.
    for (int port = 2; port <= 15; ++port)
        ASSERT_EQ(::symlink("/dev/null", (ports.path() + "/COM" + std::to_string(port)).c_str()), 0);
    // The fixture names this folder as the place of the machine's devices, so an entry made here
    // is found as an adapter.
    const std::string byId = ports.path() + "/no-devices/serial/by-id";
    ASSERT_TRUE(std::filesystem::create_directories(byId));
    const std::string adapter = ports.path() + "/adapter";  // a device of its own, which no entry leads to
    std::ofstream(adapter) << "";
    ASSERT_EQ(::symlink(adapter.c_str(), (byId + "/usb-X").c_str()), 0);

    ::testing::internal::CaptureStderr();
    // One capture spans both attempts, so the exact comparison below fails if the second connect
    // tells it again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        Connect();
        EXPECT_TRUE(view->m_bConnected) << "attempt " << attempt;
        view->OnDisconnect();
    }
    const std::string told = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(told, "ostrel2: no COM number is free for " + byId + "/usb-X; COM1 to COM15 are all taken\n");
}

// A user started from the desktop sees no terminal: the box itself tells why.
TEST_F(ViewCommandsTest, PortThatCannotBeOpenedGivesTheReasonBelowTheFixedText)
{
    const std::string notes = ports.path() + "/notes.txt";
    std::ofstream(notes) << "not a serial port\n";
    // The target holds a newline, escape sequences and a bell. The expected detail spells them out
    // as \n, \x1b and \a, so that they reach the box and the terminal as plain text and cannot act
    // on it.
    const std::string forged = ports.path() + "/gone\n\x1b[2J\x1b]0;title\a";
    struct Case {
        const char* what;
        int port;
        std::string target;
        std::string detail;
    } cases[] = {
        {"a link to a regular file", 1, notes,
         ports.path() + "/COM1 (" + std::filesystem::canonical(notes).string() + ") is not a terminal"},
        {"a link whose target holds control bytes", 2, forged,
         ports.path() + "/COM2 is a link to " + ports.path() +
             "/gone\\n\\x1b[2J\\x1b]0;title\\a, which leads to nothing (is the device plugged in?)"},
    };
    for (const Case& c : cases) {
        const std::string entry = ports.path() + "/COM" + std::to_string(c.port);
        // No board is started in this test, which leaves COM1 free for the test's own link.
        ASSERT_EQ(::symlink(c.target.c_str(), entry.c_str()), 0) << c.what;
        boxes.clear();
        ::testing::internal::CaptureStderr();
        Connect(c.port - 1, 1);
        const std::string told = ::testing::internal::GetCapturedStderr();

        ASSERT_EQ(boxes.size(), 1u) << c.what;
        EXPECT_EQ(boxes[0].text, "Cannot open port ! COM" + std::to_string(c.port)) << c.what;
        EXPECT_EQ(boxes[0].icon, UINT(MB_ICONERROR)) << c.what;
        EXPECT_EQ(boxes[0].detail, c.detail) << c.what;
        EXPECT_EQ(told, "ostrel2: cannot open port COM" + std::to_string(c.port) + ": " + c.detail + "\n") << c.what;
        EXPECT_FALSE(view->m_link.IsOpen());
    }
}

TEST_F(ViewCommandsTest, CancelChangesNothingAndSendsNothing)
{
    StartBoard();
    dialogResult = IDCANCEL;
    Connect();
    EXPECT_EQ(dialogsShown, 1);
    EXPECT_TRUE(boxes.empty());
    ExpectIdleAndFree();
    // Asking for one byte makes the helper wait its full 100 rounds of 10 ms, so a byte sent late
    // would still be seen.
    EXPECT_TRUE(BytesReceivedAfterSettling(1).empty());
}

TEST_F(ViewCommandsTest, ChannelWhileConnectedSelectsItOnTheBoardEveryTime)
{
    ConnectToBoard();
    // The view may have been invalidated before this point, so only the growth of the count says
    // anything about the command.
    const int before = CWndTestSeams::InvalidationCount(*view);
    view->OnChannel3();
    EXPECT_EQ(view->m_nChannel, 3);
    EXPECT_GT(CWndTestSeams::InvalidationCount(*view), before);
    view->OnChannel3();
    view->OnChannel0();
    EXPECT_EQ(view->m_nChannel, 0);
    // Three bytes come from connecting and two from each of the three channel commands, 3 + 3 * 2
    // = 9. The repeated channel 3 is sent again although nothing changes in the view.
    EXPECT_EQ(BytesReceivedAfterSettling(9),
              (Bytes{kIdentify, kSelect, 0, kSelect, 3, kSelect, 3, kSelect, 0}));
}

TEST_F(ViewCommandsTest, ChannelWhileNotConnectedDoesNothing)
{
    StartBoard();
    // Neither command below chooses 2, so either of them taking effect would show.
    view->m_nChannel = 2;
    const int before = CWndTestSeams::InvalidationCount(*view);
    view->OnChannel5();
    view->OnChannel7();
    EXPECT_EQ(view->m_nChannel, 2);
    EXPECT_EQ(CWndTestSeams::InvalidationCount(*view), before);
    EXPECT_TRUE(BytesReceivedAfterSettling(1).empty());
}

TEST_F(ViewCommandsTest, DisconnectWhileSamplingStopsAndClosesSilently)
{
    ConnectToBoard();
    view->OnStartSampling();
    view->OnDisconnect();
    // ConnectToBoard emptied the list, so a box found here could only come from sampling or
    // disconnecting.
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(CWndTestSeams::IsTimerRunning(*view, 1));
    ExpectIdleAndFree();
}

TEST_F(ViewCommandsTest, ReconnectStartsAgainOnChannelZero)
{
    ConnectToBoard();
    view->OnChannel5();
    view->OnDisconnect();
    EXPECT_EQ(view->m_nChannel, 5) << "the channel line keeps the last channel";
    Connect();
    EXPECT_EQ(view->m_nChannel, 0);
    // Three bytes from the first connect, two for channel 5 and three from the second connect make
    // 8; disconnecting sends nothing.
    const Bytes bytes = BytesReceivedAfterSettling(8);
    EXPECT_EQ(bytes, (Bytes{kIdentify, kSelect, 0, kSelect, 5, kIdentify, kSelect, 0}));
}

TEST_F(ViewCommandsTest, GuardsWarnAndChangeNothing)
{
    view->OnDisconnect();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Already Disconnected !!!");
    EXPECT_EQ(boxes[0].icon, UINT(MB_ICONEXCLAMATION));
    EXPECT_FALSE(view->m_bConnected);

    // Also clears the box of the first guard, so the count of 1 below belongs to the second
    // Connect alone.
    ConnectToBoard();
    view->OnConnect();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Already connected !!!");
    EXPECT_EQ(boxes[0].icon, UINT(MB_ICONEXCLAMATION));
    // dialogsShown is not cleared along with boxes: the 1 is the dialog of ConnectToBoard.
    EXPECT_EQ(dialogsShown, 1) << "no dialog for the guarded Connect";
    EXPECT_TRUE(view->m_bConnected);
}

TEST_F(ViewCommandsTest, EnablingRulesFollowTheState)
{
    // One row for each command, with a column for each state of the view.
    struct Expect {
        UINT id;
        bool idle, connected, sampling;
    };
    const Expect rules[] = {
        {ID_CONNECTION_CONNECT, true, false, false},
        {ID_CONNECTION_DISCONNECT, false, true, true},
        {ID_COMMANDS_STARTSAMPLING, false, true, false},
        {ID_COMMANDS_PAUSESAMPLING, false, false, true},
        {ID_CHANNELS_0, true, true, true},
        {ID_CHANNELS_7, true, true, true},
    };
    auto enabled = [this](UINT id) {
        // A new CCmdUI for each question, so that no answer carries over from the command before.
        CCmdUI ui;
        ui.m_nID = id;
        ui.DoUpdate(view.get(), TRUE);
        return bool(ui.m_bEnabled);
    };
    // The column is a pointer to a member, so one table serves all states: &Expect::sampling
    // compares the third flag of each row.
    auto check = [&](const char* state, bool Expect::*column) {
        for (const Expect& r : rules)
            EXPECT_EQ(enabled(r.id), r.*column) << state << ", command " << r.id;
    };
    check("Idle", &Expect::idle);
    ConnectToBoard();
    check("Connected", &Expect::connected);
    view->OnStartSampling();
    check("Sampling", &Expect::sampling);
    view->OnDisconnect();
    // Disconnecting straight from sampling has to bring back the first column in full, with
    // Connect enabled and Pause disabled.
    check("Idle after Disconnect", &Expect::idle);
}

}  // namespace
