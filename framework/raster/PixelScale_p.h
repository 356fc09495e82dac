#pragma once
// Where a view's pixels land on a screen whose scale is no whole number
// (1.25, 1.5: Wayland gives an output's scale in 120ths). Areas keep their
// edges at the nearest device pixel, so that neighbours still tile; a line one
// view pixel wide stays one width everywhere, the scale rounded, centred on the
// view pixel's centre, so that grid lines come out alike however they fall.
#include "framework/raster/PixelCanvas_p.h"

#include <algorithm>
#include <cstdint>

struct PixelScale {
    std::int64_t numerator = 1;
    std::int64_t denominator = 1;

    bool IsOne() const { return numerator == denominator; }

    // The device edge of view edge v: v times the scale, rounded.
    std::int64_t Edge(std::int64_t v) const { return FloorDiv(2 * v * numerator + denominator, 2 * denominator); }
    // The device width of a line one view pixel wide.
    std::int64_t LineWidth() const { return std::max<std::int64_t>(1, Edge(1)); }
    // The first device pixel of such a line through view pixel v.
    std::int64_t LineStart(std::int64_t v) const
    {
        return FloorDiv((2 * v + 1) * numerator - LineWidth() * denominator + denominator, 2 * denominator);
    }
    // Device rows a change of view rows top..bottom-1 may reach: a line at a
    // changed row can stand out of its area by a device pixel.
    static constexpr std::int64_t kReach = 1;

private:
    static std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
    {
        return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
    }
};

// Where a copy between view pixels lands at scale (ScaledDrawing.cpp).
CopyRect ScaledCopy(const CopyRect& copy, const PixelScale& scale);

// The device pixels that box of view pixels may change at scale: its
// columns' edges and its rows widened by kReach, cut to a device canvas of
// deviceWidth x deviceHeight.
PixelBox ScaledBox(const PixelBox& box, const PixelScale& scale, int deviceWidth, int deviceHeight);

// Shows box of src (view pixels) in dst at scale, each view pixel filling the
// device pixels between its edges: a picture that is pixels alone, enlarged.
void ScalePixelsTo(const PixelCanvas& dst, const PixelCanvas& src, const PixelBox& box, const PixelScale& scale);
