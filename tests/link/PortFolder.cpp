#include "PortFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <unistd.h>

EnvironmentOverride::EnvironmentOverride(const char* name, const std::optional<std::string>& value)
    : m_name(name)
{
    if (const char* previous = std::getenv(name))
        m_previous = previous;
    if (value)
        setenv(name, value->c_str(), 1);
    else
        unsetenv(name);
}

EnvironmentOverride::~EnvironmentOverride()
{
    if (m_previous)
        setenv(m_name.c_str(), m_previous->c_str(), 1);
    else
        unsetenv(m_name.c_str());
}

TemporaryFolder::TemporaryFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "ostrel2-link-XXXXXX").string();
    if (mkdtemp(pattern.data()))
        m_path = pattern;
}

TemporaryFolder::~TemporaryFolder()
{
    std::error_code ignored;
    if (!m_path.empty())
        std::filesystem::remove_all(m_path, ignored);
}

PortFolder::PortFolder()
    : m_folder(), m_variable("OSTREL2_PORTS", m_folder.Path()), m_devices(),
      m_devicesVariable("OSTREL2_DEVICES", m_devices.Path())
{
}

std::string PortFolder::EntryPath(int port) const
{
    return Path() + "/COM" + std::to_string(port);
}

bool PortFolder::LinkPort(int port, const std::string& target) const
{
    std::error_code error;
    std::filesystem::remove(EntryPath(port), error);
    return symlink(target.c_str(), EntryPath(port).c_str()) == 0;
}

bool PortFolder::MakeRegularFileEntry(int port) const
{
    std::ofstream file(EntryPath(port));
    file << "not a terminal\n";
    return static_cast<bool>(file);
}

bool PortFolder::MakeDirectoryEntry(int port) const
{
    std::error_code error;
    return std::filesystem::create_directory(EntryPath(port), error);
}
