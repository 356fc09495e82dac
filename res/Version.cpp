#include <algorithm>
#include <string>
#include "res/Maker.h"
#include "res/Ostrel2Resources.h"

void AddVersionResource(ResourceSet& set)
{
    VersionResource& v = set.version;
    // The project's version in CMakeLists.txt, the one place it is set.
    const WORD version[4] = {OSTREL2_VERSION_PARTS};
    // Parts 1, 2, 3 and 4 give "1, 2, 3, 4".
    const std::string text = std::to_string(version[0]) + ", " + std::to_string(version[1]) + ", " +
                             std::to_string(version[2]) + ", " + std::to_string(version[3]);
    std::copy(version, version + 4, v.fileVersion);
    std::copy(version, version + 4, v.productVersion);
    // The block name is the language and code page in hexadecimal: 0409 and 04B0, which is 1200.
    // It must agree with the two fields set below.
    v.block = "040904B0";
    v.strings = {
        {"CompanyName", ""},
        {"FileDescription", "Ostrel2 MFC Application"},
        {"FileVersion", text},
        {"InternalName", "Ostrel2"},
        {"LegalCopyright", kMakerCopyright},
        {"LegalTrademarks", ""},
        {"OriginalFilename", "Ostrel2.EXE"},
        {"ProductName", "Ostrel2 Application"},
        {"ProductVersion", text},
    };
    v.language = 0x0409;
    v.codePage = 1200;
}
