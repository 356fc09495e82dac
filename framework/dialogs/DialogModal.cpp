#include "framework/dialogs/DialogModal_p.h"

#include "framework/windows/WinThread.h"
#include "framework/windows/Wnd.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWindow>

#include <vector>

namespace {

QWidget* OwnerWindow(CWnd* pOwner)
{
    QWidget* peer = pOwner ? pOwner->GetPeer() : nullptr;
    return peer ? peer->window() : nullptr;
}

void CentreOver(QDialog* pDialog, QWidget* pOwnerWindow)
{
    QRect area;
    if (pOwnerWindow)
        area = pOwnerWindow->frameGeometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isEmpty())
        return;
    const QSize size = pDialog->frameGeometry().size();
    pDialog->move(area.center() - QPoint(size.width() / 2, size.height() / 2));
}

// Qt's Wayland shell asks the focus window's platform window for an
// activation and fails on a focus window that has lost it, as one can that a
// compositor moving the keyboard late left focused; the compositor hands the
// keyboard back there by itself.
bool ActivationWouldFail()
{
    const QWindow* focus = QGuiApplication::focusWindow();
    return focus && !focus->handle() && QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

}  // namespace

CWnd* AfxGetModalOwner(CWnd* pParent)
{
    return pParent ? pParent : AfxGetMainWnd();
}

int AfxExecModal(QDialog* pDialog, CWnd* pOwner)
{
    QWidget* ownerWindow = OwnerWindow(pOwner);
    QPointer<QWidget> ownerAlive(ownerWindow);
    // The owner itself may go while its top-level window stays (a child
    // window): it is called again only while its own peer stands and is still
    // its own.
    QPointer<QWidget> ownerPeer(ownerWindow ? pOwner->GetPeer() : nullptr);
    const bool bLinked = ownerPeer && CWnd::FromPeer(ownerPeer) == pOwner;
    const auto ownerStands = [&] { return ownerPeer && (!bLinked || CWnd::FromPeer(ownerPeer) == pOwner); };
    // Only an owner that took input before is given it back afterwards.
    const bool bReenable = ownerWindow && pOwner->IsWindowEnabled();
    if (bReenable)
        pOwner->EnableWindow(FALSE);

    // A top-level of its own: a disabled Qt parent would disable the dialog too.
    pDialog->setWindowModality(Qt::ApplicationModal);
    // Closing a modal window never ends the application, even with no other window open.
    pDialog->setAttribute(Qt::WA_QuitOnClose, false);
    pDialog->ensurePolished();
    pDialog->adjustSize();
    if (ownerWindow) {
        pDialog->winId();
        if (QWindow* handle = pDialog->windowHandle())
            handle->setTransientParent(ownerWindow->windowHandle());
    }
    CentreOver(pDialog, ownerWindow);

    const int result = pDialog->exec();

    if (bReenable && ownerStands())
        pOwner->EnableWindow(TRUE);
    // The owner takes the keyboard back from the closed dialog; nothing else
    // would hand it back where no window manager does.
    QWidget* active = QApplication::activeWindow();
    if (ownerAlive && (!active || active == pDialog) && !ActivationWouldFail())
        ownerWindow->activateWindow();
    return result;
}

void AfxCancelModalLoops()
{
    std::vector<QPointer<QDialog>> open;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(window);
        if (dialog && dialog->isVisible() && dialog->isModal())
            open.emplace_back(dialog);
    }
    // Past the dialogs' own handlers: a CDialog ended without EndDialog
    // returns IDCANCEL, a box with one OK button IDOK, and a question nested
    // in a file dialog (replace the file?) takes Rejected as no.
    for (const QPointer<QDialog>& dialog : open) {
        if (dialog && dialog->isVisible())
            dialog->done(QDialog::Rejected);
    }
}
