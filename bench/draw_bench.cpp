// One draw of the full graph view beside two references measured in the same
// run: a plain fill of a bitmap of the same size (the floor, the least any
// draw must cost) and the same picture drawn with QPainter.
#include "bench/DrawPictures.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>

#include <cstdlib>

namespace {

constexpr int kRepetitions = 15;

// The cursor walks along the history, so the value line changes as it does in use.
int NextCursorColumn(int column)
{
    return (column + 37) % kHistoryLength;
}

void BM_FloorFill(benchmark::State& state)
{
    QImage image(kClientWidth, kClientHeight, QImage::Format_RGB32);
    QRgb colour = 0xFF000000u;
    for (auto _ : state) {
        image.fill(colour);  // Qt's own vectorised fill
        benchmark::DoNotOptimize(image.constBits());
        benchmark::ClobberMemory();
        colour ^= 0x00010101u;
    }
}

void BM_OnDrawFullView(benchmark::State& state)
{
    CDC window;
    window.CreateCompatibleDC(nullptr);
    CBitmap windowBitmap;
    windowBitmap.CreateCompatibleBitmap(&window, kClientWidth, kClientHeight);
    CBitmap* pOld = window.SelectObject(&windowBitmap);
    CGraphPicture picture;
    GraphState graph = InitialGraphState();
    for (auto _ : state) {
        picture.Draw(&window, graph);
        benchmark::ClobberMemory();
        graph.cursorX = NextCursorColumn(graph.cursorX);
    }
    window.SelectObject(pOld);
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
