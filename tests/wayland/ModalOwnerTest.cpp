// A modal loop handing the keyboard back to its owner on Wayland, under kwin.
// Qt's xdg-shell asks the focus window's platform window for an activation
// token without looking whether it still has one; a compositor that moves the
// keyboard late (kwin, as a dialog or menu closes) can leave Qt focused on a
// window whose platform window is gone.
#include "KwinServer.h"
#include "SurfaceTestMain.h"

#include "framework/dialogs/DialogModal_p.h"
#include "framework/windows/Wnd.h"

#include <QDialog>
#include <QGuiApplication>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// What the platform says when a window takes the keyboard.
void TellFocusMovedTo(QWindow* window)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 7, 0)
    QWindowSystemInterface::handleFocusWindowChanged(window, Qt::ActiveWindowFocusReason);
#else
    QWindowSystemInterface::handleWindowActivated(window, Qt::ActiveWindowFocusReason);
#endif
    QWindowSystemInterface::flushWindowSystemEvents();
}

}  // namespace

TEST(ModalOwnerOnWayland, LoopEndsAndFreesItsOwnerWhenTheFocusWindowHasLostItsPlatformWindow)
{
    CWnd owner;
    ASSERT_TRUE(owner.Create(nullptr, "Owner", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, CRect(64, 64, 704, 444),
                             nullptr, 0));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(owner.GetPeer()->windowHandle()));
    QWindow gone;
    gone.create();
    gone.destroy();
    QDialog dialog;
    QTimer::singleShot(200, &dialog, [&] {
        TellFocusMovedTo(&gone);
        dialog.reject();
    });

    EXPECT_EQ(AfxExecModal(&dialog, &owner), QDialog::Rejected);
    EXPECT_TRUE(owner.IsWindowEnabled());
}

// Listing the tests needs no compositor; running them starts kwin and talks
// to it as any Wayland client does.
int main(int argc, char** argv)
{
    CKwinServer kwin;
    return RunSurfaceTests(argc, argv, kwin, "kwin", [](const CKwinServer& server) {
        setenv("XDG_RUNTIME_DIR", server.RuntimeFolder().c_str(), 1);
        setenv("WAYLAND_DISPLAY", server.waylandSocket().c_str(), 1);
        unsetenv("DISPLAY");
        setenv("QT_QPA_PLATFORM", "wayland", 1);
    });
}
