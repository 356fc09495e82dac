/*
 * Finds the user's home and configuration folders. Environment values count only when absolute;
 * otherwise HomeFolder asks the password database, and ConfigFolder builds on the home. An empty
 * string passes up when nothing is found.
 */
#include "base/UserFolders.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace {

bool IsAbsolute(const char* path)
{
    return path && path[0] == '/';
}

std::string HomeFromPasswordDatabase()
{
    const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    // The suggested size may be -1, meaning no fixed limit, so a start size is needed.
    std::vector<char> buffer(suggested > 0 ? static_cast<size_t>(suggested) : 16384);
    for (;;) {
        passwd entry{};
        passwd* found = nullptr;
        const int error = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found);
        // ERANGE means the buffer is too small. From 16384 bytes it doubles six times, up to 1
        // MiB; a further ERANGE then ends in the empty result.
        if (error == ERANGE && buffer.size() < (size_t{1} << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (error == EINTR)
            continue;
        if (error != 0 || !found || !IsAbsolute(found->pw_dir))
            return std::string();
        // pw_dir points into buffer, so the path is copied into the returned string before buffer
        // goes.
        return found->pw_dir;
    }
}

}  // namespace

std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    return IsAbsolute(home) ? std::string(home) : HomeFromPasswordDatabase();
}

std::string ConfigFolder()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (IsAbsolute(config))
        return config;
    const std::string home = HomeFolder();
    return home.empty() ? std::string() : home + "/.config";
}
