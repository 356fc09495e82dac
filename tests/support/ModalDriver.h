#pragma once
// Runs every modal dialog and message box for real and acts on it, once it is
// up, with the next script in line: tests press real keys on the real window.
#include "framework/dialogs/MessageBox.h"
#include "framework/dialogs/TestSeams_p.h"

#include <QtTest/QTest>

#include <deque>
#include <functional>
#include <vector>

class QDialog;

class ModalDriver {
public:
    using Script = std::function<void(QDialog*)>;

    // A dialog still open this long after its script has run is closed, counted,
    // and answered with kHungResult, which no real dialog returns.
    static constexpr int kWatchdogMs = 3000;
    static constexpr INT_PTR kHungResult = -99;

    ModalDriver();
    ~ModalDriver();
    ModalDriver(const ModalDriver&) = delete;
    ModalDriver& operator=(const ModalDriver&) = delete;

    // The script for the next modal request not yet given one.
    void Then(Script script);

    // What each request asked for, in order (without its runDefault).
    const std::vector<CModalRequest>& Requests() const { return m_requests; }
    int HungDialogs() const { return m_nHung; }

private:
    INT_PTR Answer(CModalRequest& request);

    AfxModalHook m_previous;
    std::deque<Script> m_scripts;
    std::vector<CModalRequest> m_requests;
    int m_nHung = 0;
};

// Keys as the user types them: through the window system to the focus widget.
void PressKey(QDialog* pDialog, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void PressKeys(QDialog* pDialog, Qt::Key key, int nTimes);
// The window system's close request: what the title bar's close box sends.
void ClickCloseBox(QDialog* pDialog);
