#pragma once
// Text for the device contexts: their one font and, for each string, its cell
// box and its glyphs as a coverage mask, rendered once by Qt and then painted
// with plain loops. Glyphs are drawn without anti-aliasing, so a pixel
// is either the text colour or left alone.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QFont;
class ScalableMask;

struct TextMask {
    int advance = 0;     // width of the text's cell box
    int lineHeight = 0;  // height of the box: ascent plus descent
    int left = 0;        // column of the mask's first pixel, from the box's left edge
    int width = 0;       // mask columns; glyphs may overhang the box
    std::vector<std::uint8_t> coverage;  // width x lineHeight, 1 where a glyph covers
    // The same text rendered at a screen's scale, for a view drawn at it.
    std::shared_ptr<const ScalableMask> scalable;
};

// The pixel sizes the surface's font may be given when the default is far
// from the wanted line height.
constexpr int kSmallestTriedPixelSize = 8;
constexpr int kLargestTriedPixelSize = 32;

// The size among those whose line height comes nearest the wanted one, the
// smaller on a tie, for line heights that never shrink as the size grows.
// Only the sizes the search needs are measured, starting at the guess.
int NearestLineHeightSize(const std::function<int(int)>& lineHeightAt, int wanted, int guess);

// The font a new device context starts with: the platform's default face,
// sized to a line height of about 16 pixels when the default is far from that.
// Worked out once for each default font; any thread may ask, and the start-up
// does on a thread of its own while the window is made.
QFont SurfaceDefaultFont();

// The rendered string (UTF-8) in that font, or nullptr when there is no
// GUI application to provide fonts. Valid until the next call.
const TextMask* FindTextMask(const std::string& text);
