#pragma once
// A platform surface's ear on the native window it shows on: one window at a
// time, its events heard by the subclass's eventFilter; the filter moves when
// the window changes, and a window gone is let go.
#include <QObject>
#include <QPointer>
#include <QWindow>

class WindowWatch : public QObject {
public:
    // Hears window from now on (nullptr: none); false when it is the one
    // heard already.
    bool Follow(QWindow* window);
    QWindow* Window() const { return m_window; }

private:
    QPointer<QWindow> m_window;
};
