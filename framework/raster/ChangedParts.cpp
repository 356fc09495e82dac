/*
 * Compares a view's pixels with the scaled picture on show, tile by tile, and lists the boxes that
 * differ. A tile counts as changed from its first differing row. Changed neighbours in one row of
 * tiles become one box, but boxes are not joined downwards.
 */
#include "framework/raster/PixelCanvas_p.h"

#include <algorithm>
#include <cstring>

namespace {

// Whether the view's pixels of one row of a tile differ from the blocks shown.
bool RowDiffers(const std::uint32_t* view, const std::uint32_t* shown, int scale, int count)
{
    if (scale == 1)
        return std::memcmp(view, shown, std::size_t(count) * sizeof(std::uint32_t)) != 0;
    // Reads one pixel of each block, which relies on a block being a single colour throughout.
    for (int i = 0; i < count; ++i)
        if (view[i] != shown[std::ptrdiff_t(i) * scale])
            return true;
    return false;
}

}  // namespace

void FindChangedParts(const PixelCanvas& view, const PixelCanvas& shown, int scale, PixelBox box,
                      std::vector<PixelBox>& parts)
{
    parts.clear();
    if (scale < 1)
        return;
    // Only pixels that both hold.
    const int right = std::min({box.x + box.w, view.width, shown.width / scale});
    const int bottom = std::min({box.y + box.h, view.height, shown.height / scale});
    // Moved only after the far edges are taken: a box at x -5, 20 wide, ends at 15, where clamping
    // first would make it 20.
    box.x = std::max(box.x, 0);
    box.y = std::max(box.y, 0);
    for (int top = box.y; top < bottom; top += kChangeTileRows) {
        const int rows = std::min(kChangeTileRows, bottom - top);
        PixelBox run;  // the changed tiles of this row of tiles so far, side by side
        for (int left = box.x; left < right; left += kChangeTileWidth) {
            const int width = std::min(kChangeTileWidth, right - left);
            bool changed = false;
            for (int row = top; row < top + rows && !changed; ++row)
                changed = RowDiffers(view.Row(row) + left,
                                     shown.Row(std::int64_t(row) * scale) + std::int64_t(left) * scale, scale, width);
            if (changed && !run.IsEmpty()) {
                run.w += width;
            } else if (changed) {
                run = PixelBox{left, top, width, rows};
            } else if (!run.IsEmpty()) {
                parts.push_back(run);
                run = {};
            }
        }
        // A run that reaches the right edge has met no unchanged tile to end it.
        if (!run.IsEmpty())
            parts.push_back(run);
    }
}
