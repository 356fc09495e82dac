#pragma once

#include <chrono>
#include <functional>
#include <string>

// How a device looks to another program that tries to take it.
struct PortHoldState {
    bool openRefused = false;  // the open itself failed (EBUSY for non-root on TIOCEXCL)
    bool lockRefused = false;  // flock(LOCK_EX|LOCK_NB) failed
    bool markedExclusive = false;  // TIOCEXCL is set on the device

    bool IsFree() const { return !openRefused && !lockRefused && !markedExclusive; }
};

PortHoldState ProbePortHold(const std::string& devicePath);

// Another program's hold on a device: a descriptor with flock and/or TIOCEXCL.
class PortHolder {
public:
    PortHolder(const std::string& devicePath, bool takeLock, bool markExclusive);
    ~PortHolder();
    PortHolder(const PortHolder&) = delete;
    PortHolder& operator=(const PortHolder&) = delete;

    bool IsHolding() const { return m_fd >= 0 && m_holding; }
    int Descriptor() const { return m_fd; }

private:
    int m_fd;
    bool m_markedExclusive;
    bool m_holding;
};

// Descriptors this process has open: a failed open must leave the count as it was.
int OpenDescriptorCount();

// Polls condition until it holds or wait has passed; reports the last answer.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds wait);

// Milliseconds that action took.
long long MillisecondsTaken(const std::function<void()>& action);
