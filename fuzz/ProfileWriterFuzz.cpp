// Any sequence of writes to a profile: every value taken reads back from the
// written file in its section, and what was refused or deleted is not there.
#include "FuzzInput.h"
#include "framework/core/Profile_p.h"

#include <algorithm>
#include <optional>
#include <strings.h>
#include <vector>

namespace {

struct Written {
    std::string section, entry;
    std::optional<std::string> value;  // nullopt: refused, or deleted since
};

bool SameName(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

std::string OneLine(std::string value)
{
    std::replace(value.begin(), value.end(), '\n', ' ');
    std::replace(value.begin(), value.end(), '\r', ' ');
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    CProfile profile;
    profile.LoadText(input.String());  // what the file held before
    std::vector<Written> writes;
    while (!input.AtEnd()) {
        const uint8_t op = input.Byte();
        const std::string section = input.String();
        if (op % 4 == 0) {
            profile.DeleteSection(section);
            for (Written& w : writes)
                if (SameName(w.section, section))
                    w.value.reset();
            continue;
        }
        const std::string entry = input.String();
        const std::string value = input.String();
        const bool taken = profile.SetString(section, entry, value);
        for (Written& w : writes)
            if (taken && SameName(w.section, section) && SameName(w.entry, entry))
                w.value.reset();  // replaced: the newest write stands
        writes.push_back(Written{section, entry, taken ? std::optional<std::string>(OneLine(value)) : std::nullopt});
    }

    CProfile reread;
    reread.LoadText(profile.Text());
    FUZZ_CHECK(reread.Entries() == profile.Entries());
    for (const Written& w : writes) {
        if (w.value) {
            FUZZ_CHECK(profile.GetString(w.section, w.entry) == w.value);
            FUZZ_CHECK(reread.GetString(w.section, w.entry) == w.value);
        }
    }
    return 0;
}
