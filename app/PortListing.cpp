/*
 * Turns the current COM port map into the text lines of the port listing. ListPorts reports the
 * warnings and then prints one line per mapping; LineOf puts the number, entry and target first,
 * and DeviceSummary appends what the device itself tells. DeviceSummary stops at the first finding
 * that makes later questions pointless, such as a link to nothing. HolderWords and LatencyWords
 * only word values already looked up.
 */
#include "app/PortListing.h"

#include "base/EscapedText.h"
#include "base/TerminalReport.h"
#include "link/DeviceFacts.h"
#include "link/PortMap.h"

#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// The command name the kernel gives every Ostrel2: its program file's.
constexpr char kOstrel2Command[] = "ostrel2";
// The timer that the driver's low-latency flag, which the link asks for while
// connected, gives an FTDI adapter.
constexpr int kLowLatencyTimerMs = 1;

std::string Joined(const std::vector<std::string>& parts)
{
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : ", ") + part;
    return text;
}

std::string Availability(const std::string& device)
{
    // Access is tested first: with no holder, HolderWords says that the user may open the device,
    // which holds only once this test has passed.
    if (const std::string problem = DeviceFacts::AccessProblem(device); !problem.empty())
        return "you may not open it (" + problem + ")";
    return HolderWords(DeviceFacts::HolderOf(device));
}

// What the entry leads to, and whether this user may open it.
std::string DeviceSummary(const PortMapping& mapping)
{
    std::error_code error;
    const std::string device = std::filesystem::canonical(mapping.path, error).string();
    if (error)
        return ": leads to nothing (a device that is not there, or not plugged in)";
    std::vector<std::string> details;
    // Shown only where it adds something: a target that is itself a link to /dev/ttyUSB0 gets that
    // path added, while a target of /dev/ttyUSB0 is not repeated.
    if (device != mapping.target)
        details.push_back(device);
    if (const std::string product = DeviceFacts::ProductName(device); !product.empty())
        details.push_back("\"" + product + "\"");
    const std::string named = details.empty() ? std::string() : " (" + Joined(details) + ")";

    struct stat info {};
    if (stat(device.c_str(), &info) != 0 || !S_ISCHR(info.st_mode))
        return named + ": not a device";
    return named + ": " + Availability(device) + LatencyWords(DeviceFacts::LatencyTimer(device));
}

std::string LineOf(const PortMapping& mapping)
{
    std::string line = "COM" + std::to_string(mapping.port) + "  ";
    line += mapping.entry.empty() ? std::string("(for this run only)") : mapping.entry;
    if (!mapping.target.empty())
        line += " -> " + mapping.target;
    return line + DeviceSummary(mapping);
}

} // namespace

std::string HolderWords(const std::optional<DeviceFacts::LockHolder>& holder)
{
    if (!holder)
        return "you may open it";
    // Without a positive pid neither number nor command is printed, even if a command is set.
    if (holder->pid <= 0)
        return "held by another program";
    const std::string pid = " (pid " + std::to_string(holder->pid) + ")";
    if (holder->command == kOstrel2Command)
        return "in use by Ostrel2" + pid;
    if (holder->command.empty())
        return "held by another program" + pid;
    return "held by " + holder->command + pid;
}

std::string LatencyWords(std::optional<int> latencyTimer)
{
    if (!latencyTimer)
        return std::string();
    // A timer of 16 gives "; latency timer 16 ms; Ostrel2 sets 1 ms while connected"; a timer of 1
    // gives the figure alone.
    std::string words = "; latency timer " + std::to_string(*latencyTimer) + " ms";
    // At 1 ms or less the adapter hands bytes on as soon as the flag would make it.
    if (*latencyTimer > kLowLatencyTimerMs)
        words += "; Ostrel2 sets " + std::to_string(kLowLatencyTimerMs) + " ms while connected";
    return words;
}

int ListPorts(std::ostream& out, std::ostream& err)
{
    const PortMap map = CurrentPortMap();
    for (const std::string& warning : map.warnings)
        ReportOnce(warning);
    if (!map.usable) {
        err << ReportLine("the port folder " + map.folder + " cannot be read (" + map.problem +
                          "), so no COM port is numbered");
        return 1;
    }
    if (map.ports.empty())
        out << "No COM port: " << EscapedText(map.folder) << " has no entry COM1 to COM15\n";
    // The line break stays outside EscapedText, which would otherwise write it as an escape and
    // run the lines together.
    for (const PortMapping& mapping : map.ports)
        out << EscapedText(LineOf(mapping)) << "\n";
    return 0;
}
