// A view under a real X server: its picture reaches its own native window
// from shared memory, pixel for pixel where the copy put it.
#include "XvfbServer.h"

#include "framework/docview/View.h"
#include "framework/gdi/DC.h"

#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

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

TEST(SharedSurface, PutsTheCopiedPartOfThePictureWhereTheCopySaid)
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

    const QImage shown = peer->screen()->grabWindow(peer->winId()).toImage();
    ASSERT_GE(shown.width(), kCopyX + kCopyW);
    ASSERT_GE(shown.height(), kCopyY + kCopyH);
    int wrong = 0;
    for (int y = 0; y < kCopyH; ++y) {
        for (int x = 0; x < kCopyW; ++x) {
            const QRgb got = shown.pixel(kCopyX + x, kCopyY + y);
            const COLORREF want = view.picture[std::size_t(kSrcY + y) * kSourceWidth + kSrcX + x];
            if (RGB(qRed(got), qGreen(got), qBlue(got)) != want && wrong++ < 5)
                ADD_FAILURE() << "window pixel (" << kCopyX + x << ", " << kCopyY + y << ")";
        }
    }
    EXPECT_EQ(wrong, 0);
    view.DestroyWindow();
}

}  // namespace

// Listing the tests needs no X server; running them starts one and talks to it
// as any program under X does.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    CXvfbServer server;
    if (!server.Start()) {
        std::fprintf(stderr, "no X server: %s\n", server.error().c_str());
        return 1;
    }
    setenv("DISPLAY", server.display().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    int status = 0;
    {
        QApplication app(argc, argv);
        status = RUN_ALL_TESTS();
    }
    server.Stop();
    return status;
}
