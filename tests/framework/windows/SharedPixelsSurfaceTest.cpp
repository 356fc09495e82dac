// The half every platform's surface in shared pixels has: the boxes of rows
// it joins to show, the sizes it shares, and a picture taken that is in the
// view's pixels before the caller writes them.
#include "framework/windows/SharedPixelsSurface_p.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

bool Same(const PixelBox& a, const PixelBox& b)
{
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

std::string Text(const PixelBox& b)
{
    return std::to_string(b.x) + "," + std::to_string(b.y) + " " + std::to_string(b.w) + "x" + std::to_string(b.h);
}

TEST(SharedPixelsUnion, HoldsBothAndAnEmptyBoxAddsNothingWhereverItLies)
{
    struct Case {
        PixelBox a, b, joined;
    };
    const Case cases[] = {
        {{10, 10, 5, 5}, {30, 40, 2, 2}, {10, 10, 22, 32}},    // apart
        {{10, 10, 20, 20}, {15, 15, 5, 5}, {10, 10, 20, 20}},  // one inside the other
        {{}, {30, 40, 2, 2}, {30, 40, 2, 2}},                  // nothing yet queued, at the origin
        {{30, 40, 2, 2}, {}, {30, 40, 2, 2}},
        {{30, 40, 2, 2}, {0, 0, 5, 0}, {30, 40, 2, 2}},       // no rows
        {{30, 40, 2, 2}, {100, 100, -3, 4}, {30, 40, 2, 2}},  // a negative width
        {{}, {}, {}},
    };
    for (const Case& c : cases) {
        const PixelBox joined = Union(c.a, c.b);
        EXPECT_TRUE(Same(joined, c.joined) || (c.joined.IsEmpty() && joined.IsEmpty()))
            << Text(c.a) << " with " << Text(c.b) << " gave " << Text(joined);
    }
}

TEST(SharedPixelsSize, TakesAnyNonEmptySizeUpToAScreenOf8192Squared)
{
    EXPECT_TRUE(IsSharedPixelsSize(1, 1));
    EXPECT_TRUE(IsSharedPixelsSize(8192, 8192));
    EXPECT_TRUE(IsSharedPixelsSize(32767, 2048));
    EXPECT_FALSE(IsSharedPixelsSize(8192, 8193));
    EXPECT_FALSE(IsSharedPixelsSize(65536, 65536)) << "the product is taken without overflow";
    EXPECT_FALSE(IsSharedPixelsSize(0, 10));
    EXPECT_FALSE(IsSharedPixelsSize(10, -1));
}

constexpr int kWidth = 40, kHeight = 30;
constexpr std::uint32_t kBackground = 0xFF102030u;

// Frames given as soon as they are asked for.
struct FramesAtOnce : FrameClock {
    void RequestFrame(Frame frame) override { frame(); }
};

// A surface whose pixels are a plain array, which records what it is asked.
class ArraySurface : public SharedPixelsSurface {
public:
    void Present(int, int, int, int) override {}
    bool IsLost() const override { return false; }
    FrameClock& Frames() override { return frames; }

    FramesAtOnce frames;
    bool bHaveView = true;
    bool bWritable = true;  // the server has read what it was last given
    std::vector<PixelBox> queued;
    std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(std::size_t(kWidth) * kHeight, 0);

protected:
    bool HaveViewPixels() override { return bHaveView; }
    PixelCanvas ViewPixels() override
    {
        return PixelCanvas{bWritable ? pixels.data() : nullptr, kWidth, kHeight, kWidth};
    }
    void AwaitWritable() override { bWritable = true; }
    void QueuePictureRows(const PixelBox& rows) override { queued.push_back(rows); }
};

// A picture of the whole view: the background and nothing else.
bool TakeBackground(ArraySurface& surface)
{
    DeferredCanvas drawing;
    drawing.Fill(0, 0, kWidth, kHeight, kBackground);
    return surface.TakeQueuedPicture(drawing, kWidth, kHeight, CopyRect{0, 0, kWidth, kHeight, 0, 0});
}

TEST(SharedPixelsSurface, QueuesAPictureTakenAndDrawsItOnceThePixelsMayBeWritten)
{
    ArraySurface surface;
    surface.bWritable = false;
    ASSERT_TRUE(TakeBackground(surface));
    ASSERT_EQ(surface.queued.size(), 1u);
    EXPECT_TRUE(Same(surface.queued[0], PixelBox{0, 0, kWidth, kHeight})) << Text(surface.queued[0]);
    EXPECT_EQ(surface.pixels[0], 0u) << "kept as operations until the pixels are wanted";

    const PixelCanvas pixels = surface.Pixels();
    ASSERT_EQ(pixels.bits, surface.pixels.data()) << "the pixels are handed out only once they may be written";
    EXPECT_EQ(surface.pixels.front(), kBackground);
    EXPECT_EQ(surface.pixels.back(), kBackground);

    // The caller may have drawn anything since: the same picture is shown again.
    ASSERT_TRUE(TakeBackground(surface));
    EXPECT_EQ(surface.queued.size(), 2u);

    ArraySurface nothingTaken;
    nothingTaken.bWritable = false;
    EXPECT_EQ(nothingTaken.Pixels().bits, nothingTaken.pixels.data()) << "waited for with no picture to draw too";
}

TEST(SharedPixelsSurface, HasNoPixelsAndTakesNoPictureWithoutAView)
{
    ArraySurface surface;
    surface.bHaveView = false;
    EXPECT_EQ(surface.Pixels().bits, nullptr);
    EXPECT_FALSE(TakeBackground(surface)) << "the caller draws it itself";
    EXPECT_TRUE(surface.queued.empty());
}

}  // namespace
