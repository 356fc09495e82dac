#pragma once

#include <optional>
#include <string>
#include <sys/types.h>

// What /proc tells about a running process.
namespace process_probe {

// User plus system CPU time so far, in seconds.
std::optional<double> CpuSeconds(pid_t pid);
// Resident memory (VmRSS) in KiB.
std::optional<long> ResidentKiB(pid_t pid);
// True when one of the process's descriptors is open on the file that path leads to.
bool HoldsFile(pid_t pid, const std::string& path);

}  // namespace process_probe

// The port as another program sees it: free when it can be opened and
// locked exclusively, as the program itself takes it.
bool PortIsFree(const std::string& portPath);

// Holds a port open and locked, as another program would.
class CPortHolder {
public:
    explicit CPortHolder(const std::string& portPath);
    ~CPortHolder();
    CPortHolder(const CPortHolder&) = delete;
    CPortHolder& operator=(const CPortHolder&) = delete;
    bool holding() const { return m_fd >= 0; }
    void Release();

private:
    int m_fd = -1;
};
