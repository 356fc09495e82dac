/*
 * Runs the application object inside a test: SetUp() redirects the profile, installs the resources
 * and the modal hook and then creates app, Start() brings up the main window, and Shutdown() and
 * TearDown() take it all down again. Tests drive the window with synthetic keys sent by Key().
 * Modal requests arrive at AnswerRequest(), which records each one and takes the next answer
 * queued by Then(): a fixed result, as from ChooseFile(), or the real dialog played by a script,
 * as from RunReal().
 */
#include "AppShell.h"

#include "framework/core/Resources.h"
#include "framework/docview/DocTemplate.h"
#include "res/Ostrel2Resources.h"

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// A real dialog still open this long after its script ran is closed by force.
constexpr int kDialogWatchdogMs = 3000;
constexpr int kMenuWaitMs = 1000;

}  // namespace

void AppShellTest::SetUp()
{
    ASSERT_FALSE(home.path().empty());
    ASSERT_FALSE(files.path().empty());
    m_home.emplace("HOME", home.path());
    m_xdgConfig.emplace("XDG_CONFIG_HOME", std::nullopt);  // the profile goes under $HOME/.config
    QGuiApplication::setQuitOnLastWindowClosed(false);  // as AfxWinMain has it
    AfxSetResources(&Ostrel2Resources());
    AfxSetModalHook([this](CModalRequest& request) { return AnswerRequest(request); });
    app = std::make_unique<COstrel2App>();
}

void AppShellTest::TearDown()
{
    Shutdown();
    app.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    AfxSetModalHook({});
    AfxSetResources(nullptr);
    m_xdgConfig.reset();
    m_home.reset();
}

BOOL AppShellTest::Start(const std::vector<std::string>& arguments)
{
    std::vector<std::string> commandLine{"ostrel2"};
    commandLine.insert(commandLine.end(), arguments.begin(), arguments.end());
    app->SetCommandLine(commandLine);
    app->GetAppName();
    const BOOL started = app->InitInstance();
    if (started && app->m_pMainWnd) {
        QWidget* peer = app->m_pMainWnd->GetPeer();
        peer->activateWindow();
        (void)QTest::qWaitForWindowActive(peer);
    }
    return started;
}

void AppShellTest::Shutdown()
{
    // Exit processing runs once per fixture: a test may call Shutdown() itself, and TearDown()
    // calls it again. app is null if SetUp() stopped at one of its assertions.
    if (m_bShutDown || !app)
        return;
    m_bShutDown = true;
    CloseMenus();
    // What AfxWinMain does once InitInstance failed or the loop has ended.
    app->ExitInstance();
    if (app->m_pMainWnd)
        app->m_pMainWnd->DestroyWindow();
    app->CloseAllDocuments();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

CMainFrame* AppShellTest::Frame() const
{
    return dynamic_cast<CMainFrame*>(app ? app->m_pMainWnd : nullptr);
}

COstrel2View* AppShellTest::View() const
{
    return Frame() ? dynamic_cast<COstrel2View*>(Frame()->GetActiveView()) : nullptr;
}

COstrel2Doc* AppShellTest::Doc() const
{
    return Frame() ? dynamic_cast<COstrel2Doc*>(Frame()->GetActiveDocument()) : nullptr;
}

CString AppShellTest::Pane() const
{
    return Frame() ? Frame()->m_wndStatusBar.GetPaneText(0) : CString("<no frame>");
}

QMenu* AppShellTest::OpenMenu() const
{
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

void AppShellTest::Key(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWidget* target = QApplication::activePopupWidget();
    if (!target)
        target = QApplication::focusWidget();
    if (!target && Frame())
        target = Frame()->GetPeer();
    if (target)
        QTest::keyClick(target, key, modifiers);
}

QMenu* AppShellTest::OpenPopup(int index)
{
    // The offscreen platform activates every window it shows, popups too, by
    // a queued event: taken while the popup is up, it changes nothing; taken
    // after a command chosen from the popup has run, it would leave a hidden
    // menu as the active window.
    auto opened = [this](QMenu* before) {
        const bool done = OpenMenu() && OpenMenu() != before;
        if (done)
            QCoreApplication::processEvents();
        return done;
    };
    // Expects no menu to be open, since opened(nullptr) accepts any menu. Alt+C opens popup 0 and
    // each Right moves one on: index 2 takes two presses, each awaited, because a key sent early
    // would go to the previous popup.
    Key(Qt::Key_C, Qt::AltModifier);
    if (!WaitFor([&] { return opened(nullptr); }, kMenuWaitMs))
        return nullptr;
    for (int i = 0; i < index; ++i) {
        QMenu* before = OpenMenu();
        Key(Qt::Key_Right);
        if (!WaitFor([&] { return opened(before); }, kMenuWaitMs))
            return nullptr;
    }
    return OpenMenu();
}

bool AppShellTest::HighlightItem(const QString& text)
{
    QMenu* menu = OpenMenu();
    if (!menu)
        return false;
    // Looks before it presses, so an item already highlighted needs no key. The bound ends the
    // search when no item has the text, which must include the mnemonic mark, as in "E&xit".
    for (int guard = 0; guard < 12; ++guard) {
        if (menu->activeAction() && menu->activeAction()->text() == text)
            return true;
        Key(Qt::Key_Down);
    }
    return false;
}

void AppShellTest::CloseMenus()
{
    auto inMenuMode = [this] {
        QMenuBar* bar = Frame() ? Frame()->GetMenuBarPeer() : nullptr;
        return QApplication::activePopupWidget() || (bar && bar->hasFocus());
    };
    // One Escape closes the popup and a second takes the focus off the menu bar; the bound keeps a
    // menu that ignores Escape from looping forever.
    for (int guard = 0; guard < 4 && inMenuMode(); ++guard)
        Key(Qt::Key_Escape);
}

int AppShellTest::VisibleTopLevelWindows() const
{
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        count += widget->isVisible() ? 1 : 0;
    return count;
}

AppShellTest::Answer AppShellTest::ChooseFile(const std::string& path)
{
    return [path](CModalRequest& request) -> INT_PTR {
        request.fileName = CString(path);
        return IDOK;
    };
}

AppShellTest::Answer AppShellTest::RunReal(std::function<void(QWidget*)> script)
{
    return [script](CModalRequest& request) -> INT_PTR {
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, &watchdog, [] {
            if (auto* open = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                open->done(QDialog::Rejected);
        });
        // runDefault() below blocks in the dialog's own event loop, so the script is queued first
        // and runs from that loop. With watchdog as context, the call is dropped if runDefault()
        // returns before it fires.
        QTimer::singleShot(0, &watchdog, [script, &watchdog] {
            QPointer<QWidget> dialog = QApplication::activeModalWidget();
            if (dialog && QTest::qWaitForWindowActive(dialog))
                script(dialog);
            // Started after the script, so a slow script is not cut short; if the script closed
            // the dialog, runDefault() returns and destroying watchdog stops it.
            watchdog.start(kDialogWatchdogMs);
        });
        return request.runDefault ? request.runDefault() : -1;
    };
}

INT_PTR AppShellTest::AnswerRequest(CModalRequest& request)
{
    // Recorded before the answer runs, so fileName holds the proposed name even when ChooseFile()
    // then overwrites it in the request.
    m_requests.push_back(Seen{request.kind, request.nIDTemplate, request.text.str(), request.caption.str(),
                              request.fileName.str(), request.filter.str(), request.bSave});
    if (m_answers.empty())
        return IDCANCEL;
    // Taken off the queue before it is called, so a request raised while this answer runs gets the
    // next answer instead of this one again.
    Answer answer = std::move(m_answers.front());
    m_answers.pop_front();
    return answer(request);
}

std::string AppShellTest::ProfilePath() const
{
    return home.path() + "/.config/Local AppWizard-Generated Applications/Ostrel2.ini";
}

std::optional<std::string> ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    // An empty file sets the failbit of text here, but the result is still an empty string, not
    // nullopt.
    text << in.rdbuf();
    return text.str();
}

bool WriteWholeFile(const std::string& path, const std::string& content)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    return bool(out.flush());
}

bool WaitFor(const std::function<bool()>& done, int ms)
{
    return QTest::qWaitFor(done, ms);
}
