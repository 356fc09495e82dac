#pragma once
// Hears that the pointer moved, wherever on the screen it is: the server
// sends the pointer devices' raw motion (XInput 2) to a root window that
// asked for it, over whichever window the pointer is. So who reads the
// cursor often need ask the server only after a move, not every time.
#include <QAbstractNativeEventFilter>
#include <QObject>

#include <cstdint>

class PointerMotionWatch : public QObject, public QAbstractNativeEventFilter {
public:
    // The application's watch, made with the first call, or nullptr where the
    // moves cannot be heard (another platform than X, a server without
    // XInput 2, a refusal): then the pointer's moves are unavailable.
    static PointerMotionWatch* ForApplication();

    // Raw motions heard so far: a change says the pointer may have moved.
    std::uint64_t Motions() const { return m_motions; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    explicit PointerMotionWatch(std::uint8_t xinputOpcode);

    std::uint8_t m_xinputOpcode;
    std::uint64_t m_motions = 0;
};
