#pragma once

#include <optional>
#include <string>

// Sets an environment variable for the life of the object (std::nullopt:
// unsets it), then puts back what was there: a variable that was unset is
// unset again, not left empty.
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
