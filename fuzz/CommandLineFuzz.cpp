// Any command line (words separated by NUL bytes): the parser asks for one of
// the shell commands it knows, and the document it names is the first word
// that is no flag.
#include "FuzzInput.h"
#include "framework/docview/CommandLineInfo.h"

#include <vector>

namespace {

std::vector<std::string> Words(const uint8_t* data, size_t size)
{
    std::vector<std::string> words{"ostrel2"};
    std::string word;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            words.push_back(word);
            word.clear();
        } else {
            word += char(data[i]);
        }
    }
    words.push_back(word);
    return words;
}

// The first non-empty word that is a file name: after "--", or not a flag.
std::string ExpectedFileName(const std::vector<std::string>& words)
{
    bool flagsEnded = false;
    for (size_t i = 1; i < words.size(); ++i) {
        const bool flag = !flagsEnded && !words[i].empty() && words[i][0] == '-';
        flagsEnded = flagsEnded || words[i] == "--";
        if (!flag && !words[i].empty())
            return words[i];
    }
    return std::string();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<std::string> words = Words(data, size);
    CCommandLineInfo info;
    AfxParseCommandLine(info, words);
    const int command = info.m_nShellCommand;
    FUZZ_CHECK(command >= CCommandLineInfo::FileNew && command <= CCommandLineInfo::AppUnregister);
    FUZZ_CHECK(info.m_strFileName.str() == ExpectedFileName(words));
    // A file alone opens it; without one a new document is made.
    FUZZ_CHECK(command != CCommandLineInfo::FileOpen || !info.m_strFileName.IsEmpty());
    FUZZ_CHECK(command != CCommandLineInfo::FileNew || info.m_strFileName.IsEmpty());
    FUZZ_CHECK(info.m_bShowSplash == (!info.m_bRunEmbedded && !info.m_bRunAutomated));
    return 0;
}
