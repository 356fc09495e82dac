#include "link/PortMap.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>

namespace {

constexpr int kLowestPort = 1;
constexpr int kHighestPort = 15;

std::string EnvironmentValue(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// An empty result means there is no folder to look in at all.
std::string PortFolderPath()
{
    std::string folder = EnvironmentValue("OSTREL2_PORTS");
    if (!folder.empty())
        return folder;
    const std::string home = EnvironmentValue("HOME");
    if (home.empty())
        return std::string();
    return home + "/.config/ostrel2/ports";
}

enum class FolderState { Missing, Directory, Unusable };

// Only a folder that certainly is not there lets the fixed device names
// through; something in its place that we cannot use as a folder (a file,
// a folder we may not search) maps no port at all rather than a guess.
FolderState ExamineFolder(const std::string& folder)
{
    if (folder.empty())
        return FolderState::Missing;
    struct stat info {};
    if (stat(folder.c_str(), &info) != 0)
        return (errno == ENOENT || errno == ENOTDIR) ? FolderState::Missing : FolderState::Unusable;
    return S_ISDIR(info.st_mode) ? FolderState::Directory : FolderState::Unusable;
}

std::string EntryPath(const std::string& folder, int port)
{
    std::string path = folder;
    if (path.back() != '/')
        path += '/';
    path += "COM" + std::to_string(port);
    // A dangling or unusable entry is still the user's entry: opening it
    // fails later, which is the clear outcome we want.
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0)
        return std::string();
    return path;
}

} // namespace

std::string ResolvePortDevice(int port)
{
    if (port < kLowestPort || port > kHighestPort)
        return std::string();
    const std::string folder = PortFolderPath();
    switch (ExamineFolder(folder)) {
    case FolderState::Directory:
        return EntryPath(folder, port);
    case FolderState::Unusable:
        return std::string();
    case FolderState::Missing:
        break;
    }
    return "/dev/ttyS" + std::to_string(port - 1);
}
