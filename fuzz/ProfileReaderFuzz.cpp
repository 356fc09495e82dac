// Any file read as a profile: written back, it reads as the same entries,
// each in its section with its value, and writing it again changes nothing.
#include "FuzzInput.h"
#include "framework/core/Profile_p.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CProfile read;
    read.LoadText(std::string(reinterpret_cast<const char*>(data), size));
    const std::string written = read.Text();

    CProfile again;
    again.LoadText(written);
    FUZZ_CHECK(again.Entries() == read.Entries());
    FUZZ_CHECK(again.Text() == written);
    for (const CProfile::Entry& entry : read.Entries()) {
        // What a reader asks for is found where it was, duplicates aside.
        FUZZ_CHECK(again.GetString(entry.section, entry.name) == read.GetString(entry.section, entry.name));
    }
    return 0;
}
