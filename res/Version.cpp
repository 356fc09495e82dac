#include "res/Maker.h"
#include "res/Ostrel2Resources.h"
#include "res/Version.h"

#include <algorithm>

void AddVersionResource(ResourceSet& set)
{
    VersionResource& v = set.version;
    std::copy(kProgramVersion, kProgramVersion + 4, v.fileVersion);
    std::copy(kProgramVersion, kProgramVersion + 4, v.productVersion);
    v.block = "040904B0";
    v.strings = {
        {"CompanyName", ""},
        {"FileDescription", "Ostrel2 MFC Application"},
        {"FileVersion", kProgramVersionText},
        {"InternalName", "Ostrel2"},
        {"LegalCopyright", kMakerCopyright},
        {"LegalTrademarks", ""},
        {"OriginalFilename", "Ostrel2.EXE"},
        {"ProductName", "Ostrel2 Application"},
        {"ProductVersion", kProgramVersionText},
    };
    v.language = 0x0409;
    v.codePage = 1200;
}
