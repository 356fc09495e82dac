#pragma once
// Plain pixel loops over a 32-bit bitmap, each clipped to the bitmap's edges:
// the exact and fast core of the device contexts' lines, fills and copies.
// Coordinates are 64-bit so that any pair of int end points is safe. One
// header for the room's callers, one source file a layer (named beside each
// part below); the rows they store go through the table of RowStores_p.h,
// and fills that cover a band are painted by CoveringRuns_p.h.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

struct PixelCanvas {
    std::uint32_t* bits = nullptr;  // first pixel of row 0
    int width = 0;
    int height = 0;
    std::ptrdiff_t stride = 0;  // pixels from the start of one row to the next

    std::uint32_t* Row(std::int64_t y) const { return bits + std::ptrdiff_t(y) * stride; }
};

// Fills and rectangles (PixelFills.cpp).

// Fills columns left..right-1 of rows top..bottom-1.
void FillPixels(const PixelCanvas& canvas, std::int64_t left, std::int64_t top,
                std::int64_t right, std::int64_t bottom, std::uint32_t pixel);

// A rectangle of columns left..right-1 and rows top..bottom-1: its outermost
// pixels in pen, the inside in brush.
void DrawRectangle(const PixelCanvas& canvas, std::int64_t left, std::int64_t top, std::int64_t right,
                   std::int64_t bottom, std::uint32_t brush, std::uint32_t pen);

// Columns left..right-1 of rows top..bottom-1 filled with one pixel: what a fill,
// a straight line or a side of a rectangle paints.
struct PixelRun {
    std::int64_t left, top, right, bottom;
    std::uint32_t pixel;
};

// What DrawRectangle paints, as the fills it does, in order.
std::array<PixelRun, 5> RectangleRuns(std::int64_t left, std::int64_t top, std::int64_t right,
                                      std::int64_t bottom, std::uint32_t brush, std::uint32_t pen);

// Lines (PixelLines.cpp).

// A line along one row or one column, end point left out, as the fill it is;
// false for a slanted line.
bool StraightLineRun(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
                     std::uint32_t pixel, PixelRun& run);

// A 1-pixel line from (x0, y0) towards (x1, y1); the end point itself stays unpainted.
void DrawLineExcludingEnd(const PixelCanvas& canvas, std::int64_t x0, std::int64_t y0,
                          std::int64_t x1, std::int64_t y1, std::uint32_t pixel);

// Lines from each of count points to the next, each drawn as
// DrawLineExcludingEnd draws it, every point first moved by (dx, dy).
struct PixelPoint {
    std::int64_t x, y;
};
void DrawPolylineExcludingEnds(const PixelCanvas& canvas, const PixelPoint* points, std::size_t count,
                               std::int64_t dx, std::int64_t dy, std::uint32_t pixel);

// Copies and scaling (PixelCopies.cpp).

// A copy of w x h pixels from (xSrc, ySrc) of one bitmap to (x, y) of another.
struct CopyRect {
    std::int64_t x, y, w, h, xSrc, ySrc;
};

// Trims the copy until it lies inside both bitmaps; false when nothing is left.
bool TrimCopy(CopyRect& r, const PixelCanvas& dst, const PixelCanvas& src);

// Copies w x h pixels from (xSrc, ySrc) of src to (x, y) of dst; src and dst may be
// the same bitmap, overlapping. Pixels outside either bitmap are left out.
void CopyPixels(const PixelCanvas& dst, std::int64_t x, std::int64_t y, std::int64_t w,
                std::int64_t h, const PixelCanvas& src, std::int64_t xSrc, std::int64_t ySrc);

// Shows columns x..x+w-1 of rows y..y+h-1 of src in dst at scale times the
// size: each pixel becomes a scale x scale block whose top-left corner is at
// (x * scale, y * scale) of dst. Blocks outside dst are left out.
void ScalePixels(const PixelCanvas& dst, const PixelCanvas& src, std::int64_t x, std::int64_t y, std::int64_t w,
                 std::int64_t h, int scale);

// What changed between two pictures (ChangedParts.cpp).

// A rectangle of a bitmap: columns x..x+w-1 of rows y..y+h-1.
struct PixelBox {
    int x = 0, y = 0, w = 0, h = 0;
    bool IsEmpty() const { return w <= 0 || h <= 0; }
};

// The parts of box in view whose pixels differ from what shown holds for them,
// where shown holds each view pixel as a scale x scale block (what
// ScalePixels puts there). The parts are whole tiles of kChangeTileWidth x
// kChangeTileRows, cut to box, and changed tiles side by side in one row of
// tiles make one part; parts are listed top to bottom.
inline constexpr int kChangeTileWidth = 32;
inline constexpr int kChangeTileRows = 16;
void FindChangedParts(const PixelCanvas& view, const PixelCanvas& shown, int scale, PixelBox box,
                      std::vector<PixelBox>& parts);

// Coverage masks (PixelMasks.cpp).

// Paints pixel wherever mask (one byte a pixel, non-zero = covered) is set, with
// the mask's top-left corner at (x, y).
void PaintMask(const PixelCanvas& canvas, std::int64_t x, std::int64_t y, const std::uint8_t* mask,
               int maskWidth, int maskHeight, std::uint32_t pixel);
