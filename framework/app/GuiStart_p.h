#pragma once
// Qt's application object for the program's windows, on the session's own
// window system (Wayland or X11, the other where it does not answer, X11
// through Xwayland first on a Qt that aborts on Wayland, the platform asked
// for where one is), started so that a machine without a
// display gets one line that says why and exit status 1, never Qt's abort.
#include <QApplication>

#include <memory>

// nullptr when there can be no windows (no display, or a platform plugin
// that cannot start); the reason is then on standard error.
std::unique_ptr<QApplication> AfxStartGui(int& argc, char** argv);
