#include "framework/windows/CursorWatch_p.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

// How long the cursor is taken to be where the last report put it before the
// window system is asked again: a report lost with a window that went away
// under the cursor misleads for no longer than this.
constexpr auto kTrustReportsFor = std::chrono::milliseconds(250);

class CursorReports : public QObject {
public:
    QPoint last;
    bool overOurWindow = false;
    Clock::time_point lastAsked;

    // Only the windows' own events: moves between widgets inside a window
    // come as leave and enter events too, and say nothing about the window.
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (!watched->isWindowType())
            return false;
        switch (e->type()) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
            Report(static_cast<QMouseEvent*>(e)->globalPosition().toPoint());
            break;
        case QEvent::Enter:
            Report(static_cast<QEnterEvent*>(e)->globalPosition().toPoint());
            break;
        case QEvent::Leave:
            overOurWindow = false;
            break;
        default:
            break;
        }
        return false;
    }

    void Report(QPoint p)
    {
        last = p;
        overOurWindow = true;
    }

    QPoint Ask()
    {
        last = QCursor::pos();
        lastAsked = Clock::now();
        overOurWindow = QGuiApplication::topLevelAt(last) != nullptr;
        return last;
    }
};

// Made with the first question and watching from then on; a new application
// object (tests make several) gets a new watch.
CursorReports* Reports()
{
    static QPointer<CursorReports> reports;
    static QPointer<QCoreApplication> watchedApp;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return nullptr;
    if (!reports || watchedApp != app) {
        reports = new CursorReports;
        reports->setParent(app);
        app->installEventFilter(reports);
        watchedApp = app;
    }
    return reports;
}

}  // namespace

POINT CursorWatch::Position()
{
    QPoint p;
    CursorReports* reports = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? Reports() : nullptr;
    if (!reports)
        p = QCursor::pos();
    else if (reports->overOurWindow && Clock::now() - reports->lastAsked < kTrustReportsFor)
        p = reports->last;
    else
        p = reports->Ask();
    return POINT{p.x(), p.y()};
}
