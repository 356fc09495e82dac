#include "link/DeviceFacts.h"

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <pwd.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

namespace {

// A file that cannot be opened leaves the line empty, so callers need no separate check.
std::string FirstLineOf(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r'))
        line.pop_back();
    return line;
}

bool InSessionGroups(gid_t group)
{
    // The effective group is tested by itself because POSIX does not promise that getgroups
    // includes it.
    if (getegid() == group)
        return true;
    // A size of zero asks only for the number of groups, which then sizes the buffer.
    const int count = getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<size_t>(count));
    const int got = getgroups(count, groups.data());
    return got > 0 && std::find(groups.begin(), groups.begin() + got, group) != groups.begin() + got;
}

// Whether the group database lists this user in the group, which the
// session only learns at the next login.
bool ListedInGroup(const group& entry)
{
    const passwd* user = getpwuid(getuid());
    if (!user)
        return false;
    // A user's primary group comes from the passwd entry and is often not repeated in the group's
    // member list.
    if (user->pw_gid == entry.gr_gid)
        return true;
    for (char** member = entry.gr_mem; member && *member; ++member) {
        if (std::strcmp(*member, user->pw_name) == 0)
            return true;
    }
    return false;
}

std::string NameOfOwner(uid_t owner)
{
    const passwd* user = getpwuid(owner);
    return user ? std::string(user->pw_name) : std::to_string(owner);
}

std::string PermissionRemedy(const struct stat& info)
{
    const group* entry = getgrgid(info.st_gid);
    const bool groupMayUse = (info.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP);
    // Joining the group is suggested only if it has both read and write permission and is not
    // group 0. A node with mode 0660 and group dialout gets that advice; with mode 0600 it gets
    // the text with mode, owner and group.
    if (!entry || !groupMayUse || info.st_gid == 0) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
        return std::string("permission denied (mode ") + mode + ", owner " + NameOfOwner(info.st_uid) +
               (entry ? std::string(", group ") + entry->gr_name : std::string()) +
               "); no group gives access to it: ask the system's administrator";
    }
    const std::string name = entry->gr_name;
    if (ListedInGroup(*entry) && !InSessionGroups(info.st_gid))
        return "permission denied; you are in the " + name + " group, but this session began before: log in again";
    return "permission denied; add yourself to the " + name + " group: sudo adduser $USER " + name +
           ", then log in again";
}

// The first file named attribute in the sysfs folders from the device's own
// up to the top of the devices, or an empty path.
std::filesystem::path AttributeAbove(const std::string& devicePath, const std::string& sysfsRoot,
                                     const char* attribute)
{
    // stat follows links, so a by-id name works as well as the tty itself. Only a character device
    // has the device number that the sysfs lookup needs.
    struct stat info {};
    if (stat(devicePath.c_str(), &info) != 0 || !S_ISCHR(info.st_mode))
        return {};
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path top = fs::weakly_canonical(fs::path(sysfsRoot) / "devices", error);
    // The entry under dev/char is a link into the devices tree. It must be resolved first, because
    // parent_path only shortens the text and would otherwise climb through dev/char.
    fs::path node = fs::canonical(fs::path(sysfsRoot) / "dev" / "char" /
                                      (std::to_string(major(info.st_rdev)) + ":" + std::to_string(minor(info.st_rdev))),
                                  error);
    if (error)
        return {};
    // The folder nearest the device wins. Should top never match, the climb still ends at the
    // root, which has no relative path.
    for (; node.has_relative_path() && node != top; node = node.parent_path()) {
        if (fs::is_regular_file(node / attribute, error))
            return node / attribute;
    }
    return {};
}

// The pid of a line of /proc/locks ("1: FLOCK ADVISORY WRITE 1234
// 00:05:321 0 EOF") that holds a flock on the file, 0 when the table shows
// the holder in no pid we may see; std::nullopt for every other line. A
// program waiting for one ("1: -> FLOCK") holds nothing yet.
std::optional<pid_t> FlockHolderOn(const std::string& line, const struct stat& file)
{
    std::istringstream words(line);
    std::string number;
    std::string kind;
    std::string mode;
    std::string access;
    std::string pid;
    std::string place;
    if (!(words >> number >> kind >> mode >> access >> pid >> place) || kind != "FLOCK")
        return std::nullopt;
    unsigned deviceMajor = 0;
    unsigned deviceMinor = 0;
    unsigned long long inode = 0;
    if (std::sscanf(place.c_str(), "%x:%x:%llu", &deviceMajor, &deviceMinor, &inode) != 3)
        return std::nullopt;
    if (makedev(deviceMajor, deviceMinor) != file.st_dev || inode != file.st_ino)
        return std::nullopt;
    pid_t holder = 0;
    const auto [end, error] = std::from_chars(pid.data(), pid.data() + pid.size(), holder);
    if (error != std::errc() || end != pid.data() + pid.size() || holder < 0)
        return pid_t{0};
    return holder;
}

}  // namespace

namespace DeviceFacts {

std::string ProductName(const std::string& devicePath, const std::string& sysfsRoot)
{
    // The tty sits below the USB interface, which sits below the USB device
    // that carries the product name.
    const std::filesystem::path file = AttributeAbove(devicePath, sysfsRoot, "product");
    return file.empty() ? std::string() : FirstLineOf(file);
}

std::optional<int> LatencyTimer(const std::string& devicePath, const std::string& sysfsRoot)
{
    // The usb-serial port's folder, just above the tty, holds the timer.
    const std::filesystem::path file = AttributeAbove(devicePath, sysfsRoot, "latency_timer");
    if (file.empty())
        return std::nullopt;
    const std::string text = FirstLineOf(file);
    int milliseconds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), milliseconds);
    // The whole text must be a number that is not negative: "16" gives 16, while an empty line,
    // "16 ms" or "-1" gives no value.
    if (error != std::errc() || end != text.data() + text.size() || milliseconds < 0)
        return std::nullopt;
    return milliseconds;
}

std::optional<LockHolder> HolderOf(const std::string& devicePath, const std::string& procRoot)
{
    struct stat info {};
    if (stat(devicePath.c_str(), &info) != 0)
        return std::nullopt;
    std::ifstream locks(procRoot + "/locks");
    for (std::string line; std::getline(locks, line);) {
        if (const std::optional<pid_t> pid = FlockHolderOn(line, info)) {
            LockHolder holder;
            holder.pid = *pid;
            // A holder that has just ended, or whose entry is hidden from us, has no name to give.
            if (holder.pid > 0)
                holder.command = FirstLineOf(procRoot + "/" + std::to_string(holder.pid) + "/comm");
            return holder;
        }
    }
    return std::nullopt;
}

std::string AccessProblem(const std::string& path)
{
    if (access(path.c_str(), R_OK | W_OK) == 0)
        return std::string();
    // Saved at once, since the stat below may overwrite errno.
    const int reason = errno;
    struct stat info {};
    // When a folder on the way may not be searched, stat fails too and the plain system text is
    // returned.
    if (reason == EACCES && stat(path.c_str(), &info) == 0)
        return PermissionRemedy(info);
    if (reason == ENOENT)
        return "nothing is there";
    return std::strerror(reason);
}

}  // namespace DeviceFacts
