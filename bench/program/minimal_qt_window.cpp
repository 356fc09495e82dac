// The reference for Ostrel2's start-up: the least a Qt Widgets program does
// to show a window of the same size with one colour in it, the plot's grid
// colour that first_frame_probe looks for. Says on standard error when its
// first frame has been painted.
#include "view/PlotLook.h"

#include <QApplication>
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
    CMinimalWindow window;
    window.setWindowTitle(QStringLiteral("Minimal Qt window"));
    const plot::Placement& place = plot::kFramePlacement;  // Ostrel2's main window
    window.setGeometry(place.x, place.y, place.width, place.height);
    window.show();
    return application.exec();
}
