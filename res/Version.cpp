#include <algorithm>
#include "res/Maker.h"
#include "res/Ostrel2Resources.h"

void AddVersionResource(ResourceSet& set)
{
    VersionResource& v = set.version;
    const WORD version[4] = {1, 0, 0, 1};
    std::copy(version, version + 4, v.fileVersion);
    std::copy(version, version + 4, v.productVersion);
    v.block = "040904B0";
    v.strings = {
        {"CompanyName", ""},
        {"FileDescription", "Ostrel2 MFC Application"},
        {"FileVersion", "1, 0, 0, 1"},
        {"InternalName", "Ostrel2"},
        {"LegalCopyright", kMakerCopyright},
        {"LegalTrademarks", ""},
        {"OriginalFilename", "Ostrel2.EXE"},
        {"ProductName", "Ostrel2 Application"},
        {"ProductVersion", "1, 0, 0, 1"},
    };
    v.language = 0x0409;
    v.codePage = 1200;
}
