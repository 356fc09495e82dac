#include "link/PortMap.h"

#include "link/DeviceTree.h"
#include "link/PortEntries.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using PortEntries::kHighestPort;
using PortEntries::kLowestPort;
constexpr int kBuiltInPorts = 4;  // ttyS0 to ttyS3

std::mutex g_placeLock;

PortPlace& PlaceInUse()
{
    static PortPlace place;
    return place;
}

enum class FolderState { Missing, Directory, Unusable };

// Only a folder that certainly is not there may be made; something in its
// place that we cannot use as a folder (a file, a folder we may not read or
// search) maps no port at all rather than a guess: its entries are there,
// only hidden, so a number given beside them could be one already taken.
FolderState ExamineFolder(const std::string& folder, std::string& problem)
{
    if (folder.empty())
        return FolderState::Missing;
    struct stat info {};
    if (stat(folder.c_str(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return FolderState::Missing;
        problem = std::strerror(errno);
        return FolderState::Unusable;
    }
    if (!S_ISDIR(info.st_mode)) {
        problem = "it is not a folder";
        return FolderState::Unusable;
    }
    if (access(folder.c_str(), R_OK | X_OK) != 0) {
        problem = std::strerror(errno);
        return FolderState::Unusable;
    }
    return FolderState::Directory;
}

// Numbers that no folder holds: all of them when the folder cannot be made,
// else those whose entries could not be added. They last for the run, and
// belong to one folder and one device tree.
struct RunOnlyNumbers {
    std::string folder;
    std::string devices;
    bool folderRefused = false;
    std::array<std::string, kHighestPort + 1> targets;
};

RunOnlyNumbers& RunOnlyNumbersFor(const std::string& folder, const std::string& devices)
{
    static RunOnlyNumbers numbers;
    if (numbers.folder != folder || numbers.devices != devices)
        numbers = RunOnlyNumbers{folder, devices, false, {}};
    return numbers;
}

bool SameFile(const std::string& first, const std::string& second)
{
    struct stat a {};
    struct stat b {};
    return stat(first.c_str(), &a) == 0 && stat(second.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

// The state of the whole map while one resolution works on it.
struct MapState {
    std::string folder;
    std::string devices;
    bool inFolder = false;  // the folder exists, so its entries count
    PortEntries::Listing entries;
    RunOnlyNumbers* runOnly = nullptr;
    std::vector<std::string> warnings;

    bool Holds(int port) const { return entries[port].has_value() || !runOnly->targets[port].empty(); }

    // Whether device already has a number, by the same name or as the same file.
    bool Names(const std::string& device) const
    {
        for (int port = kLowestPort; port <= kHighestPort; ++port) {
            const std::string& own = runOnly->targets[port];
            if (entries[port] && (*entries[port] == device || SameFile(PortEntries::EntryPath(folder, port), device)))
                return true;
            if (!own.empty() && (own == device || SameFile(own, device)))
                return true;
        }
        return false;
    }

    int LowestFree() const
    {
        for (int port = kLowestPort; port <= kHighestPort; ++port) {
            if (!Holds(port))
                return port;
        }
        return 0;
    }
};

std::vector<std::pair<int, std::string>> BuiltInUarts(const std::string& devices)
{
    std::vector<std::pair<int, std::string>> uarts;
    for (int index = 0; index < kBuiltInPorts; ++index) {
        const std::string path = DeviceTree::BuiltInPortPath(devices, index);
        if (DeviceTree::IsUart(path))
            uarts.emplace_back(index + 1, path);
    }
    return uarts;
}

// Where there is no folder: it is made holding the built-in UARTs, or,
// where it cannot be, they hold their numbers for this run.
void MakeFolderOnce(MapState& state)
{
    if (state.runOnly->folderRefused)
        return;
    const std::vector<std::pair<int, std::string>> uarts = BuiltInUarts(state.devices);
    std::string why;
    if (!state.folder.empty() && PortEntries::MakeFolder(state.folder, uarts, why)) {
        state.inFolder = true;
        return;
    }
    if (state.folder.empty())
        why = "neither OSTREL2_PORTS nor a home folder names it";
    state.warnings.push_back("cannot make the port folder " + state.folder + " (" + why +
                             "); COM numbers hold for this run only");
    state.runOnly->folderRefused = true;
    for (const auto& [port, path] : uarts)
        state.runOnly->targets[port] = path;
}

void GiveNumber(MapState& state, const std::string& device)
{
    // Each pass either adds the entry or finds that another program filled
    // a number meanwhile, so there are at most as many passes as numbers.
    for (int pass = kLowestPort; pass <= kHighestPort; ++pass) {
        if (state.Names(device))
            return;
        const int port = state.LowestFree();
        if (port == 0) {
            state.warnings.push_back("no COM number is free for " + device + "; COM1 to COM15 are all taken");
            return;
        }
        if (!state.inFolder) {
            state.runOnly->targets[port] = device;
            return;
        }
        std::string why;
        switch (PortEntries::AddLink(state.folder, port, device, why)) {
        case PortEntries::AddResult::Added:
            state.entries[port] = device;
            return;
        case PortEntries::AddResult::Taken:
            state.entries = PortEntries::Read(state.folder);
            break;
        case PortEntries::AddResult::Failed:
            state.warnings.push_back("cannot add " + PortEntries::EntryPath(state.folder, port) + " for " + device +
                                     " (" + why + "); it is COM" + std::to_string(port) + " for this run only");
            state.runOnly->targets[port] = device;
            return;
        }
    }
}

PortMapping MappingOf(const MapState& state, int port)
{
    if (state.entries[port]) {
        const std::string entry = PortEntries::EntryPath(state.folder, port);
        return PortMapping{port, entry, *state.entries[port], entry};
    }
    const std::string& device = state.runOnly->targets[port];
    return PortMapping{port, std::string(), device, device};
}

}  // namespace

void UsePortPlace(PortPlace place)
{
    const std::lock_guard<std::mutex> hold(g_placeLock);
    PlaceInUse() = std::move(place);
}

PortPlace PortPlaceInUse()
{
    const std::lock_guard<std::mutex> hold(g_placeLock);
    return PlaceInUse();
}

PortMap CurrentPortMap()
{
    PortMap map;
    const PortPlace place = PortPlaceInUse();
    MapState state;
    state.folder = map.folder = place.folder;
    state.devices = place.devices;
    state.runOnly = &RunOnlyNumbersFor(state.folder, state.devices);
    switch (ExamineFolder(state.folder, map.problem)) {
    case FolderState::Unusable:
        map.usable = false;
        return map;
    case FolderState::Directory:
        state.inFolder = true;
        break;
    case FolderState::Missing:
        MakeFolderOnce(state);
        break;
    }
    if (state.inFolder)
        state.entries = PortEntries::Read(state.folder);
    for (const std::string& device : DeviceTree::ByIdDevices(state.devices))
        GiveNumber(state, device);
    for (int port = kLowestPort; port <= kHighestPort; ++port) {
        if (state.Holds(port))
            map.ports.push_back(MappingOf(state, port));
    }
    map.warnings = std::move(state.warnings);
    return map;
}

std::string ResolvePortDevice(int port, std::vector<std::string>* warnings)
{
    if (port < kLowestPort || port > kHighestPort)
        return std::string();
    PortMap map = CurrentPortMap();
    if (warnings)
        warnings->insert(warnings->end(), map.warnings.begin(), map.warnings.end());
    for (const PortMapping& mapping : map.ports) {
        if (mapping.port == port)
            return mapping.path;
    }
    return std::string();
}
