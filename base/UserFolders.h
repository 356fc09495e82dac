#pragma once

#include <string>

// Where the user's own files go, decided in this one place for the profile
// and the port folder alike.

// $HOME, or the password database's entry when HOME is unset, empty or
// relative: a program started without HOME (by a service manager, under
// `env -i`) still has a home, and a relative HOME would move the folders
// with wherever the program was started. Empty when neither names one.
std::string HomeFolder();

// $XDG_CONFIG_HOME when it names an absolute folder, else .config in the
// home. Empty when there is no home either.
std::string ConfigFolder();
