/*
 * Answers modal requests through a hook: Answer records the request, takes the next script from
 * the queue and runs the real dialog, with timers that act inside its event loop. The key and
 * close helpers send their input to the dialog's native window.
 */
#include "ModalDriver.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWindow>

ModalDriver::ModalDriver()
{
    // The hook captures this, so the destructor must put the previous one back before the object
    // goes.
    m_previous = AfxSetModalHook([this](CModalRequest& request) { return Answer(request); });
}

ModalDriver::~ModalDriver()
{
    AfxSetModalHook(std::move(m_previous));
}

void ModalDriver::Then(Script script)
{
    m_scripts.push_back(std::move(script));
}

INT_PTR ModalDriver::Answer(CModalRequest& request)
{
    CModalRequest seen = request;
    seen.runDefault = nullptr;
    m_requests.push_back(seen);

    // With no script queued the dialog gets no input, and the watchdog closes it unless it ends by
    // itself.
    Script script;
    if (!m_scripts.empty()) {
        script = std::move(m_scripts.front());
        m_scripts.pop_front();
    }
    const int nHungBefore = m_nHung;
    // Both timers are set up before runDefault, which blocks until the dialog ends.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, &watchdog, [this] {
        if (auto* open = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            ++m_nHung;
            open->done(QDialog::Rejected);
        }
    });
    // Tied to the watchdog: a request that never opens a window cancels the script.
    QTimer::singleShot(0, &watchdog, [script, &watchdog] {
        QPointer<QDialog> dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog && QTest::qWaitForWindowActive(dialog) && script)
            script(dialog);
        watchdog.start(kWatchdogMs);
    });
    const INT_PTR result = request.runDefault ? request.runDefault() : -1;
    return m_nHung == nHungBefore ? result : kHungResult;
}

void PressKey(QDialog* pDialog, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(pDialog->windowHandle(), key, modifiers);
}

void PressKeys(QDialog* pDialog, Qt::Key key, int nTimes)
{
    for (int i = 0; i < nTimes; ++i)
        PressKey(pDialog, key);
}

void ClickCloseBox(QDialog* pDialog)
{
    pDialog->windowHandle()->close();
}
