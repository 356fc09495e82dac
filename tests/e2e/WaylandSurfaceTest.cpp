// A view inside its frame under a real Wayland compositor (sway, headless,
// its pixman renderer): its pictures reach the screen from buffers shared
// with the compositor, on a subsurface of its own, pixel for pixel as they
// were drawn. Built once for an output of scale 1 and once for scale 2, where
// each of the view's pixels is a 2 x 2 block of the output's.
#include "ChildProcess.h"
#include "Screenshot.h"
#include "SequenceView.h"
#include "SurfaceTestMain.h"

#include "framework/docview/View.h"
#include "framework/windows/WindowSurface_p.h"
#include "framework/windows/Wnd_p.h"

#include <QImage>
#include <QPalette>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#ifndef OSTREL2_OUTPUT_SCALE
#define OSTREL2_OUTPUT_SCALE 1
#endif

namespace {

constexpr int kScale = OSTREL2_OUTPUT_SCALE;
constexpr int kViewX = 24, kViewY = 40;  // the view's place in its frame
constexpr int kViewW = 200, kViewH = 150;

// sway refuses to run as root: it runs as nobody, with a runtime folder of
// its own that this process, root, may reach too.
class CSwaySession {
public:
    bool Start()
    {
        const passwd* nobody = getpwnam("nobody");
        if (!nobody || !ToolInstalled("sway") || !ToolInstalled("grim"))
            return Fail("sway, grim or the user nobody is missing");
        char folder[] = "/tmp/ostrel2-sway.XXXXXX";
        if (!mkdtemp(folder))
            return Fail("no runtime folder");
        m_runtime = folder;
        if (chown(folder, nobody->pw_uid, nobody->pw_gid) != 0 || chmod(folder, 0700) != 0)
            return Fail("the runtime folder cannot be given to nobody");
        const std::string config = m_runtime + "/config";
        std::ofstream(config) << "output HEADLESS-1 resolution 1280x960 scale " << kScale
                              << "\nxwayland disable\ndefault_border none\ndefault_floating_border none\n"
                              // grim draws the cursor into its pictures: it is hidden at once
                              << "seat seat0 hide_cursor 100\n";
        chown(config.c_str(), nobody->pw_uid, nobody->pw_gid);
        ChildLaunch launch;
        launch.argv = {"sway", "-c", config};
        launch.environment = {"XDG_RUNTIME_DIR=" + m_runtime, "HOME=" + m_runtime, "WLR_BACKENDS=headless",
                              "WLR_RENDERER=pixman", "WLR_LIBINPUT_NO_DEVICES=1", "WAYLAND_DISPLAY="};
        launch.outputFile = m_runtime + "/sway.log";
        launch.uid = nobody->pw_uid;
        launch.gid = nobody->pw_gid;
        if (!m_sway.Start(launch))
            return Fail("sway did not start");
        for (int i = 0; i < 100; ++i) {
            for (const auto& entry : std::filesystem::directory_iterator(m_runtime)) {
                const std::string name = entry.path().filename().string();
                if (name.rfind("wayland-", 0) == 0 && name.find(".lock") == std::string::npos)
                    m_display = name;
                if (name.rfind("sway-ipc.", 0) == 0)
                    m_ipc = entry.path().string();
            }
            if (!m_display.empty() && !m_ipc.empty())
                return true;
            usleep(50000);
        }
        return Fail("sway made no display");
    }

    void Stop()
    {
        m_sway.Stop();
        std::error_code ignored;
        std::filesystem::remove_all(m_runtime, ignored);
    }

    const std::string& runtime() const { return m_runtime; }
    const std::string& display() const { return m_display; }
    const std::string& ipc() const { return m_ipc; }
    const std::string& error() const { return m_error; }

private:
    bool Fail(const std::string& why)
    {
        m_error = why;
        return false;
    }

    CChildProcess m_sway;
    std::string m_runtime, m_display, m_ipc, m_error;
};

// The output's pixels of a rectangle given in the compositor's logical
// coordinates, at the output's scale.
QImage Grab(const QRect& logical)
{
    std::string ppm;
    const std::string geometry = std::to_string(logical.x()) + "," + std::to_string(logical.y()) + " " +
                                 std::to_string(logical.width()) + "x" + std::to_string(logical.height());
    if (RunTool({"grim", "-t", "ppm", "-g", geometry, "-"}, 10000, &ppm) != 0)
        return {};
    QImage image;
    image.loadFromData(reinterpret_cast<const uchar*>(ppm.data()), int(ppm.size()), "PPM");
    return image.convertToFormat(QImage::Format_RGB32);
}

// Where sway put the frame: the rectangle of its one window, logical.
QRect FramePlace()
{
    std::string tree;
    if (RunTool({"swaymsg", "-t", "get_tree", "-r"}, 5000, &tree) != 0)
        return {};
    // The tree's only client window is the frame; its rect is the last one
    // before its app's name in sway's order of keys.
    const std::size_t app = tree.find("\"app_id\"");
    const std::size_t rect = tree.rfind("\"rect\"", app);
    if (app == std::string::npos || rect == std::string::npos)
        return {};
    int x = 0, y = 0, w = 0, h = 0;
    if (std::sscanf(tree.c_str() + rect, "\"rect\": { \"x\": %d, \"y\": %d, \"width\": %d, \"height\": %d", &x, &y,
                    &w, &h) != 4)
        return {};
    return QRect(x, y, w, h);
}

// A plain frame around the view, painted by Qt, as the main frame is.
class ViewInFrame : public testing::Test {
protected:
    // margin: the frame's own pixels on each side of the view.
    explicit ViewInFrame(QPoint margin = QPoint(kViewX, kViewY)) : m_margin(margin) {}

    void SetUp() override
    {
        ASSERT_TRUE(m_frame.Create(nullptr, "Frame", WS_OVERLAPPED | WS_CAPTION,
                                   CRect(0, 0, kViewW + 2 * m_margin.x(), kViewH + 2 * m_margin.y()), nullptr, 0));
        QWidget* frame = m_frame.GetPeer();
        frame->setAutoFillBackground(true);
        frame->setPalette(QPalette(QColor(200, 200, 200)));
        m_view.valueText = true;
        ASSERT_TRUE(m_view.Create(&m_frame, CRect(m_margin.x(), m_margin.y(), m_margin.x() + kViewW,
                                                  m_margin.y() + kViewH)));
        m_peer = m_view.GetPeer();
        m_peer->show();
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_view.paints > 0; }, 3000));
    }
    void TearDown() override { m_frame.DestroyWindow(); }

    // The output's pixels of the view, each compared with its block of the
    // last picture; -1 when the screen could not be read.
    int WrongPixels()
    {
        QTest::qWait(200);  // the last frame callback, and the compositor's repaint
        const QRect frame = FramePlace();
        if (frame.isEmpty())
            return -1;
        const QImage shown = Grab(QRect(frame.x() + m_margin.x(), frame.y() + m_margin.y(), kViewW, kViewH));
        return CountWrongPixels(shown, m_view.picture, kScale, "output pixel");
    }

    void ShowNextPicture()
    {
        ++m_view.frame;
        m_view.Invalidate(FALSE);
        m_view.UpdateWindow();
    }

    const QPoint m_margin;
    CWnd m_frame;
    CSequenceView m_view;
    QWidget* m_peer = nullptr;
};

TEST_F(ViewInFrame, ShowsThePictureExactlyAtTheOutputsScale)
{
    ASSERT_TRUE(m_peer->testAttribute(Qt::WA_PaintOnScreen)) << "the view paints through Qt, not from shared buffers";
    ASSERT_EQ(m_peer->devicePixelRatio(), kScale);
    EXPECT_EQ(WrongPixels(), 0);
}

// Frames come faster than the compositor asks for them, some committed and
// some replaced before they are; when they stop, the output holds the last
// one, exactly, rows changed by different frames in different buffers.
class FramesInFrame : public ViewInFrame, public testing::WithParamInterface<bool> {};

TEST_P(FramesInFrame, ShowsTheLastOfFramesFasterThanTheCompositorAsksExactly)
{
    ASSERT_TRUE(m_peer->testAttribute(Qt::WA_PaintOnScreen));
    m_view.lineAcross = GetParam();
    for (m_view.frame = 1; m_view.frame <= 40; ++m_view.frame) {
        const int before = m_view.paints;
        m_view.Invalidate(FALSE);
        m_view.UpdateWindow();
        EXPECT_EQ(m_view.paints, before + 1);
        if (m_view.frame % 8 == 0)
            QTest::qWait(25);  // a frame callback passes: what is queued is committed
    }
    EXPECT_EQ(WrongPixels(), 0);
}

INSTANTIATE_TEST_SUITE_P(Changes, FramesInFrame, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "EveryRow" : "AFewRows";
                         });

// The view moved inside its frame (a menu bar came above it): its surface
// moves with it, and the frame's own pixels show where it was.
TEST_F(ViewInFrame, FollowsTheViewWhenItMovesInsideItsFrame)
{
    m_peer->move(kViewX, kViewY + 10);
    m_view.frame = 5;
    m_view.Invalidate(FALSE);
    m_view.UpdateWindow();
    m_peer->move(kViewX, kViewY);
    m_view.frame = 6;
    m_view.Invalidate(FALSE);
    m_view.UpdateWindow();
    EXPECT_EQ(WrongPixels(), 0);
}

// Hidden and shown again, the frame gets a new surface from Qt: the view's
// picture is shown again, nothing of the old surface covers it.
TEST_F(ViewInFrame, ShowsThePictureAgainAfterTheFrameWasHiddenAndShown)
{
    QWidget* frame = m_frame.GetPeer();
    frame->hide();
    QTest::qWait(100);
    m_view.frame = 7;
    m_view.Invalidate(FALSE);  // presented while hidden
    m_view.UpdateWindow();
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    m_view.frame = 8;
    m_view.Invalidate(FALSE);
    const int before = m_view.paints;
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_view.paints > before; }, 3000));
    EXPECT_EQ(WrongPixels(), 0);
}

// The view over all of its frame: nothing of the frame's own surface is
// seen, and a compositor may ask it for no frames (Qt then takes the window
// for hidden); the view's pictures still go out.
class ViewOverWholeFrame : public ViewInFrame {
protected:
    ViewOverWholeFrame() : ViewInFrame(QPoint(0, 0)) {}
};

TEST_F(ViewOverWholeFrame, ShowsEachNewPictureThoughTheFramesSurfaceIsCovered)
{
    ASSERT_TRUE(m_peer->testAttribute(Qt::WA_PaintOnScreen));
    for (int i = 0; i < 4; ++i) {
        QTest::qWait(300);  // longer than Qt waits for its own surface's frames
        ShowNextPicture();
        EXPECT_EQ(WrongPixels(), 0) << "picture " << m_view.frame;
    }
}

// Another window over the whole frame: the compositor asks the view's
// surface for no frames, yet the window's clock goes on at about the
// output's refresh, and the newest picture shows once the window is uncovered.
TEST_F(ViewInFrame, KeepsItsClockAndNewestPictureWhileAnotherWindowCoversIt)
{
    WindowSurface* surface = CWndPrivate::Surface(m_view);
    ASSERT_NE(surface, nullptr);
    ASSERT_TRUE(m_peer->testAttribute(Qt::WA_PaintOnScreen)) << "the view paints through Qt";
    FrameClock& frames = surface->Frames();
    QWidget cover;
    cover.setFixedSize(m_frame.GetPeer()->size() + QSize(200, 200));  // floating, centred over the frame
    cover.setAutoFillBackground(true);
    cover.setPalette(QPalette(QColor(40, 90, 160)));
    cover.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cover));
    QTest::qWait(300);

    int wakes = 0;
    const auto wake = [&] {
        ++wakes;
        return true;
    };
    for (int i = 0; i < 5; ++i) {
        ShowNextPicture();
        frames.RequestFrame(wake);
        EXPECT_TRUE(QTest::qWaitFor([&] { return wakes == i + 1; }, 1000)) << "no frame while covered";
    }
    cover.hide();
    EXPECT_EQ(WrongPixels(), 0);
}

// The compositor's frame callbacks serve as the window's clock: each wake
// asked for comes once, from the event loop, also when nothing was drawn.
TEST_F(ViewInFrame, WakesAtTheCompositorsNextFrame)
{
    WindowSurface* surface = CWndPrivate::Surface(m_view);
    ASSERT_NE(surface, nullptr);
    ASSERT_TRUE(m_peer->testAttribute(Qt::WA_PaintOnScreen)) << "the view's surface keeps no frame callbacks";
    FrameClock& frames = surface->Frames();
    int wakes = 0;
    const auto wake = [&] {
        ++wakes;
        return true;
    };
    frames.RequestFrame(wake);
    frames.RequestFrame(wake);
    EXPECT_EQ(wakes, 0) << "woken before the compositor asked for a frame";
    ASSERT_TRUE(QTest::qWaitFor([&] { return wakes == 2; }, 2000));
    frames.RequestFrame(wake);
    ASSERT_TRUE(QTest::qWaitFor([&] { return wakes == 3; }, 2000));
    QTest::qWait(100);
    EXPECT_EQ(wakes, 3);
}

}  // namespace

// Listing the tests needs no compositor; running them starts one and talks
// to it as any Wayland client does.
int main(int argc, char** argv)
{
    CSwaySession sway;
    return RunSurfaceTests(argc, argv, sway, "compositor", [](const CSwaySession& session) {
        setenv("XDG_RUNTIME_DIR", session.runtime().c_str(), 1);
        setenv("WAYLAND_DISPLAY", session.display().c_str(), 1);
        setenv("SWAYSOCK", session.ipc().c_str(), 1);
        unsetenv("DISPLAY");
        setenv("QT_QPA_PLATFORM", "wayland", 1);
    });
}
