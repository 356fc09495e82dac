#include "framework/gdi/TextMask_p.h"

#include "framework/raster/DeferredCanvas_p.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace {

constexpr int kWantedLineHeight = 16;
constexpr int kLineHeightTolerance = 1;
// The view draws a few hundred distinct strings at most; anything beyond that
// starts the cache afresh rather than grow without bound.
constexpr std::size_t kMaxCachedStrings = 1024;

bool HaveGuiApplication()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

// The text's mask at ratio device pixels a view pixel: at 1 the view's own,
// else its glyphs rendered at that resolution, its box and left edge in
// device pixels.
TextMask RenderMask(const std::string& text, qreal ratio = 1)
{
    const QFont font = SurfaceDefaultFont();
    const QFontMetrics metrics(font);
    const QString qtext = QString::fromUtf8(text.data(), qsizetype(text.size()));
    TextMask mask;
    mask.advance = metrics.horizontalAdvance(qtext);
    mask.lineHeight = metrics.height();
    const int pad = mask.lineHeight;  // room for glyphs that overhang their cells
    const int padPixels = qRound(pad * ratio);
    QImage image(int(std::ceil((mask.advance + 2 * pad) * ratio)), int(std::ceil(mask.lineHeight * ratio)),
                 QImage::Format_RGB32);
    if (image.isNull())
        return mask;
    image.setDevicePixelRatio(ratio);
    mask.advance = qRound(mask.advance * ratio);
    mask.lineHeight = image.height();
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(pad, metrics.ascent(), qtext);
    }
    int first = image.width();
    int last = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (row[x] & 0xFFFFFF) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    }
    if (last < first)
        return mask;
    mask.left = first - padPixels;
    mask.width = last - first + 1;
    mask.coverage.resize(std::size_t(mask.width) * std::size_t(mask.lineHeight));
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y)) + first;
        for (int x = 0; x < mask.width; ++x)
            mask.coverage[std::size_t(y) * std::size_t(mask.width) + std::size_t(x)] = (row[x] & 0xFFFFFF) ? 1 : 0;
    }
    return mask;
}

// A string's masks at the scales it was drawn at, rendered the first time each
// is asked for; the view's scale changes seldom, so a few are kept.
class TextAtScales : public ScalableMask {
public:
    TextAtScales(std::string text, int left) : m_text(std::move(text)), m_left(left) {}

    bool At(const PixelScale& scale, ScaledMask& mask) const override
    {
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            return false;
        const std::lock_guard<std::mutex> lock(m_mutex);
        const std::pair<std::int64_t, std::int64_t> key{scale.numerator, scale.denominator};
        auto it = m_masks.find(key);
        if (it == m_masks.end()) {
            if (m_masks.size() >= kScalesKept)
                m_masks.clear();
            it = m_masks.emplace(key, RenderMask(m_text, qreal(scale.numerator) / qreal(scale.denominator))).first;
        }
        const TextMask& made = it->second;
        if (made.coverage.empty())
            return false;
        mask = ScaledMask{made.left - scale.Edge(m_left), 0, made.width, made.lineHeight, made.coverage.data()};
        return true;
    }

private:
    static constexpr std::size_t kScalesKept = 4;
    std::string m_text;
    int m_left;                  // the view's mask's left edge, from its box's
    mutable std::mutex m_mutex;  // any thread may draw a picture at a scale
    mutable std::map<std::pair<std::int64_t, std::int64_t>, TextMask> m_masks;
};

}  // namespace

int NearestLineHeightSize(const std::function<int(int)>& lineHeightAt, int wanted, int guess)
{
    // Each size is measured once: measuring a size loads a font.
    std::array<int, kLargestTriedPixelSize - kSmallestTriedPixelSize + 1> measured;
    measured.fill(-1);
    const auto heightAt = [&](int size) {
        int& height = measured[std::size_t(size - kSmallestTriedPixelSize)];
        if (height < 0)
            height = lineHeightAt(size);
        return height;
    };
    // The smallest size that reaches the wanted height, if any does.
    int reach = std::clamp(guess, kSmallestTriedPixelSize, kLargestTriedPixelSize);
    while (reach > kSmallestTriedPixelSize && heightAt(reach - 1) >= wanted)
        --reach;
    while (reach < kLargestTriedPixelSize && heightAt(reach) < wanted)
        ++reach;
    const bool reaches = heightAt(reach) >= wanted;
    if (reaches && (reach == kSmallestTriedPixelSize || heightAt(reach) - wanted < wanted - heightAt(reach - 1)))
        return reach;
    // The nearest lies below: where the largest height short of the wanted
    // one first appears (or the largest of all, when none reaches it).
    int below = reaches ? reach - 1 : reach;
    while (below > kSmallestTriedPixelSize && heightAt(below - 1) == heightAt(below))
        --below;
    return below;
}

namespace {

QFont SizedForLineHeight(QFont font)
{
    const int height = QFontMetrics(font).height();
    if (std::abs(height - kWantedLineHeight) <= kLineHeightTolerance)
        return font;
    // Start where the default's proportion points: a size or two near it settle it.
    const int defaultPixels = QFontInfo(font).pixelSize();
    const int guess = (defaultPixels * kWantedLineHeight + height / 2) / std::max(height, 1);
    QFont sized = font;
    const auto lineHeightAt = [&sized](int size) {
        sized.setPixelSize(size);
        return QFontMetrics(sized).height();
    };
    font.setPixelSize(NearestLineHeightSize(lineHeightAt, kWantedLineHeight, guess));
    return font;
}

// The last font worked out, for the application object and the default font
// it was worked out for: each size measured loads a font, in the thread that
// measures it.
struct WorkedOutFont {
    QPointer<QCoreApplication> application;
    QFont from;
    QFont sized;
};

std::mutex g_workedOutMutex;
WorkedOutFont g_workedOut;

}  // namespace

QFont SurfaceDefaultFont()
{
    QFont font = QGuiApplication::font();
    font.setStyleHint(QFont::SansSerif, QFont::NoAntialias);
    QCoreApplication* application = QCoreApplication::instance();
    {
        const std::lock_guard<std::mutex> lock(g_workedOutMutex);
        if (g_workedOut.application && g_workedOut.application == application && g_workedOut.from == font)
            return g_workedOut.sized;
    }
    const QFont sized = SizedForLineHeight(font);
    const std::lock_guard<std::mutex> lock(g_workedOutMutex);
    g_workedOut = WorkedOutFont{application, font, sized};
    return sized;
}

const TextMask* FindTextMask(const std::string& text)
{
    // One cache per thread: Qt renders text into images on any thread, and
    // the device contexts of one thread share their masks without a lock.
    thread_local std::unordered_map<std::string, TextMask> cache;
    if (auto it = cache.find(text); it != cache.end())
        return &it->second;
    if (!HaveGuiApplication())
        return nullptr;
    if (cache.size() >= kMaxCachedStrings)
        cache.clear();
    TextMask mask = RenderMask(text);
    mask.scalable = std::make_shared<TextAtScales>(text, mask.left);
    return &cache.emplace(text, std::move(mask)).first->second;
}
