#include "link/PortMap.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kLowestPort = 1;
constexpr int kHighestPort = 15;

std::string EnvironmentValue(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// A program started without HOME (by a service manager, under `env -i`)
// still has a home: the one the password database names.
std::string HomeDirectory()
{
    const std::string home = EnvironmentValue("HOME");
    if (!home.empty())
        return home;
    const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<size_t>(suggested) : 16384);
    passwd entry {};
    passwd* found = nullptr;
    int result = 0;
    for (;;) {
        result = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found);
        if (result == ERANGE && buffer.size() < (size_t {1} << 20))
            buffer.resize(buffer.size() * 2);
        else if (result != EINTR)
            break;
    }
    if (result != 0 || found == nullptr || found->pw_dir == nullptr)
        return std::string();
    return found->pw_dir;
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

// An empty result means there is no folder to look in at all.
std::string PortFolderPath()
{
    const std::string folder = EnvironmentValue("OSTREL2_PORTS");
    if (!folder.empty())
        return folder;
    const std::string home = HomeDirectory();
    if (home.empty())
        return std::string();
    return home + "/.config/ostrel2/ports";
}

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
