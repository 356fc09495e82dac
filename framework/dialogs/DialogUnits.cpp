#include "framework/dialogs/DialogUnits_p.h"

#include "framework/core/Resources.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>

#include <cmath>

namespace {

// Windows' MulDiv: a * b / c rounded half away from zero; -1 for a zero divisor.
int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    return static_cast<int>(std::llround(static_cast<double>(a) * b / c));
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
    const int left = DialogUnitsToPixelsX(x, units);
    const int top = DialogUnitsToPixelsY(y, units);
    return CRect(left, top, left + DialogUnitsToPixelsX(cx, units), top + DialogUnitsToPixelsY(cy, units));
}
