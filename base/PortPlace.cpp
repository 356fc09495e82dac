#include "base/PortPlace.h"

#include "base/UserFolders.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

std::string PortFolderFromEnvironment()
{
    const char* named = std::getenv("OSTREL2_PORTS");
    if (named && *named)
        return named;
    const std::string config = ConfigFolder();
    return config.empty() ? std::string() : config + "/ostrel2/ports";
}

// The paths below the root go into the port folder's links, which are read
// against the port folder: a relative root would lead nowhere there.
std::string DeviceRootFromEnvironment()
{
    const char* root = std::getenv("OSTREL2_DEVICES");
    if (!root || !*root)
        return "/dev";
    std::error_code error;
    std::string absolute = std::filesystem::absolute(root, error).lexically_normal().string();
    if (error)
        return root;
    while (absolute.size() > 1 && absolute.back() == '/')
        absolute.pop_back();
    return absolute;
}

}  // namespace

PortPlace PortPlaceFromEnvironment()
{
    return PortPlace{PortFolderFromEnvironment(), DeviceRootFromEnvironment()};
}
