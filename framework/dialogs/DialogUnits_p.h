#pragma once
// Dialog units: template positions are given in quarters of the dialog font's
// average character width and eighths of its height.
#include "framework/core/AfxTypes.h"

struct DialogResource;
class QFont;

struct DialogBaseUnits {
    int cx = 0;  // average character width, pixels
    int cy = 0;  // character height, pixels
};

// The platform font that stands in for a template's font. "MS Sans Serif" and
// the other bitmap fonts of the original platform are not here: they become
// the platform's sans-serif font at the same point size.
QFont DialogFontFor(const DialogResource& dlg);

// The base units of a font, reckoned as the original platform does: the
// width of the 52 letters A-Z and a-z divided by 52, rounded, and the height.
DialogBaseUnits DialogBaseUnitsOf(const QFont& font);

// du * base / 4 horizontally and du * base / 8 vertically, rounded half away from zero.
int DialogUnitsToPixelsX(int du, const DialogBaseUnits& units);
int DialogUnitsToPixelsY(int du, const DialogBaseUnits& units);
// A template rectangle (x, y, width, height) in pixels, each field converted on its own.
CRect DialogRectToPixels(int x, int y, int cx, int cy, const DialogBaseUnits& units);
