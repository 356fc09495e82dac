/*
 * Fills a temporary port folder with entries named COM and a number, which can be links, plain
 * files or directories, and reports failure by returning false.
 */
#include "PortFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <unistd.h>

PortFolder::PortFolder()
    : m_folder(), m_devices(), m_place(m_folder.path(), m_devices.path())
{
}

std::string PortFolder::EntryPath(int port) const
{
    return Path() + "/COM" + std::to_string(port);
}

bool PortFolder::LinkPort(int port, const std::string& target) const
{
    std::error_code error;
    // symlink refuses an existing name, so the old entry goes first; a missing one is no error.
    std::filesystem::remove(EntryPath(port), error);
    return symlink(target.c_str(), EntryPath(port).c_str()) == 0;
}

bool PortFolder::MakeRegularFileEntry(int port) const
{
    // Opening follows a link already at this entry and would write to its target.
    std::ofstream file(EntryPath(port));
    file << "not a terminal\n";
    return static_cast<bool>(file);
}

bool PortFolder::MakeDirectoryEntry(int port) const
{
    std::error_code error;
    return std::filesystem::create_directory(EntryPath(port), error);
}
