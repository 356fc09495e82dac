#pragma once
// A view for the surfaces' tests whose picture of the whole view changes a
// little from frame to frame: a line that moves, a pixel that moves, and a box
// that comes and goes; the rest stays. Each frame is kept to compare with the
// screen.
#include "framework/docview/View.h"

#include <QImage>

class CSequenceView : public CView {
public:
    void OnDraw(CDC* pDC) override;

    int frame = 0;
    bool lineAcross = true;  // else each frame changes only a few rows
    bool valueText = false;  // a line of text too, drawn as glyph masks
    int paints = 0;
    QImage picture;
};

// The pixels of shown, a screen's picture of a view at scale times its size,
// that differ from their view pixel's in picture: the first few are reported
// as failures, named by pixelName ("screen pixel"); -1 when the sizes differ.
int CountWrongPixels(const QImage& shown, const QImage& picture, int scale, const char* pixelName);
