// The reference for Ostrel2's start-up: the least a Qt Widgets program does
// to show a window of the same size with one colour in it, the plot's grid
// colour that first_frame_probe looks for. Says on standard error when its
// first frame has been painted. With --menu, the same under a menu bar of
// one menu: the least that shows text in its first frame, which then waits
// for the fonts to be found and read.
#include "view/PlotLook.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QWidget>
#include <cstdio>

namespace {

class CMinimalWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(rect(), QColor(plot::kGrid.red, plot::kGrid.green, plot::kGrid.blue));
        if (!m_painted) {
            m_painted = true;
            std::fputs("minimal_qt_window: first frame painted\n", stderr);
        }
    }

private:
    bool m_painted = false;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const plot::Placement& place = plot::kFramePlacement;  // Ostrel2's main window
    if (!application.arguments().contains(QStringLiteral("--menu"))) {
        CMinimalWindow window;
        window.setWindowTitle(QStringLiteral("Minimal Qt window"));
        window.setGeometry(place.x, place.y, place.width, place.height);
        window.show();
        return application.exec();
    }
    QMainWindow frame;
    frame.setWindowTitle(QStringLiteral("Minimal Qt window with a menu"));
    frame.menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("E&xit"));
    frame.setCentralWidget(new CMinimalWindow);
    frame.setGeometry(place.x, place.y, place.width, place.height);
    frame.show();
    return application.exec();
}
