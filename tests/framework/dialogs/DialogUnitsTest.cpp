#include "framework/core/Resources.h"
#include "framework/dialogs/DialogUnits_p.h"

#include <QFont>
#include <QFontInfo>
#include <gtest/gtest.h>

#include <climits>

namespace {

struct UnitCase {
    int du;
    DialogBaseUnits units;
    int expectedX;
    int expectedY;
};

// Rounded as the original platform rounds: half away from zero.
const UnitCase kUnitCases[] = {
    {0, {6, 13}, 0, 0},
    {4, {6, 13}, 6, 7},      // 6.0 and 6.5
    {1, {6, 13}, 2, 2},      // 1.5 and 1.625
    {3, {7, 15}, 5, 6},      // 5.25 and 5.625
    {201, {6, 13}, 302, 327},  // 301.5 and 326.625
    {-1, {6, 13}, -2, -2},   // -1.5 and -1.625
};

TEST(DialogUnits, ConvertEachAxisWithItsOwnBaseUnit)
{
    for (const UnitCase& c : kUnitCases) {
        SCOPED_TRACE(c.du);
        EXPECT_EQ(DialogUnitsToPixelsX(c.du, c.units), c.expectedX);
        EXPECT_EQ(DialogUnitsToPixelsY(c.du, c.units), c.expectedY);
    }
}

TEST(DialogUnits, RectangleConvertsPositionAndSizeSeparately)
{
    // 1 du is 1.5 px across: 1 + 1 converted apart is 2 + 2, not 3 for x + cx.
    const CRect rect = DialogRectToPixels(1, 2, 1, 14, DialogBaseUnits{6, 13});
    EXPECT_EQ(rect, CRect(2, 3, 4, 26));
}

// A template's positions and sizes are 16-bit fields: larger ones stand for
// the largest a template holds, and no sum of them overflows.
TEST(DialogUnits, FieldsBeyondWhatATemplateHoldsAreTakenAtItsLimits)
{
    const DialogBaseUnits units{6, 13};
    EXPECT_EQ(DialogRectToPixels(INT_MAX, INT_MIN, INT_MAX, INT_MAX, units),
              DialogRectToPixels(32767, -32768, 32767, 32767, units));
    EXPECT_EQ(DialogRectToPixels(40000, 0, 1, 1, units).left, DialogUnitsToPixelsX(32767, units));
    // Beyond an int, as the original platform's MulDiv: -1.
    EXPECT_EQ(DialogUnitsToPixelsX(INT_MAX, DialogBaseUnits{400, 13}), -1);
}

TEST(DialogUnits, OriginalDialogFontBecomesPlatformSansAtItsPointSize)
{
    DialogResource dlg;
    dlg.style = DS_SETFONT;
    dlg.fontName = "MS Sans Serif";
    dlg.pointSize = 8;
    const QFont font = DialogFontFor(dlg);
    EXPECT_EQ(font.pointSize(), 8);
    EXPECT_EQ(font.styleHint(), QFont::SansSerif);
    EXPECT_NE(QFontInfo(font).family(), "MS Sans Serif");

    const DialogBaseUnits units = DialogBaseUnitsOf(font);
    EXPECT_GT(units.cx, 0);
    EXPECT_GT(units.cy, units.cx);  // letters are taller than they are wide
}

}  // namespace
