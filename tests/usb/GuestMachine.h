#pragma once

#include "ChildProcess.h"
#include "QmpClient.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <string>

// A QEMU guest (TCG, 2 vCPUs) that boots Debian's kernel on the host's root
// with real udev, an emulated FTDI adapter on an xHCI controller whose line
// is a terminal of the host's, and runs one script there. The host serves
// the guest's requests (unplug, plug) over a virtio-serial port while it runs.
// QEMU is killed when the object goes away.
class CGuestMachine {
public:
    // shared: the folder that the guest sees at the same path, writable.
    explicit CGuestMachine(std::string shared);
    ~CGuestMachine();
    CGuestMachine(const CGuestMachine&) = delete;
    CGuestMachine& operator=(const CGuestMachine&) = delete;

    // Starts the guest with the adapter's line on lineDevice; it runs script
    // (a shell script) once its system is up.
    ::testing::AssertionResult Boot(const std::string& lineDevice, const std::string& script);
    // Serves the guest until it powers off; a failure after timeoutMs, when QEMU is killed.
    ::testing::AssertionResult RunToEnd(int timeoutMs);

    // The script's exit status, or -1 when it never ended.
    int ScriptStatus() const;
    // What the script printed, then what went wrong before it ran, if anything.
    std::string ScriptOutput() const;
    // The last lines of the guest's console (the kernel's and the system's messages).
    std::string ConsoleTail() const;

private:
    void Serve(int controlFd);
    std::string Answer(const std::string& request);

    std::string m_shared;
    TempFolder m_private;  // QEMU's sockets and logs, out of the guest's sight
    CChildProcess m_qemu;
    CQmpClient m_qmp;
    int m_control = -1;
    std::string m_requests;
};
