#include "link/DeviceFacts.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

namespace {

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
    if (getegid() == group)
        return true;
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

}  // namespace

namespace DeviceFacts {

std::string ProductName(const std::string& devicePath, const std::string& sysfsRoot)
{
    struct stat info {};
    if (stat(devicePath.c_str(), &info) != 0 || !S_ISCHR(info.st_mode))
        return std::string();
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path top = fs::weakly_canonical(fs::path(sysfsRoot) / "devices", error);
    fs::path node = fs::canonical(fs::path(sysfsRoot) / "dev" / "char" /
                                      (std::to_string(major(info.st_rdev)) + ":" + std::to_string(minor(info.st_rdev))),
                                  error);
    if (error)
        return std::string();
    // The tty sits below the USB interface, which sits below the USB device
    // that carries the product name.
    for (; node.has_relative_path() && node != top; node = node.parent_path()) {
        if (fs::is_regular_file(node / "product", error))
            return FirstLineOf(node / "product");
    }
    return std::string();
}

std::string AccessProblem(const std::string& path)
{
    if (access(path.c_str(), R_OK | W_OK) == 0)
        return std::string();
    const int reason = errno;
    struct stat info {};
    if (reason == EACCES && stat(path.c_str(), &info) == 0)
        return PermissionRemedy(info);
    if (reason == ENOENT)
        return "nothing is there";
    return std::strerror(reason);
}

}  // namespace DeviceFacts
