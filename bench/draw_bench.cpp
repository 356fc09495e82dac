// One draw of the full graph view beside two references measured in the same
// run: a plain fill of a bitmap of the same size (the floor, the least any
// draw must cost) and the same picture drawn with QPainter.
#include "bench/DrawPictures.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>

#include "framework/gdi/DC.h"
#include "framework/windows/TestSeams_p.h"
#include "framework/windows/Wnd.h"
#include "view/Ostrel2View.h"

#include <memory>

#include <cstdlib>

namespace {

constexpr int kRepetitions = 15;

// The cursor walks along the history, so the value line changes as it does in use.
int NextCursorColumn(int column)
{
    return (column + 37) % kHistoryLength;
}

// The pixels start on a cache line. Where malloc leaves them 16 bytes off a
// 32-byte boundary, every other store of Qt's fill splits a cache line, and
// the floor came out at 11.5 or 17.4 us by where the allocation fell.
void BM_FloorFill(benchmark::State& state)
{
    constexpr qsizetype kBytesPerLine = qsizetype(kClientWidth) * 4;
    const std::unique_ptr<void, decltype(&std::free)> pixels(
        std::aligned_alloc(64, std::size_t(kBytesPerLine) * kClientHeight), &std::free);
    QImage image(static_cast<uchar*>(pixels.get()), kClientWidth, kClientHeight, kBytesPerLine,
                 QImage::Format_RGB32);
    QRgb colour = 0xFF000000u;
    for (auto _ : state) {
        image.fill(colour);  // Qt's own vectorised fill
        benchmark::DoNotOptimize(image.constBits());
        benchmark::ClobberMemory();
        colour ^= 0x00010101u;
    }
}

// The "window": a memory DC of the client size that the draw copies into.
class StandInWindow {
public:
    StandInWindow()
    {
        dc.CreateCompatibleDC(nullptr);
        m_bitmap.CreateCompatibleBitmap(&dc, kClientWidth, kClientHeight);
        m_pOldBitmap = dc.SelectObject(&m_bitmap);
    }
    ~StandInWindow() { dc.SelectObject(m_pOldBitmap); }

    CDC dc;

private:
    CBitmap m_bitmap;
    CBitmap* m_pOldBitmap = nullptr;
};

// The application's own view, in a window of the client size, drawn by its OnDraw.
void BM_OnDrawFullView(benchmark::State& state)
{
    auto view = std::make_unique<COstrel2View>();
    if (!view->Create(nullptr, CRect(0, 0, kClientWidth, kClientHeight))) {
        state.SkipWithError("the view window was not created");
        return;
    }
    StandInWindow window;
    int column = 0;
    for (auto _ : state) {
        POINT cursor{column, 100};
        view->ClientToScreen(&cursor);
        AfxSetCursorPosForTesting(cursor);
        view->OnDraw(&window.dc);
        benchmark::ClobberMemory();
        column = NextCursorColumn(column);
    }
    state.SetLabel("COstrel2View::OnDraw");
    AfxSetCursorPosForTesting(std::nullopt);
    view->DestroyWindow();
}
void BM_QPainterPicture(benchmark::State& state)
{
    QImage window(kClientWidth, kClientHeight, QImage::Format_RGB32);
    GraphState graph = InitialGraphState();
    for (auto _ : state) {
        DrawGraphWithQPainter(window, graph);
        benchmark::ClobberMemory();
        graph.cursorX = NextCursorColumn(graph.cursorX);
    }
}

}  // namespace

BENCHMARK(BM_FloorFill)->Repetitions(kRepetitions)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OnDrawFullView)->Repetitions(kRepetitions)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QPainterPicture)->Repetitions(kRepetitions)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
