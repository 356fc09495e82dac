#include "framework/dialogs/DialogUnits_p.h"

#include "framework/core/Resources.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace {

// Windows' MulDiv: a * b / c rounded half away from zero; -1 for a zero
// divisor or a result that no int holds.
int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    const double result = std::round(static_cast<double>(a) * b / c);
    if (result < double(INT_MIN) || result > double(INT_MAX))
        return -1;
    return static_cast<int>(result);
}

// Positions and sizes are 16-bit fields of the original platform's templates.
int TemplateField(int du)
{
    return std::clamp(du, int(INT16_MIN), int(INT16_MAX));
}

bool IsOriginalBitmapFont(const std::string& name)
{
    return name == "MS Sans Serif" || name == "MS Shell Dlg" || name == "MS Shell Dlg 2" || name == "System";
}

}  // namespace

QFont DialogFontFor(const DialogResource& dlg)
{
    if (dlg.fontName.empty() || !(dlg.style & DS_SETFONT))
        return QApplication::font();
    QFont font(IsOriginalBitmapFont(dlg.fontName) ? QString("Sans Serif") : QString::fromStdString(dlg.fontName));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(dlg.pointSize > 0 ? dlg.pointSize : 8);
    return font;
}

DialogBaseUnits DialogBaseUnitsOf(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return DialogBaseUnits{(letters + 26) / 52, metrics.height()};
}

int DialogUnitsToPixelsX(int du, const DialogBaseUnits& units)
{
    return MulDiv(du, units.cx, 4);
}

int DialogUnitsToPixelsY(int du, const DialogBaseUnits& units)
{
    return MulDiv(du, units.cy, 8);
}

CRect DialogRectToPixels(int x, int y, int cx, int cy, const DialogBaseUnits& units)
{
    const int left = DialogUnitsToPixelsX(TemplateField(x), units);
    const int top = DialogUnitsToPixelsY(TemplateField(y), units);
    // In 64 bits: a huge font's units may still carry a sum past an int.
    const auto end = [](int start, int size) { return int(std::clamp<long long>(
        static_cast<long long>(start) + size, INT_MIN, INT_MAX)); };
    return CRect(left, top, end(left, DialogUnitsToPixelsX(TemplateField(cx), units)),
                 end(top, DialogUnitsToPixelsY(TemplateField(cy), units)));
}
