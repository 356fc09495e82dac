// The system takes the port away (the board's line hangs up, as an unplugged
// adapter's does): whatever meets it first leaves the port as Disconnect
// would and tells the user once.
#include "BoardFixture.h"
#include "framework/windows/TestSeams_p.h"

#include <QApplication>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <unistd.h>

namespace {

constexpr int kSamplesBeforeHangUp = 3;
constexpr int kChosenPort = 7;  // not the simulator's own COM1: the messages name what the user chose
const std::string kReason =
    "COM7 went away: its device was unplugged or switched off. Connect opens it again once it is back.";

// Whether any descriptor of this process still leads to device (whose node
// may be gone, which /proc shows as "(deleted)").
bool HoldsDescriptorTo(const std::string& device)
{
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
        if (!error && (target == device || target == device + " (deleted)"))
            return true;
    }
    return false;
}

struct LossFinder {
    const char* name;
    std::function<void(COstrel2View&)> act;
};

class ViewLostPortTest : public BoardFixture, public ::testing::WithParamInterface<LossFinder> {
protected:
    void SetUp() override
    {
        BoardFixture::SetUp();
        StartBoard({"--hangup-after", std::to_string(kSamplesBeforeHangUp)});
        device = std::filesystem::read_symlink(sim.LinkPath()).string();
        ASSERT_FALSE(device.empty());
        const std::string chosen = ports.path() + "/COM" + std::to_string(kChosenPort);
        ASSERT_EQ(::symlink(device.c_str(), chosen.c_str()), 0);
        Connect(kChosenPort - 1);
        ASSERT_TRUE(view->m_bConnected);
        boxes.clear();
    }

    // The board answers its samples, then hangs up; the view has not yet
    // been near the port since.
    void BoardAnswersThenHangsUp()
    {
        for (int tick = 0; tick < kSamplesBeforeHangUp; ++tick)
            view->OnTimer(1);
        for (int wait = 0; wait < 300 && std::filesystem::exists(device); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_FALSE(std::filesystem::exists(device)) << "the board did not hang up";
        ASSERT_TRUE(view->m_bConnected);
        ASSERT_TRUE(boxes.empty()) << "a board that answered was taken for gone";
    }

    std::string device;
};

TEST_P(ViewLostPortTest, LeavesThePortAtOnceAndTellsTheUserOnce)
{
    BoardAnswersThenHangsUp();
    const int invalidations = CWndTestSeams::InvalidationCount(*view);
    ::testing::internal::CaptureStderr();
    GetParam().act(*view);
    // Nothing more is said however the user goes on.
    view->OnTimer(1);
    view->OnChannel2();
    view->OnStartSampling();
    view->OnPauseSampling();
    const std::string told = ::testing::internal::GetCapturedStderr();

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Connection lost ! COM7");
    EXPECT_EQ(boxes[0].icon, UINT(MB_ICONERROR));
    EXPECT_EQ(boxes[0].detail, kReason);
    EXPECT_FALSE(boxes[0].linkOpen) << "the port is let go before the box";
    EXPECT_EQ(told, "ostrel2: " + kReason + "\n");
    EXPECT_FALSE(view->m_bConnected);
    EXPECT_FALSE(view->m_bSampling);
    EXPECT_FALSE(CWndTestSeams::IsTimerRunning(*view, 1));
    EXPECT_FALSE(view->m_link.IsOpen());
    EXPECT_FALSE(HoldsDescriptorTo(device));
    EXPECT_GT(CWndTestSeams::InvalidationCount(*view), invalidations) << "\"Not Connected\" waits for a repaint";
}

INSTANTIATE_TEST_SUITE_P(
    Finders, ViewLostPortTest,
    ::testing::Values(LossFinder{"SamplingTick", [](COstrel2View& v) { v.OnTimer(1); }},
                      LossFinder{"ChannelCommand", [](COstrel2View& v) { v.OnChannel5(); }},
                      LossFinder{"StartSampling",
                                 [](COstrel2View& v) {
                                     v.OnStartSampling();
                                     const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
                                     while (v.m_bConnected && std::chrono::steady_clock::now() < deadline)
                                         QApplication::processEvents(QEventLoop::AllEvents, 10);
                                 }}),
    [](const auto& info) { return std::string(info.param.name); });

// The channel line keeps the channel the board last took.
TEST_F(ViewLostPortTest, ChannelCommandThatFindsThePortGoneLeavesTheChannelShown)
{
    BoardAnswersThenHangsUp();
    ::testing::internal::CaptureStderr();
    view->OnChannel5();
    ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(view->m_nChannel, 0);
}

TEST_F(ViewLostPortTest, ConnectReachesTheBoardOnceItIsBack)
{
    BoardAnswersThenHangsUp();
    ::testing::internal::CaptureStderr();
    view->OnTimer(1);
    ::testing::internal::GetCapturedStderr();
    ASSERT_FALSE(view->m_bConnected);

    sim.Stop();
    StartBoard();
    const std::string chosen = ports.path() + "/COM" + std::to_string(kChosenPort);
    std::filesystem::remove(chosen);
    ASSERT_EQ(::symlink(std::filesystem::read_symlink(sim.LinkPath()).c_str(), chosen.c_str()), 0);
    boxes.clear();
    Connect(kChosenPort - 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Connected with Zorvik");
    EXPECT_TRUE(view->m_bConnected);
    view->OnChannel3();
    view->OnTimer(1);
    EXPECT_TRUE(view->m_bConnected);
    EXPECT_EQ(boxes.size(), 1u);
}

}  // namespace
