#include "link/PortEntries.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <system_error>
#include <unistd.h>

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif

namespace {

std::optional<std::string> LinkText(const std::string& path)
{
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0)
        return std::nullopt;
    if (!S_ISLNK(info.st_mode))
        return std::string();
    std::error_code error;
    const std::filesystem::path text = std::filesystem::read_symlink(path, error);
    return error ? std::string() : text.string();
}

std::string WithoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

int RenameNoReplace(const std::string& from, const std::string& to)
{
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 28))
    return renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
#else
    return static_cast<int>(syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE));
#endif
}

// A plain rename replaces an empty folder, which another program may have
// made a moment ago and be adding its entries to.
int RenameWithoutReplacing(const std::string& from, const std::string& to)
{
    if (RenameNoReplace(from, to) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    // A file system without the flag: the race narrows to the moment
    // between this look and the rename.
    struct stat info {};
    if (lstat(to.c_str(), &info) == 0) {
        errno = EEXIST;
        return -1;
    }
    return rename(from.c_str(), to.c_str());
}

}  // namespace

namespace PortEntries {

std::string EntryPath(const std::string& folder, int port)
{
    std::string path = folder;
    if (path.empty() || path.back() != '/')
        path += '/';
    return path + "COM" + std::to_string(port);
}

Listing Read(const std::string& folder)
{
    Listing listing;
    for (int port = kLowestPort; port <= kHighestPort; ++port)
        listing[port] = LinkText(EntryPath(folder, port));
    return listing;
}

// The folder is filled under a name of its own beside its final place and
// then renamed there, so that no other program ever sees it half made.
bool MakeFolder(const std::string& folder, const std::vector<std::pair<int, std::string>>& links, std::string& why)
{
    const std::filesystem::path finalPath = WithoutTrailingSlashes(folder);
    std::error_code error;
    std::filesystem::create_directories(finalPath.parent_path(), error);
    if (error) {
        why = error.message();
        return false;
    }
    std::string scratch = finalPath.string() + ".new-XXXXXX";
    if (!mkdtemp(scratch.data())) {
        why = std::strerror(errno);
        return false;
    }
    for (const auto& [port, target] : links) {
        if (symlink(target.c_str(), EntryPath(scratch, port).c_str()) != 0) {
            why = std::strerror(errno);
            std::filesystem::remove_all(scratch, error);
            return false;
        }
    }
    if (RenameWithoutReplacing(scratch, finalPath.string()) != 0) {
        const int renameError = errno;
        std::filesystem::remove_all(scratch, error);
        // Another program's folder won: the caller reads that one.
        if (renameError == EEXIST || renameError == ENOTEMPTY)
            return true;
        why = std::strerror(renameError);
        return false;
    }
    return true;
}

AddResult AddLink(const std::string& folder, int port, const std::string& target, std::string& why)
{
    if (symlink(target.c_str(), EntryPath(folder, port).c_str()) == 0)
        return AddResult::Added;
    if (errno == EEXIST)
        return AddResult::Taken;
    why = std::strerror(errno);
    return AddResult::Failed;
}

}  // namespace PortEntries
