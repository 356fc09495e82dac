#pragma once

#include <string>

// A fresh private directory under $TMPDIR (or /tmp), removed with everything
// in it when the object goes away.
class TempFolder {
public:
    TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder();

    // Empty when the directory could not be made.
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};
