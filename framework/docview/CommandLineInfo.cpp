/*
 * Turns the program's words into a shell command, file and printer names and start-up flags.
 * AfxParseCommandLine strips the leading '-' from a flag and passes each word to the virtual
 * ParseParam, which stores it as a flag or a plain word and then calls ParseLast. The command is
 * settled only at the last word, because a file name may come before or after the flag that says
 * what to do with it.
 */
#include "framework/docview/CommandLineInfo.h"

#include <cstring>
#include <strings.h>

void CCommandLineInfo::ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast)
{
    if (!pszParam)
        pszParam = "";
    if (bFlag)
        ParseParamFlag(pszParam);
    else
        ParseParamNotFlag(pszParam);
    ParseLast(bLast);
}

void CCommandLineInfo::ParseParamFlag(const char* pszParam)
{
    // The flag words are matched as the original framework matches them:
    // exactly, except the two removal forms.
    if (std::strcmp(pszParam, "pt") == 0) {
        m_nShellCommand = FilePrintTo;
    } else if (std::strcmp(pszParam, "p") == 0) {
        m_nShellCommand = FilePrint;
    } else if (strcasecmp(pszParam, "Unregister") == 0 || strcasecmp(pszParam, "Unregserver") == 0) {
        m_nShellCommand = AppUnregister;
    } else if (std::strcmp(pszParam, "dde") == 0) {
        m_nShellCommand = FileDDE;
    } else if (std::strcmp(pszParam, "Embedding") == 0) {
        m_bRunEmbedded = TRUE;
        m_bShowSplash = FALSE;
    } else if (std::strcmp(pszParam, "Automation") == 0) {
        m_bRunAutomated = TRUE;
        m_bShowSplash = FALSE;
    }
}

void CCommandLineInfo::ParseParamNotFlag(const char* pszParam)
{
    // Plain words fill the slots in order, and the printer slots open only once "pt" has been
    // seen: -pt a.txt P D X gives file a.txt, printer P, driver D and port X. A word that finds no
    // open slot is dropped.
    if (m_strFileName.IsEmpty())
        m_strFileName = pszParam;
    else if (m_nShellCommand == FilePrintTo && m_strPrinterName.IsEmpty())
        m_strPrinterName = pszParam;
    else if (m_nShellCommand == FilePrintTo && m_strDriverName.IsEmpty())
        m_strDriverName = pszParam;
    else if (m_nShellCommand == FilePrintTo && m_strPortName.IsEmpty())
        m_strPortName = pszParam;
}

void CCommandLineInfo::ParseLast(BOOL bLast)
{
    if (!bLast)
        return;
    // A file name changes only the default command: a.txt alone becomes FileOpen, while -p a.txt
    // stays FilePrint.
    if (m_nShellCommand == FileNew && !m_strFileName.IsEmpty())
        m_nShellCommand = FileOpen;
    m_bShowSplash = !m_bRunEmbedded && !m_bRunAutomated;
}

bool AfxIsCommandLineFlag(const char* pszArg)
{
    return pszArg && pszArg[0] == '-';
}

void AfxParseCommandLine(CCommandLineInfo& rCmdInfo, const std::vector<std::string>& arguments)
{
    bool flagsEnded = false;
    // Word 0 is the program's name; without further words ParseParam never runs and the defaults
    // stand.
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::string& word = arguments[i];
        const bool flag = !flagsEnded && AfxIsCommandLineFlag(word.c_str());
        flagsEnded = flagsEnded || word == "--";  // itself a flag "-", which asks for nothing
        rCmdInfo.ParseParam(word.c_str() + (flag ? 1 : 0), flag, i + 1 == arguments.size());
    }
}
