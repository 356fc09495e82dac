#include "app/PortListing.h"

#include "link/DeviceFacts.h"
#include "link/PortMap.h"

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

std::string Joined(const std::vector<std::string>& parts)
{
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : ", ") + part;
    return text;
}

// What the entry leads to, and whether this user may open it.
std::string DeviceSummary(const PortMapping& mapping)
{
    std::error_code error;
    const std::string device = std::filesystem::canonical(mapping.path, error).string();
    if (error)
        return ": leads to nothing (a device that is not there, or not plugged in)";
    std::vector<std::string> details;
    if (device != mapping.target)
        details.push_back(device);
    if (const std::string product = DeviceFacts::ProductName(device); !product.empty())
        details.push_back("\"" + product + "\"");
    const std::string named = details.empty() ? std::string() : " (" + Joined(details) + ")";

    struct stat info {};
    if (stat(device.c_str(), &info) != 0 || !S_ISCHR(info.st_mode))
        return named + ": not a device";
    const std::string problem = DeviceFacts::AccessProblem(device);
    return named + (problem.empty() ? ": you may open it" : ": you may not open it (" + problem + ")");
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

int ListPorts(std::ostream& out, std::ostream& err)
{
    const PortMap map = CurrentPortMap();
    if (!map.usable) {
        err << "ostrel2: " << map.folder << " is not a folder that can be read, so there is no COM port\n";
        return 1;
    }
    if (map.ports.empty())
        out << "No COM port: " << map.folder << " has no entry COM1 to COM15\n";
    for (const PortMapping& mapping : map.ports)
        out << LineOf(mapping) << "\n";
    return 0;
}
