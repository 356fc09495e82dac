// A view under a real X server: its picture reaches its own native window
// from shared memory, pixel for pixel where the copy put it. Built once for
// a plain screen and once for a screen scaled by 2, where each of the view's
// pixels is a 2 x 2 block of the screen's.
#include "SequenceView.h"
#include "SurfaceTestMain.h"
#include "XvfbServer.h"

#include "framework/docview/View.h"
#include "framework/gdi/DC.h"
#include "framework/windows/PainterSurface_p.h"

#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#ifndef OSTREL2_SCREEN_SCALE
#define OSTREL2_SCREEN_SCALE 1
#endif

namespace {

constexpr int kScale = OSTREL2_SCREEN_SCALE;
constexpr int kSourceWidth = 120;
constexpr int kSourceHeight = 90;
// The part of the picture copied, and where it goes in the window.
constexpr int kCopyX = 10, kCopyY = 20, kCopyW = 60, kCopyH = 40, kSrcX = 5, kSrcY = 7;

// Draws a picture whose every row and column differs, copies part of it to
// the window and keeps the picture's pixels for the check.
class CPatternView : public CView {
public:
    void OnDraw(CDC* pDC) override
    {
        CDC memDC;
        memDC.CreateCompatibleDC(pDC);
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(pDC, kSourceWidth, kSourceHeight);
        CBitmap* pOld = memDC.SelectObject(&bitmap);
        CBrush brush(RGB(20, 40, 200));
        CBrush* pOldBrush = memDC.SelectObject(&brush);
        memDC.Rectangle(0, 0, kSourceWidth, kSourceHeight);
        for (int i = 0; i < 12; ++i) {
            CPen pen(PS_SOLID, 1, RGB(10 * i, 255 - 9 * i, 3 * i));
            CPen* pOldPen = memDC.SelectObject(&pen);
            memDC.MoveTo(i * 7, 0);
            memDC.LineTo(i * 3, kSourceHeight);
            memDC.SelectObject(pOldPen);
        }
        memDC.SetTextColor(RGB(255, 255, 64));
        memDC.TextOut(12, 30, "Value = 85");
        pDC->BitBlt(kCopyX, kCopyY, kCopyW, kCopyH, &memDC, kSrcX, kSrcY, SRCCOPY);
        picture.assign(std::size_t(kSourceWidth) * kSourceHeight, 0);
        for (int y = 0; y < kSourceHeight; ++y)
            for (int x = 0; x < kSourceWidth; ++x)
                picture[std::size_t(y) * kSourceWidth + x] = memDC.GetPixel(x, y);
        ++paints;
        memDC.SelectObject(pOldBrush);
        memDC.SelectObject(pOld);
    }

    std::vector<COLORREF> picture;
    int paints = 0;
};

// Shows a pattern view, paints it twice into the same memory and checks
// every screen pixel of the copied part, so a block that is not whole shows.
void ExpectCopiedPartShown()
{
    CPatternView view;
    ASSERT_TRUE(view.Create(nullptr, CRect(0, 0, 200, 150)));
    QWidget* peer = view.GetPeer();
    ASSERT_TRUE(peer->testAttribute(Qt::WA_PaintOnScreen)) << "the view paints through Qt, not from shared memory";
    peer->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(peer));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.paints > 0; }, 2000));
    view.Invalidate(FALSE);  // a second frame over the first, into the same memory
    const int before = view.paints;
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.paints > before; }, 2000));
    QTest::qWait(100);

    ASSERT_EQ(peer->devicePixelRatio(), kScale);

    // Every screen pixel of the copied part, so a block that is not whole shows.
    const QImage shown = peer->screen()->grabWindow(peer->winId()).toImage();
    ASSERT_GE(shown.width(), (kCopyX + kCopyW) * kScale);
    ASSERT_GE(shown.height(), (kCopyY + kCopyH) * kScale);
    int wrong = 0;
    for (int y = 0; y < kCopyH * kScale; ++y) {
        for (int x = 0; x < kCopyW * kScale; ++x) {
            const QRgb got = shown.pixel(kCopyX * kScale + x, kCopyY * kScale + y);
            const COLORREF want =
                view.picture[std::size_t(kSrcY + y / kScale) * kSourceWidth + kSrcX + x / kScale];
            if (RGB(qRed(got), qGreen(got), qBlue(got)) != want && wrong++ < 5)
                ADD_FAILURE() << "screen pixel (" << kCopyX * kScale + x << ", " << kCopyY * kScale + y << ")";
        }
    }
    EXPECT_EQ(wrong, 0);
    view.DestroyWindow();
}

TEST(SharedSurface, PutsTheCopiedPartOfThePictureWhereTheCopySaid)
{
    ExpectCopiedPartShown();
}

// The view's pictures go on a connection of their own, opened by DISPLAY;
// where that names another server, alike in its screens but without the
// view's window, they go on the application's connection and still show.
TEST(SharedSurface, ShowsThePictureWhenDisplayNamesAnotherServer)
{
    CXvfbServer other;
    ASSERT_TRUE(other.Start()) << other.error();  // as the first: screens alike
    const std::string own = std::getenv("DISPLAY");
    setenv("DISPLAY", other.display().c_str(), 1);
    ExpectCopiedPartShown();
    setenv("DISPLAY", own.c_str(), 1);
}

// The screen's pixels of the view, each compared with its block of the last picture.
int WrongPixels(QWidget* peer, const QImage& picture)
{
    return CountWrongPixels(peer->screen()->grabWindow(peer->winId()).toImage(), picture, kScale, "screen pixel");
}

// Frames come faster than the screen refreshes, some shown and some replaced
// before they are; when they stop, the screen holds the last one, exactly.
TEST(SharedSurface, ShowsTheLastOfFramesFasterThanTheScreenExactly)
{
    CSequenceView view;
    ASSERT_TRUE(view.Create(nullptr, CRect(0, 0, 200, 150)));
    QWidget* peer = view.GetPeer();
    ASSERT_TRUE(peer->testAttribute(Qt::WA_PaintOnScreen));
    peer->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(peer));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.paints > 0; }, 2000));
    for (view.frame = 1; view.frame <= 40; ++view.frame) {
        const int before = view.paints;
        view.Invalidate(FALSE);
        view.UpdateWindow();
        EXPECT_EQ(view.paints, before + 1);
        if (view.frame % 8 == 0)
            QTest::qWait(25);  // a refresh passes: what is queued is shown
    }
    QTest::qWait(150);
    EXPECT_EQ(WrongPixels(peer, view.picture), 0);
    view.DestroyWindow();
}

// A window laid over the view and taken away again leaves the view's
// picture behind, although the picture did not change.
TEST(SharedSurface, ShowsThePictureAgainWhereAWindowLayOverIt)
{
    CSequenceView view;
    ASSERT_TRUE(view.Create(nullptr, CRect(0, 0, 200, 150)));
    QWidget* peer = view.GetPeer();
    peer->move(100, 100);
    peer->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(peer));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.paints > 0; }, 2000));
    QTest::qWait(100);
    {
        QWidget cover;
        cover.setAutoFillBackground(true);
        cover.setPalette(QPalette(QColor(200, 200, 200)));
        cover.setGeometry(peer->geometry());
        cover.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&cover));
        QTest::qWait(100);
    }
    QTest::qWait(200);
    EXPECT_EQ(WrongPixels(peer, view.picture), 0);
    view.DestroyWindow();
}

// A window that paints through Qt shows its pixels as blocks too, each sharp.
class CPainterWindow : public QWidget {
public:
    CPainterWindow() : surface(*this) { setAttribute(Qt::WA_OpaquePaintEvent); }
    static std::uint32_t PixelAt(int x, int y) { return 0xFF000000u | std::uint32_t(x * 0x0903 ^ y * 0x110507); }

    PainterSurface surface;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!surface.BeginPaint())
            return;
        const PixelCanvas canvas = surface.Pixels();
        for (int y = 0; y < canvas.height; ++y)
            for (int x = 0; x < canvas.width; ++x)
                canvas.Row(y)[x] = PixelAt(x, y);
        surface.Present(0, 0, canvas.width, canvas.height);
        surface.EndPaint();
        ++paints;
    }
};

TEST(PainterSurface, ShowsEachPixelAsABlockOfTheScreensScale)
{
    CPainterWindow window;
    window.resize(64, 48);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.paints > 0; }, 2000));
    QTest::qWait(100);
    const QImage shown = window.screen()->grabWindow(window.winId()).toImage();
    ASSERT_EQ(shown.size(), window.size() * kScale);
    int wrong = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            if ((shown.pixel(x, y) | 0xFF000000u) != CPainterWindow::PixelAt(x / kScale, y / kScale) && wrong++ < 5)
                ADD_FAILURE() << "screen pixel (" << x << ", " << y << ")";
        }
    }
    EXPECT_EQ(wrong, 0);
}

}  // namespace

// Listing the tests needs no X server; running them starts one and talks to it
// as any program under X does.
int main(int argc, char** argv)
{
    CXvfbServer server;
    return RunSurfaceTests(argc, argv, server, "X server", [](const CXvfbServer& x) {
        setenv("DISPLAY", x.display().c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        if (kScale != 1)
            setenv("QT_SCALE_FACTOR", std::to_string(kScale).c_str(), 1);
    });
}
