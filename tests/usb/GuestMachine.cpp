/*
 * Runs one script in a QEMU guest and plays the host's part meanwhile. Boot writes the script,
 * starts QEMU and connects two sockets: QMP, which commands QEMU, and the control line, on which
 * the guest sends requests. RunToEnd then loops until QEMU exits, and Serve passes each whole line
 * to Answer, which turns it into QMP commands. The results come back as files, so ScriptStatus,
 * ScriptOutput and ConsoleTail read them from the shared and the private folder. Boot must have
 * succeeded before RunToEnd is called.
 */
#include "GuestMachine.h"

#include "FdLines.h"

#include <cerrno>
#include <chrono>
#include <deque>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSocketTimeoutMs = 5000;
constexpr int kQmpTimeoutMs = 5000;
constexpr int kUnplugTimeoutMs = 5000;
constexpr int kConsoleLines = 40;
// The same id stands in kAdapterProperties and on the command line in Boot. All three must agree,
// as device_del and the DEVICE_DELETED event name the adapter by it.
constexpr char kAdapterId[] = "ftdi";
// The adapter on the controller's first port, where the replugged one returns.
constexpr char kAdapterProperties[] =
    R"("driver": "usb-serial", "id": "ftdi", "chardev": "line", "bus": "xhci.0", "port": "1")";

// A file that is missing or cannot be read gives an empty string, so the callers need no check of
// their own.
std::string ReadFile(const std::string& path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

CGuestMachine::CGuestMachine(std::string shared) : m_shared(std::move(shared)) {}

CGuestMachine::~CGuestMachine()
{
    // QEMU ends before its sockets and logs go: m_private is destroyed only after this body has
    // run.
    m_qemu.Kill();
    if (m_control >= 0)
        ::close(m_control);
}

::testing::AssertionResult CGuestMachine::Boot(const std::string& lineDevice, const std::string& script)
{
    const std::string image = OSTREL2_USB_GUEST_IMAGE;
    const std::string own = m_private.path();
    // The temporary stream closes at the end of this statement, so the whole script is in the
    // folder before QEMU starts.
    std::ofstream(m_shared + "/run") << script;
    // With panic=-1 the kernel reboots at once on a panic, and -no-reboot turns that into an exit
    // of QEMU. A crashed guest therefore ends RunToEnd early instead of using up its timeout.
    const std::string commandLine = std::string("console=ttyS0 quiet panic=-1") +
                                    " OSTREL2_STAGE2=" + OSTREL2_USB_GUEST_STAGE2 + " OSTREL2_SCRATCH=" + m_shared +
                                    " OSTREL2_GUEST_SYSTEM=" + image + "/system";
    ChildLaunch launch;
    // The host's root goes in read-only and the shared folder as a second, writable mount. The
    // adapter is a device on top of the separate chardev "line", which stays when the device is
    // removed, so a replug can use it again. With wait=off QEMU does not hold back its start until
    // a client has connected to its sockets.
    launch.argv = {"qemu-system-x86_64", "-machine", "q35", "-accel", "tcg", "-smp", "2", "-m", "1024",
                   "-display", "none", "-vga", "none", "-no-reboot", "-nic", "none", "-monitor", "none",
                   "-kernel", image + "/vmlinuz", "-initrd", image + "/initramfs.cpio.gz", "-append", commandLine,
                   "-fsdev", "local,id=hostroot,path=/,readonly=on,security_model=none,multidevs=remap",
                   "-device", "virtio-9p-pci,fsdev=hostroot,mount_tag=hostroot",
                   "-fsdev", "local,id=scratch,path=" + m_shared + ",security_model=none",
                   "-device", "virtio-9p-pci,fsdev=scratch,mount_tag=scratch",
                   "-device", "qemu-xhci,id=xhci",
                   "-chardev", "serial,id=line,path=" + lineDevice,
                   "-device", "usb-serial,id=ftdi,chardev=line,bus=xhci.0,port=1",
                   "-device", "virtio-serial-pci",
                   "-chardev", "socket,id=control,path=" + own + "/control.sock,server=on,wait=off",
                   "-device", "virtserialport,chardev=control,name=org.ostrel2.control",
                   "-serial", "file:" + own + "/console.log",
                   "-qmp", "unix:" + own + "/qmp.sock,server=on,wait=off"};
    launch.outputFile = own + "/qemu.log";
    std::string error;
    if (!m_qemu.Start(launch, &error))
        return ::testing::AssertionFailure() << "cannot start QEMU: " << error;
    // QEMU may start and then exit over an argument it refuses; the socket then does not answer,
    // and the reason stands in its log.
    if (!m_qmp.Connect(own + "/qmp.sock", kSocketTimeoutMs, error))
        return ::testing::AssertionFailure() << error << "\nQEMU said: " << ReadFile(own + "/qemu.log");
    m_control = ConnectUnixSocket(own + "/control.sock", kSocketTimeoutMs, error);
    if (m_control < 0)
        return ::testing::AssertionFailure() << error;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult CGuestMachine::RunToEnd(int timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (m_qemu.IsRunning()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            m_qemu.Kill();
            return ::testing::AssertionFailure() << "the guest was still running after " << timeoutMs / 1000
                                                 << " s and was stopped";
        }
        pollfd watched{m_control, POLLIN, 0};
        // Waits at most 100 ms at a time, so that the end of QEMU is noticed even when the guest
        // sends nothing. With 30 ms left it waits 30 ms.
        const int ready = ::poll(&watched, 1, static_cast<int>(std::min<long long>(left, 100)));
        if (ready > 0)
            Serve(m_control);
    }
    // This is QEMU's own status. A script that failed in a guest that powered off normally still
    // gives success here and shows in ScriptStatus.
    if (m_qemu.exitStatus() != 0)
        return ::testing::AssertionFailure() << "QEMU ended with status " << m_qemu.exitStatus() << ": "
                                             << ReadFile(m_private.path() + "/qemu.log");
    return ::testing::AssertionSuccess();
}

void CGuestMachine::Serve(int controlFd)
{
    char chunk[256];
    const ssize_t n = ::read(controlFd, chunk, sizeof chunk);
    // A read of 0 bytes means that the other end has closed. EINTR and EAGAIN leave the line open
    // for the next round.
    if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
        ::close(m_control);  // poll passes over a negative descriptor
        m_control = -1;
    }
    if (n <= 0)
        return;
    m_requests.append(chunk, static_cast<std::size_t>(n));
    // Reads do not keep to line ends. After "unplug\npl" the first request is answered and "pl"
    // stays in m_requests until the rest arrives.
    for (std::size_t end; (end = m_requests.find('\n')) != std::string::npos;) {
        const std::string request = m_requests.substr(0, end);
        m_requests.erase(0, end + 1);
        WriteAll(controlFd, Answer(request) + "\n");
    }
}

// Gives the one reply to a request: "ok", or the reason it failed. RunToEnd stands still
// meanwhile, and its deadline is looked at again only afterwards.
std::string CGuestMachine::Answer(const std::string& request)
{
    std::string error;
    if (request == "unplug") {
        if (!m_qmp.Execute(std::string(R"({"execute": "device_del", "arguments": {"id": ")") + kAdapterId + "\"}}",
                           kQmpTimeoutMs, error))
            return error;
        // The reply to device_del says only that the request was accepted. The event tells that
        // the device is gone; until then its id is still taken and a device_add with it would be
        // refused.
        if (!m_qmp.WaitForEvent("DEVICE_DELETED", std::string("\"") + kAdapterId + "\"", kUnplugTimeoutMs))
            return "QEMU did not report the adapter deleted";
        return "ok";
    }
    if (request == "plug") {
        if (!m_qmp.Execute(std::string(R"({"execute": "device_add", "arguments": {)") + kAdapterProperties + "}}",
                           kQmpTimeoutMs, error))
            return error;
        return "ok";
    }
    return "no such request: " + request;
}

int CGuestMachine::ScriptStatus() const
{
    std::istringstream status(ReadFile(m_shared + "/status"));
    int value = -1;
    // A failed extraction can set value to 0, which would look like a script that succeeded, so
    // the stream's state decides.
    return status >> value ? value : -1;
}

std::string CGuestMachine::ScriptOutput() const
{
    return ReadFile(m_shared + "/output") + ReadFile(m_shared + "/failure");
}

std::string CGuestMachine::ConsoleTail() const
{
    std::istringstream console(ReadFile(m_private.path() + "/console.log"));
    std::deque<std::string> lines;
    for (std::string line; std::getline(console, line);) {
        lines.push_back(line);
        // Keeps a sliding window while reading: of 100 lines, 61 to 100 remain.
        if (lines.size() > kConsoleLines)
            lines.pop_front();
    }
    std::string tail;
    for (const std::string& line : lines)
        tail += line + "\n";
    return tail;
}
