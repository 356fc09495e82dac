#pragma once

#include <optional>
#include <string>

// Sets an environment variable for the life of the object, then puts back
// what was there (std::nullopt: unset it).
class EnvironmentOverride {
public:
    EnvironmentOverride(const char* name, const std::optional<std::string>& value);
    ~EnvironmentOverride();
    EnvironmentOverride(const EnvironmentOverride&) = delete;
    EnvironmentOverride& operator=(const EnvironmentOverride&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_previous;
};

// A private temporary folder, removed with everything in it at the end.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// A port folder of the test's own, named by OSTREL2_PORTS while it lives,
// beside an empty device tree (OSTREL2_DEVICES), so that the machine's own
// serial devices never join the test's map.
class PortFolder {
public:
    PortFolder();

    const std::string& Path() const { return m_folder.Path(); }
    std::string EntryPath(int port) const;

    bool LinkPort(int port, const std::string& target) const;
    bool MakeRegularFileEntry(int port) const;
    bool MakeDirectoryEntry(int port) const;

private:
    TemporaryFolder m_folder;
    EnvironmentOverride m_variable;
    TemporaryFolder m_devices;
    EnvironmentOverride m_devicesVariable;
};
