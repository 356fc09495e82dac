/*
 * Checks the program's icons as AddIconResources delivers them. Each IconCase gives an icon id
 * with its expected sizes and colour depth, and the parameterised test turns every image into
 * pixels through Qt and examines those. A separate test pins which id comes first. Both fill a
 * ResourceSet of their own.
 */
#include "res/DialogIds.h"
#include "res/DialogResources.h"

#include <QImage>
#include <QPixmap>
#include <QSet>
#include <gtest/gtest.h>

namespace {

struct IconCase {
    const char* name;
    UINT nID;
    // In the order of the icon's images: they are compared index by index, so {32, 16} does not
    // match an icon that holds 16 first.
    std::vector<int> sizes;
    int bitsPerPixel;
};

void PrintTo(const IconCase& c, std::ostream* os) { *os << c.name; }

class IconTest : public ::testing::TestWithParam<IconCase> {};

// Each image loads at its size and depth, with a transparent surround and a
// picture that covers a fair part of it.
TEST_P(IconTest, ImagesLoadAtTheirSizesAndDepthsWithTransparency)
{
    ResourceSet set;
    AddIconResources(set);
    const IconCase& c = GetParam();
    ASSERT_EQ(set.icons.count(c.nID), 1u);
    const IconResource& icon = set.icons.at(c.nID);
    ASSERT_EQ(icon.images.size(), c.sizes.size());
    for (std::size_t i = 0; i < c.sizes.size(); ++i) {
        const IconImageResource& image = icon.images[i];
        SCOPED_TRACE(image.width);
        EXPECT_EQ(image.width, c.sizes[i]);
        EXPECT_EQ(image.height, c.sizes[i]);
        EXPECT_EQ(image.bitsPerPixel, c.bitsPerPixel);
        const QImage pixels = QPixmap(image.xpm).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(pixels.size(), QSize(c.sizes[i], c.sizes[i]));

        QSet<QRgb> colours;
        int opaque = 0;
        for (int y = 0; y < pixels.height(); ++y)
            for (int x = 0; x < pixels.width(); ++x) {
                const QRgb rgb = pixels.pixel(x, y);
                // Fully transparent pixels count as one colour whatever RGB they carry.
                colours.insert(qAlpha(rgb) == 0 ? 0 : rgb);
                opaque += qAlpha(rgb) == 255;
            }
        // At most 256 colours at 8 bits and 16 at 4, transparency included.
        EXPECT_LE(colours.size(), 1 << c.bitsPerPixel);
        EXPECT_EQ(qAlpha(pixels.pixel(0, 0)), 0);  // the corners show what lies beneath
        const int area = pixels.width() * pixels.height();
        // A 32 x 32 image has 1024 pixels, so 257 to 1023 of them must be opaque.
        EXPECT_GT(opaque, area / 4);
        EXPECT_LT(opaque, area);
    }
}

INSTANTIATE_TEST_SUITE_P(Groups, IconTest,
                         ::testing::Values(IconCase{"HandOfCards", IDI_CARDS, {32, 48}, 8},
                                           IconCase{"PenAndMarker", IDI_PENS, {32, 16}, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

// The desktop shows the first icon group for the program.
TEST(IconGroups, HandOfCardsComesFirst)
{
    ResourceSet set;
    AddIconResources(set);
    ASSERT_FALSE(set.icons.empty());
    EXPECT_EQ(set.icons.begin()->first, UINT(IDI_CARDS));
}

}  // namespace
