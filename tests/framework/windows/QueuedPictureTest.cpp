// A surface's pictures kept as drawing operations end up in the view's pixels
// exactly as if each had been drawn when taken, while a picture another hides
// is never drawn and only the rows where a picture differs from the one the
// view holds are drawn and shown.
#include "framework/windows/QueuedPicture_p.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int kWidth = 60, kHeight = 40;
// Copied to the view four rows lower than the source's rows.
constexpr CopyRect kWholeCopy{0, 4, kWidth, kHeight - 4, 0, 0};

// A picture that covers its source: a background and one line across.
struct Picture {
    std::int64_t lineRow;
    std::uint32_t background = 0xFF102030u;

    void Queue(DeferredCanvas& drawing) const
    {
        drawing.Fill(0, 0, kWidth, kHeight, background);
        drawing.Line(0, lineRow, kWidth, lineRow, 0xFF00FF00u);
    }
    void Draw(const PixelCanvas& canvas) const
    {
        FillPixels(canvas, 0, 0, kWidth, kHeight, background);
        DrawLineExcludingEnd(canvas, 0, lineRow, kWidth, lineRow, 0xFF00FF00u);
    }
};

class QueuedPictureTest : public testing::Test {
protected:
    QueuedPictureTest()
        : m_view(std::size_t(kWidth) * kHeight, 0xFFFFFFFFu), m_pictures([this] {
              ++m_draws;
              return View();
          })
    {
    }

    PixelCanvas View() { return PixelCanvas{m_view.data(), kWidth, kHeight, kWidth}; }

    // Takes picture's copy; the rows the surface is to show.
    PixelBox Take(const Picture& picture, const CopyRect& copy = kWholeCopy)
    {
        DeferredCanvas drawing;
        picture.Queue(drawing);
        PixelBox rows{-1, -1, -1, -1};
        EXPECT_TRUE(m_pictures.Take(drawing, kWidth, kHeight, copy, View(), rows));
        return rows;
    }

    // The view's pixels had each copy been drawn at once, in order.
    std::vector<std::uint32_t> DrawnAtOnce(const std::vector<std::pair<Picture, CopyRect>>& copies)
    {
        std::vector<std::uint32_t> view(std::size_t(kWidth) * kHeight, 0xFFFFFFFFu);
        std::vector<std::uint32_t> source(std::size_t(kWidth) * kHeight);
        const PixelCanvas sourceCanvas{source.data(), kWidth, kHeight, kWidth};
        for (const auto& [picture, copy] : copies) {
            picture.Draw(sourceCanvas);
            CopyPixels(PixelCanvas{view.data(), kWidth, kHeight, kWidth}, copy.x, copy.y, copy.w, copy.h,
                       sourceCanvas, copy.xSrc, copy.ySrc);
        }
        return view;
    }

    std::vector<std::uint32_t> m_view;
    int m_draws = 0;  // times the view's pixels were asked for to draw into
    QueuedPicture m_pictures;
};

TEST_F(QueuedPictureTest, DrawsOnlyTheLastOfPicturesThatHideEachOther)
{
    Take(Picture{10});
    Take(Picture{20});
    m_pictures.Draw();
    EXPECT_EQ(m_draws, 1);
    EXPECT_EQ(m_view, DrawnAtOnce({{Picture{20}, kWholeCopy}}));
}

TEST_F(QueuedPictureTest, DrawsAPictureThatTheNextOnlyPartlyCoversFirst)
{
    const CopyRect part{10, 10, 20, 20, 5, 5};
    Take(Picture{12});
    Take(Picture{8, 0xFF405060u}, part);
    m_pictures.Draw();
    EXPECT_EQ(m_draws, 2);
    EXPECT_EQ(m_view, DrawnAtOnce({{Picture{12}, kWholeCopy}, {Picture{8, 0xFF405060u}, part}}));
}

// The line moved from source row 10 to 20: its old and new rows, in the view's.
TEST_F(QueuedPictureTest, ShowsOnlyTheRowsWhereThePictureDiffersFromTheOneTheViewHolds)
{
    EXPECT_EQ(Take(Picture{10}).h, kHeight - 4);
    m_pictures.Draw();
    const PixelBox rows = Take(Picture{20});
    EXPECT_EQ(rows.x, 0);
    EXPECT_EQ(rows.w, kWidth);
    EXPECT_EQ(rows.y, 10 + 4);
    EXPECT_EQ(rows.y + rows.h, 21 + 4);
    m_pictures.Draw();
    EXPECT_EQ(m_view, DrawnAtOnce({{Picture{20}, kWholeCopy}}));
}

TEST_F(QueuedPictureTest, ShowsTheSamePictureAgainOnlyOnceTheViewWasDrawnOtherwise)
{
    Take(Picture{10});
    m_pictures.Draw();
    EXPECT_TRUE(Take(Picture{10}).IsEmpty());
    m_pictures.Draw();
    EXPECT_EQ(m_draws, 1);

    m_pictures.ForgetDrawn();
    const PixelBox rows = Take(Picture{10});
    EXPECT_EQ(rows.y, 4);
    EXPECT_EQ(rows.h, kHeight - 4);
}

TEST_F(QueuedPictureTest, RefusesAPictureItsOperationsDoNotMakeAndTakesOneOffTheView)
{
    DeferredCanvas lineOnly;
    lineOnly.Line(0, 5, kWidth, 5, 0xFF00FF00u);
    PixelBox rows;
    EXPECT_FALSE(m_pictures.Take(lineOnly, kWidth, kHeight, kWholeCopy, View(), rows));

    EXPECT_TRUE(Take(Picture{10}, CopyRect{kWidth + 5, 0, 10, 10, 0, 0}).IsEmpty());
    m_pictures.Draw();
    EXPECT_EQ(m_draws, 0);
}

// At 1.5 a line at source row 1 reaches device row 7 of the view, above
// where view row 5 starts (8): moving it away redraws that row too, so what
// the view shows is what drawing the new picture whole at the scale shows.
TEST(ScaledQueuedPicture, RedrawsEveryDeviceRowAChangedLineReached)
{
    const PixelScale scale{180, 120};
    const int width = int(scale.Edge(kWidth)), height = int(scale.Edge(kHeight));
    const auto drawn = [&](const std::vector<Picture>& pictures) {
        std::vector<std::uint32_t> device(std::size_t(width) * std::size_t(height), 0xFFFFFFFFu);
        std::vector<std::uint32_t> view(std::size_t(kWidth) * kHeight);
        QueuedPicture queued([&] { return PixelCanvas{device.data(), width, height, width}; });
        queued.SetScale(scale);
        for (const Picture& picture : pictures) {
            DeferredCanvas drawing;
            picture.Queue(drawing);
            PixelBox rows;
            EXPECT_TRUE(queued.Take(drawing, kWidth, kHeight, kWholeCopy,
                                    PixelCanvas{view.data(), kWidth, kHeight, kWidth}, rows));
            queued.Draw();
        }
        return device;
    };
    EXPECT_EQ(drawn({Picture{1}, Picture{3}}), drawn({Picture{3}}));
    EXPECT_NE(drawn({Picture{1}}), drawn({Picture{3}}));
}

}  // namespace
