/*
 * Swaps one environment variable for the life of an object: the constructor saves the old value
 * before assigning, and the destructor assigns it back.
 */
#include "EnvironmentOverride.h"

#include <cstdlib>

namespace {

void Assign(const std::string& name, const std::optional<std::string>& value)
{
    if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
    else
        ::unsetenv(name.c_str());
}

}  // namespace

EnvironmentOverride::EnvironmentOverride(const char* name, const std::optional<std::string>& value)
    : m_name(name)
{
    // Copied, because setenv may invalidate the pointer from getenv.
    if (const char* previous = std::getenv(name))
        m_previous = previous;
    Assign(m_name, value);
}

EnvironmentOverride::~EnvironmentOverride()
{
    Assign(m_name, m_previous);
}
