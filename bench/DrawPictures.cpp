/*
 * Paints the graph picture into an off-screen image and then copies it to the given window. The
 * order of drawing sets what lies on top: black ground, grid, trace, crosshair, text. GraphState
 * supplies the samples, the cursor column and the status shown.
 */
#include "bench/DrawPictures.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

namespace {

constexpr int kPlotBottom = plot::kBottomRow;
constexpr int kGridStep = plot::kGridStep;

// Rows count downwards, so a larger sample lies higher: 0 falls on kPlotBottom, 255 lies 255 rows
// above it.
int SampleRow(BYTE sample) { return kPlotBottom - sample; }

QColor ToQColor(plot::Colour c) { return QColor(c.red, c.green, c.blue); }

}  // namespace

GraphState InitialGraphState()
{
    GraphState state;
    // The ramp starts again after 255: column 300 holds 300 % 256 = 44.
    for (int i = 0; i < kHistoryLength; ++i)
        state.history[std::size_t(i)] = BYTE(i % 256);
    return state;
}

void DrawGraphWithQPainter(QImage& window, const GraphState& state)
{
    const int cursorX = state.cursorX;
    // cursorX is not checked, so the caller must keep it from 0 to kHistoryLength - 1.
    const BYTE cursorValue = state.history[std::size_t(cursorX)];

    QImage image(kClientWidth, kClientHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    // A new QImage has undefined pixels, so all of it must be covered; the part of the fill below
    // the image's 330 rows is clipped.
    painter.fillRect(0, 0, 640, 480, Qt::black);

    // QPainter's lines include their end point; stop one short to match.
    painter.setPen(ToQColor(plot::kGrid));
    for (int y = kGridStep; y <= kPlotBottom; y += kGridStep)
        painter.drawLine(0, y, 639, y);
    for (int x = kGridStep; x <= 640; x += kGridStep)
        painter.drawLine(x, 0, x, kPlotBottom - 1);

    painter.setPen(ToQColor(plot::kTrace));
    // Starts at 1 because each segment joins a sample to the one before it.
    for (int i = 1; i < kHistoryLength; ++i)
        painter.drawLine(i - 1, SampleRow(state.history[std::size_t(i - 1)]), i,
                         SampleRow(state.history[std::size_t(i)]));

    painter.setPen(ToQColor(plot::kCrosshair));
    painter.drawLine(cursorX, 0, cursorX, kPlotBottom - 1);
    // Placed at the sample under the cursor, so the crosshair meets the trace in that column.
    painter.drawLine(0, SampleRow(cursorValue), 639, SampleRow(cursorValue));

    QFont font = QGuiApplication::font();
    font.setStyleStrategy(QFont::NoAntialias);
    font.setPixelSize(14);
    painter.setFont(font);
    // Fills the ground behind the letters with black, so the grid and trace do not show through
    // the text.
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.setBackground(Qt::black);
    painter.setPen(ToQColor(plot::kText));
    // drawText takes the baseline, while the layout rows name the top of a line; adding the ascent
    // converts one to the other. The value line also rises by one row per unit of the sample,
    // beside the cursor.
    const int ascent = painter.fontMetrics().ascent();
    painter.drawText(cursorX + 8, plot::kConnectionLineTop - cursorValue + ascent, QString("Value = %1").arg(cursorValue));
    painter.drawText(8, plot::kConnectionLineTop + ascent, state.connected ? QStringLiteral("Connected !")
                                                      : QStringLiteral("Not Connected"));
    painter.drawText(8, plot::kChannelLineTop + ascent, QString("Channel - %1").arg(state.channel));
    // Ends painting on image before it is read as the source of the copy.
    painter.end();

    QPainter windowPainter(&window);
    // Replaces the window's pixels outright instead of blending with what was there.
    windowPainter.setCompositionMode(QPainter::CompositionMode_Source);
    windowPainter.drawImage(0, 0, image);
}
