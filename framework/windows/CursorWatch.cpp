#include "framework/windows/CursorWatch_p.h"

#include "framework/windows/TestSeams_p.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWindow>

#include <chrono>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// How long the cursor is taken to be where the last report or answer put it
// before the window system is asked again: a report lost with a window that
// went away under the cursor, or a warp by another program (which makes no
// motion to hear), misleads for no longer than this.
constexpr auto kTrustReportsFor = std::chrono::milliseconds(250);

// Where the moves are unheard, one answer serves a screen refresh (60 Hz): a
// repaint shows the cursor no later than the next refresh would.
constexpr auto kAnswerServesFor = std::chrono::milliseconds(16);

std::optional<POINT> g_placedForTesting;

// Only the inside of a window hears the pointer: its frame and title bar
// belong to the window manager. Told without a round trip; a window of
// another program over ours is taken for ours until the next question.
bool OverOurWindows(QPoint p)
{
    for (const QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->isVisible() && window->geometry().contains(p))
            return true;
    }
    return false;
}

// On Wayland a window does not know where it is on the screen: the
// positions Qt gives are in the window the pointer was last over, and Qt's
// answer is the last of them. Each window's last report is kept, and the
// cursor is where the newest report of a window still shown put it: a dialog
// that closes under the pointer does not leave its own coordinates behind,
// while the compositor may tell nothing until the pointer moves.
class WindowReports {
public:
    void Note(QWindow* window, QPoint p)
    {
        std::erase_if(m_reports, [window](const auto& r) { return !r.first || r.first == window; });
        m_reports.insert(m_reports.begin(), {QPointer<QWindow>(window), p});
    }
    std::optional<QPoint> NewestShown() const
    {
        for (const auto& [window, p] : m_reports) {
            if (window && window->isVisible())
                return p;
        }
        return std::nullopt;
    }

private:
    std::vector<std::pair<QPointer<QWindow>, QPoint>> m_reports;  // newest first
};

class CursorReports : public QObject {
public:
    const bool windowsKnowNoPlace = QGuiApplication::platformName() == QLatin1String("wayland");
    WindowReports byWindow;
    QPoint last;
    bool overOurWindow = false;
    bool answerServes = false;  // last is the window system's answer, not yet outdated
    Clock::time_point lastAsked;
    std::uint64_t motionsAtAsk = 0;
    CursorWatch::MotionCount motions;
    CursorAsk ask;
    CursorNow clock;

    // Only the windows' own events: moves between widgets inside a window
    // come as leave and enter events too, and say nothing about the window.
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (!watched->isWindowType())
            return false;
        auto* window = static_cast<QWindow*>(watched);
        switch (e->type()) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
            NotePointerAt(window, static_cast<QMouseEvent*>(e)->globalPosition().toPoint());
            break;
        case QEvent::Enter:
            NotePointerAt(window, static_cast<QEnterEvent*>(e)->globalPosition().toPoint());
            break;
        case QEvent::Leave:
            Forget();
            break;
        default:
            break;
        }
        return false;
    }

    void NotePointerAt(QWindow* window, QPoint p)
    {
        last = p;
        overOurWindow = true;
        if (windowsKnowNoPlace)
            byWindow.Note(window, p);
    }

    // The pointer is elsewhere now, or is to be asked for anew.
    void Forget()
    {
        overOurWindow = false;
        answerServes = false;
    }

    bool AnswerServes(Clock::time_point now) const
    {
        if (!answerServes)
            return false;
        if (motions)
            return motions() == motionsAtAsk && now - lastAsked < kTrustReportsFor;
        return now - lastAsked < kAnswerServesFor;
    }

    QPoint Ask(Clock::time_point now)
    {
        // Counted before the question: a move while it is on its way asks again.
        if (motions)
            motionsAtAsk = motions();
        if (ask) {
            const POINT p = ask();
            last = QPoint(p.x, p.y);
        } else {
            last = QCursor::pos();
        }
        lastAsked = now;
        answerServes = true;
        overOurWindow = OverOurWindows(last);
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

CursorReports* GuiReports()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? Reports() : nullptr;
}

}  // namespace

POINT CursorWatch::Position()
{
    if (g_placedForTesting)
        return *g_placedForTesting;
    QPoint p;
    CursorReports* reports = GuiReports();
    const Clock::time_point now = reports && reports->clock ? reports->clock() : Clock::now();
    if (!reports)
        p = QCursor::pos();
    else if (reports->windowsKnowNoPlace)
        p = reports->byWindow.NewestShown().value_or(QCursor::pos());
    else if (reports->overOurWindow && now - reports->lastAsked < kTrustReportsFor)
        p = reports->last;
    else if (reports->AnswerServes(now))
        p = reports->last;
    else
        p = reports->Ask(now);
    return POINT{p.x(), p.y()};
}

void CursorWatch::HearMotionsFrom(MotionCount count)
{
    if (CursorReports* reports = GuiReports()) {
        reports->motions = std::move(count);
        reports->Forget();
    }
}

void AfxSetCursorAskForTesting(CursorAsk ask, CursorNow now)
{
    if (CursorReports* reports = GuiReports()) {
        reports->ask = std::move(ask);
        reports->clock = std::move(now);
        reports->Forget();
    }
}

void AfxSetCursorPosForTesting(std::optional<POINT> pos)
{
    g_placedForTesting = pos;
}
