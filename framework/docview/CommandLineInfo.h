#pragma once
// What the command line asks the application to do at start-up.
#include "framework/core/Object.h"
#include "framework/core/String.h"

#include <string>
#include <vector>

class CCommandLineInfo : public CObject {
public:
    enum { FileNew = 0, FileOpen = 1, FilePrint = 2, FilePrintTo = 3, FileDDE = 4, AppUnregister = 5,
           FileNothing = -1 };

    CCommandLineInfo() = default;
    ~CCommandLineInfo() override = default;

    // One parameter; bFlag when it came after '-' (which pszParam no longer
    // holds), bLast for the final one.
    virtual void ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast);

    int m_nShellCommand = FileNew;
    CString m_strFileName;
    CString m_strPrinterName;
    CString m_strDriverName;
    CString m_strPortName;
    BOOL m_bShowSplash = TRUE;
    BOOL m_bRunEmbedded = FALSE;
    BOOL m_bRunAutomated = FALSE;

protected:
    void ParseParamFlag(const char* pszParam);
    void ParseParamNotFlag(const char* pszParam);
    void ParseLast(BOOL bLast);
};

// Whether a command-line word is a flag: here only '-' begins one, and a word
// that starts with '/' is an absolute file name.
bool AfxIsCommandLineFlag(const char* pszArg);
// Hands each word after the program's name to rCmdInfo.ParseParam; after
// "--" every word is a file name, even one that starts with '-'.
void AfxParseCommandLine(CCommandLineInfo& rCmdInfo, const std::vector<std::string>& arguments);
