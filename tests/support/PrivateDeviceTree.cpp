/*
 * Lays out a temporary folder like the serial part of a device tree. The constructor makes
 * serial/by-id, where PlugIn and Unplug add and remove links; LinkBuiltIn puts its links at the
 * top.
 */
#include "PrivateDeviceTree.h"

#include <filesystem>
#include <system_error>
#include <unistd.h>

PrivateDeviceTree::PrivateDeviceTree()
{
    std::error_code ignored;
    // An empty Path() would turn this into /serial/by-id at the real root.
    if (!Path().empty())
        std::filesystem::create_directories(Path() + "/serial/by-id", ignored);
}

std::string PrivateDeviceTree::ByIdPath(const std::string& name) const
{
    return Path() + "/serial/by-id/" + name;
}

std::string PrivateDeviceTree::BuiltInPath(int index) const
{
    return Path() + "/ttyS" + std::to_string(index);
}

bool PrivateDeviceTree::PlugIn(const std::string& name, const std::string& target) const
{
    // Fails when the name is already there; target itself need not exist.
    return ::symlink(target.c_str(), ByIdPath(name).c_str()) == 0;
}

bool PrivateDeviceTree::Unplug(const std::string& name) const
{
    return ::unlink(ByIdPath(name).c_str()) == 0;
}

bool PrivateDeviceTree::LinkBuiltIn(int index, const std::string& target) const
{
    return ::symlink(target.c_str(), BuiltInPath(index).c_str()) == 0;
}
