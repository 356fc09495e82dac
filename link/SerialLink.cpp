#include "link/SerialLink.h"

#include "link/LineSettings.h"
#include "link/LowLatency.h"
#include "link/OpenFailure.h"
#include "link/PortDevice.h"
#include "link/PortMap.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr std::chrono::milliseconds kByteWriteWait{1000};
constexpr std::chrono::milliseconds kReadWait{2000};
constexpr std::chrono::milliseconds kCloseSettleWait{1000};

pollfd RequestRecord(int fd, short events)
{
    pollfd record{};
    record.fd = fd;
    record.events = events;
    return record;
}

}  // namespace

CSerialLink::CSerialLink()
    : m_port(-1), m_readRequest(), m_writeRequest(), m_isOpen(false), m_isLost(false), m_lineFound(), m_latencyFound()
{
}

CSerialLink::~CSerialLink()
{
    Close();
}

bool CSerialLink::Open(int port, int baudRate)
{
    if (m_isOpen)
        return true;
    m_portMapWarnings.clear();
    const std::string device = ResolvePortDevice(port, &m_portMapWarnings);
    if (device.empty())
        return Refuse(OpenFailure::NoPort(port));
    const int fd = PortDevice::OpenTerminal(device);
    if (fd < 0)
        return Refuse(OpenFailure::DeviceRefused(device, errno));
    if (!PortDevice::TakeExclusiveHold(fd)) {
        PortDevice::CloseDescriptor(fd);
        return Refuse(OpenFailure::HeldByAnother(device));
    }
    const LowLatency::Found latency = LowLatency::Request(fd);
    termios found{};
    if (!ApplyLineSettings(fd, baudRate, found)) {
        LowLatency::Restore(fd, latency);
        PortDevice::ReleaseExclusiveHold(fd);
        PortDevice::CloseDescriptor(fd);
        return Refuse(OpenFailure::LineSettingsRefused(device, baudRate));
    }
    m_openFailure.clear();
    // A new open starts with an empty input queue, as closing the port ends
    // the old one: an answer that came in after the last close (or was never
    // read) would otherwise be taken as the board's reply to the next command.
    tcflush(fd, TCIFLUSH);
    m_port = fd;
    m_lineFound = found;
    m_latencyFound = latency;
    m_readRequest = RequestRecord(fd, POLLIN);
    m_writeRequest = RequestRecord(fd, POLLOUT);
    m_isOpen = true;
    return true;
}

const std::string& CSerialLink::OpenFailure() const
{
    return m_openFailure;
}

const std::vector<std::string>& CSerialLink::PortMapWarnings() const
{
    return m_portMapWarnings;
}

bool CSerialLink::Refuse(std::string reason)
{
    m_openFailure = std::move(reason);
    return false;
}

bool CSerialLink::Close()
{
    if (!m_isOpen)
        return true;
    // A device that has gone takes nothing more: what it had set went with it.
    if (!m_isLost) {
        // The last command written should still reach the board, but a board
        // holding the line back must not keep the close waiting for long.
        PortDevice::SettleOutput(m_port, kCloseSettleWait);
        // A terminal that some other program or person uses must not be left raw.
        RestoreLineSettings(m_port, m_lineFound);
        LowLatency::Restore(m_port, m_latencyFound);
    }
    PortDevice::ReleaseExclusiveHold(m_port);
    PortDevice::CloseDescriptor(m_port);
    m_port = -1;
    m_readRequest = pollfd();
    m_writeRequest = pollfd();
    m_isOpen = false;
    m_isLost = false;
    return true;
}

bool CSerialLink::IsOpen() const
{
    return m_isOpen;
}

bool CSerialLink::IsLost() const
{
    return m_isLost;
}

bool CSerialLink::IsLive() const
{
    return m_isOpen && !m_isLost;
}

void CSerialLink::NoteIfGone(int error)
{
    if (PortDevice::IsGoneError(error))
        m_isLost = true;
}

int CSerialLink::WriteBytes(const unsigned char* data, int count)
{
    if (!IsLive() || count <= 0 || data == nullptr)
        return 0;
    // Bytes after one that found the port gone are not tried: IsLost tells.
    for (int index = 0; index < count && !m_isLost; ++index)
        WriteByte(data[index]);
    return count;
}

// Nothing to report but a port that has gone: a byte the line refuses, or
// cannot take within the wait, shows to the caller only as a missing answer
// from the board.
void CSerialLink::WriteByte(unsigned char value)
{
    const auto deadline = std::chrono::steady_clock::now() + kByteWriteWait;
    for (;;) {
        const ssize_t written = write(m_port, &value, 1);
        if (written == 1)
            return;
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            NoteIfGone(errno);
            return;
        }
        const PortDevice::Readiness ready = PortDevice::WaitUntilReady(m_writeRequest, deadline);
        if (ready == PortDevice::Readiness::Gone)
            m_isLost = true;
        if (ready != PortDevice::Readiness::Ready)
            return;
    }
}

int CSerialLink::BytesWaiting()
{
    if (!IsLive())
        return 0;
    const int waiting = PortDevice::QueuedInputCount(m_port);
    if (waiting < 0)
        m_isLost = true;
    return std::max(waiting, 0);
}

int CSerialLink::ReadBytes(unsigned char* buffer, int limit)
{
    const int waiting = BytesWaiting();
    if (waiting == 0 || limit <= 0 || buffer == nullptr)
        return 0;
    const size_t wanted = static_cast<size_t>(std::min(waiting, limit));
    const auto deadline = std::chrono::steady_clock::now() + kReadWait;
    for (;;) {
        const ssize_t got = read(m_port, buffer, wanted);
        if (got >= 0)
            return static_cast<int>(got);
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            NoteIfGone(errno);
            return 0;
        }
        const PortDevice::Readiness ready = PortDevice::WaitUntilReady(m_readRequest, deadline);
        if (ready == PortDevice::Readiness::Gone)
            m_isLost = true;
        if (ready != PortDevice::Readiness::Ready)
            return 0;
    }
}
